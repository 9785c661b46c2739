// SPDX-License-Identifier: GPL-3.0-or-later
// The course of a drill, the same in both drill windows: one set of tests
// run on the two-term window (type 0) and on the three-term one (type 20).
#include <QFile>
#include <QKeyEvent>
#include <vector>
#include <QLabel>
#include <QPushButton>

#include "base/widgets.h"
#include "drill_fixture.h"
#include "rules/drill_events.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Plays drills from the keyboard and the mouse and compares what the window shows with what it
// passes on to its surroundings. A TEST_P body gets its drill type from GetParam(), so it runs on
// both windows; the zero-answer test loops over two types of its own. Timings, problem files, the
// random source and the observer go into ctx or the folder before open() or open_started() makes
// the window. From there write() fills the slots and judge() sees the answer through to the next
// problem or the score. Results are read back from the window, from services (sounds, beeps,
// messages) and from hand_over (scores, screens asked for, ends).
class Flow : public DrillTest, public ::testing::WithParamInterface<int> {};

TEST_P(Flow, BannerThenTheFirstProblem) {
  // Must outlast the key presses and the click below, which are meant to arrive before the first
  // problem does.
  ctx.timings.banner_ms = 200;
  DrillWindow* w = open(GetParam());
  EXPECT_TRUE(w->pichajime->isVisible());
  EXPECT_EQ(w->lblotoari->text(), QStringLiteral("学習をはじめます。"));
  EXPECT_FALSE(w->pickeisan->isVisible());
  EXPECT_FALSE(w->pictool->isVisible());
  EXPECT_TRUE(w->lblkotae[0]->isVisible());
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第1問"));

  // Keys during the banner: F-keys and Shift do nothing, digits are kept.
  QTest::keyClick(w, Qt::Key_F1);
  // Once a drill runs, F4 asks for the menu and F5 ends it; the empty hand_over below shows that
  // neither got through.
  QTest::keyClick(w, Qt::Key_F5);
  QTest::keyClick(w, Qt::Key_F4);
  // An accepted Shift would move the entry to slot 1 and the 3 would land there. It has to stay in
  // slot 0, where the text is checked after the banner.
  QTest::keyClick(w, Qt::Key_Shift);
  QTest::keyClick(w, Qt::Key_3);
  QTest::mouseClick(w->imghinto2, Qt::LeftButton);
  EXPECT_EQ(hand_over.ends, 0);
  EXPECT_TRUE(hand_over.asked.empty());
  EXPECT_EQ(w->entry().kotaeno(), 0);

  ASSERT_TRUE(wait_until([&] { return w->state().started(); }));
  EXPECT_FALSE(w->pichajime->isVisible());
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_TRUE(w->pickeisan->isVisible());
  EXPECT_TRUE(w->pictool->isVisible());
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("3"));
  // The first problem is never line 1 of the file.
  EXPECT_NE(w->junban()[0], 0);
}


TEST_P(Flow, TenRightAnswersScoreTen) {
  DrillWindow* w = open_started(GetParam());
  for (int k = 0; k < 10; ++k) {
    write(w, w->answer());
    judge(w);
  }
  EXPECT_EQ(hand_over.scores, std::vector<int>{10});
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::score);
  EXPECT_EQ(std::count(services.played.begin(), services.played.end(), Sound::seikai), 10);
  // By now the window may be hidden or already deleted. The null test comes first so that a
  // deleted window is not asked whether it is visible.
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}


TEST_P(Flow, MarksAdviceAndTheNextProblem) {
  // Long enough to look at the mark and the message before the next problem wipes them.
  ctx.timings.pause_ms = 150;
  DrillWindow* w = open_started(GetParam());
  const Answer a = w->answer();
  // Not reduced: twice the right fraction.
  QTest::keyClick(w, Qt::Key_Shift);
  // Shift leads from the whole part to the denominator, the next one to the numerator; the whole
  // part stays empty and reads 0. The fixture's denominators are 21 plus the row, so row 3 has 24
  // and 48 is typed here.
  type(w, a.bunbo * 2);
  QTest::keyClick(w, Qt::Key_Shift);
  type(w, a.bunsi * 2);
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  EXPECT_TRUE(w->lblbatu->isVisible());
  EXPECT_FALSE(w->lblmaru->isVisible());
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].title, "約分していないよ");
  EXPECT_EQ(services.messages[0].text, "分母の " + std::to_string(a.bunbo * 2) + " と、分子の " +
                                           std::to_string(a.bunsi * 2) + " は 2 で約分できるよ。");
  ASSERT_EQ(services.played.size(), 1u);
  EXPECT_EQ(services.played[0], Sound::matigai);
  EXPECT_TRUE(w->pausing());
  // The caption changes when the pause ends, so it is the signal that the mark and the slots can
  // be checked for having been cleared.
  ASSERT_TRUE(wait_until([&] { return w->lblmondaisu->text() == QStringLiteral("第2問"); }));
  EXPECT_FALSE(w->lblbatu->isVisible());
  for (auto* slot : w->lblkotae) EXPECT_TRUE(slot->text().isEmpty());
  EXPECT_EQ(w->entry().kotaeno(), 0);
  EXPECT_EQ(w->state().tokuten(), 0);
}


TEST_P(Flow, ADoublePressIsJudgedOnceWithOneBeep) {
  // The second click and the Return have to fall inside this pause, as do the F3 and F1 after
  // them.
  ctx.timings.pause_ms = 300;
  DrillWindow* w = open_started(GetParam());
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::keyClick(w->cmdtasikame, Qt::Key_Return);
  // Of three presses the first is judged and the other two only beep: two beeps, one sound, one
  // point.
  EXPECT_EQ(services.beeps, 2);
  EXPECT_EQ(services.played.size(), 1u);
  EXPECT_EQ(w->state().tokuten(), 1);
  // Once more and hints wait for the pause to end.
  QTest::keyClick(w, Qt::Key_F3);
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_NE(w->lblmondaisu->text(), QStringLiteral("なおし"));
  EXPECT_FALSE(w->imghinto1->isVisible());
  ASSERT_TRUE(wait_until([&] { return w->lblmondaisu->text() == QStringLiteral("第2問"); }));
  EXPECT_EQ(w->state().tokuten(), 1);
}


// A keyboard in full-width mode types 「１２」: the digits go into the slot
// as 12; other full-width characters do not.
TEST_P(Flow, FullWidthDigitKeysWriteTheirDigits) {
  DrillWindow* w = open_started(GetParam());
  for (const QChar c : QStringLiteral("１２ａ－")) {
    // With Key_unknown the digit can only come from the event's text. The letter and the minus
    // sign are in the string to show that being full-width is not enough.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("12"));
}

TEST_P(Flow, OnceMoreOnTheFirstFifthAndTenthProblem) {
  DrillWindow* w = open_started(GetParam());
  // First problem: slots emptied, whole part active, no redo.
  QTest::keyClick(w, Qt::Key_Shift);
  // These digits go to slot 1, so F3 has both a text to empty and an entry position to bring back
  // to 0.
  QTest::keyClicks(w, QStringLiteral("12"));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第1問"));
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_FALSE(w->la2[1]->isVisible());
  EXPECT_EQ(w->entry().kotaeno(), 0);
  EXPECT_TRUE(w->lblkotae[1]->text().isEmpty());
  EXPECT_FALSE(w->state().redo());

  for (int k = 0; k < 4; ++k) {
    write(w, k == 3 ? wrong(w->answer()) : w->answer());  // the fourth goes wrong
    judge(w);
  }
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("第5問"));
  // junban() gives the file row for each position, counted from 0, so index 3 is the fourth
  // problem. It is noted here to recognise the same row when it comes back.
  const int fourth_row = w->junban()[3];
  QTest::mouseClick(w->imgmoitido, Qt::LeftButton);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
  // The denominator identifies the row, being 21 plus its number in the fixture: row 7 gives 28.
  EXPECT_EQ(w->answer().bunbo, 21 + fourth_row);
  QTest::mouseClick(w->la2[2], Qt::LeftButton);  // a second once more is ignored
  // Position 3 is the fourth problem. A second step back would have given 2.
  EXPECT_EQ(w->state().mondaino(), 3);
  write(w, w->answer());
  judge(w);
  EXPECT_TRUE(services.played.back() == Sound::seikai);
  EXPECT_EQ(w->state().tokuten(), 3);  // the redo, right this time, earned nothing
  // Judging a redo returns to the problem that was interrupted instead of moving on from the
  // fourth.
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第5問"));

  // Problems five to nine, all right: the score goes from 3 to 8.
  for (int k = 0; k < 5; ++k) {
    write(w, w->answer());
    judge(w);
  }
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("第10問"));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
  // This is the redo of the ninth problem. Judging it must not finish the drill, though the tenth
  // had already been reached.
  write(w, w->answer());
  judge(w);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第10問"));
  EXPECT_TRUE(hand_over.asked.empty());
  write(w, w->answer());
  judge(w);
  // 3 before the first redo, 5 for problems five to nine and 1 for the tenth; the wrong fourth
  // answer and the two redos add nothing.
  EXPECT_EQ(hand_over.scores, std::vector<int>{9});
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::score);
}


TEST_P(Flow, AnswerEntryByKeypadKeysAndClicks) {
  DrillWindow* w = open_started(GetParam());
  QTest::mouseClick(w->cmd1[1], Qt::LeftButton);
  QTest::mouseClick(w->cmd1[2], Qt::LeftButton);
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("12"));
  // The focus follows the active slot, for a screen reader to say it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->lblkotae[0]->hasFocus(); }));
  // Backspace empties the whole slot and does not just take off the last digit: "12" becomes "".
  QTest::keyClick(w, Qt::Key_Backspace);
  EXPECT_TRUE(w->lblkotae[0]->text().isEmpty());
  // Keys of the numeric keypad arrive with this modifier and must count as digits all the same.
  QTest::keyClick(w, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("7"));
  QTest::keyClick(w, Qt::Key_A);  // letters never reach a slot
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("7"));

  QTest::mouseClick(w->cmdtugi, Qt::LeftButton);
  QTest::mouseClick(w->cmd1[5], Qt::LeftButton);
  EXPECT_EQ(w->lblkotae[1]->text(), QStringLiteral("5"));
  QTest::mouseClick(w->cmdnaosi, Qt::LeftButton);  // only the active slot
  EXPECT_TRUE(w->lblkotae[1]->text().isEmpty());
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("7"));

  // The slot left stays cyan; a click moves the entry without recolouring.
  const QColor cyan(0, 255, 255);
  EXPECT_EQ(w->lblkotae[0]->fill(), cyan);
  QTest::mouseClick(w->lblkotae[2], Qt::LeftButton);
  EXPECT_EQ(w->entry().kotaeno(), 2);
  QTest::keyClick(w, Qt::Key_4);
  EXPECT_EQ(w->lblkotae[2]->text(), QStringLiteral("4"));
  EXPECT_EQ(w->lblkotae[0]->fill(), cyan);

  // Mashing: digits stop at four, nothing else happens.
  for (int i = 0; i < 40; ++i) QTest::keyClick(w, Qt::Key_9);
  // The slot already held the 4, so only three of the forty nines fit.
  EXPECT_EQ(w->lblkotae[2]->text(), QStringLiteral("4999"));

  // The active slot blinks between yellow and cyan.
  const QColor first = w->lblkotae[2]->fill();
  // The colour is compared with whatever it was a moment ago, because the blink may be in either
  // phase when the test gets here.
  ASSERT_TRUE(wait_until([&] { return w->lblkotae[2]->fill() != first; }, 1000));
}


TEST_P(Flow, EnterPressesTheFocusedCheckButton) {
  DrillWindow* w = open_started(GetParam());
  // The same click moves the entry to slot 1, so the digits that follow are the denominator. The
  // whole part stays empty.
  QTest::mouseClick(w->cmdtugi, Qt::LeftButton);  // focus on たしかめる
  QTest::keyClicks(w, QString::number(w->answer().bunbo));
  QTest::keyClick(w, Qt::Key_Shift);
  // The digits go to the window, while the Return below goes to the button that holds the focus.
  QTest::keyClicks(w, QString::number(w->answer().bunsi));
  QTest::keyClick(w->cmdtasikame, Qt::Key_Return);
  EXPECT_TRUE(w->lblmaru->isVisible());
  EXPECT_EQ(w->state().tokuten(), 1);
}


TEST_P(Flow, NoSoundWithOtonasi) {
  // One right and one wrong answer follow, so both sounds are covered; the score of 1 shows that
  // judging goes on without them.
  ctx.otonasi = 1;
  DrillWindow* w = open_started(GetParam());
  write(w, w->answer());
  judge(w);
  write(w, wrong(w->answer()));
  judge(w);
  EXPECT_TRUE(services.played.empty());
  EXPECT_EQ(w->state().tokuten(), 1);
}


TEST_P(Flow, BackToTheMenuDuringThePauseLeavesNothingBehind) {
  ctx.timings.pause_ms = 100;
  DrillWindow* w = open_started(GetParam());
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  // Arrives while the 100 ms pause is still running, so the step to the next problem is pending
  // when the window goes.
  QTest::keyClick(w, Qt::Key_F4);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::menu);
  // From here on w points to a deleted window; only hand_over may be looked at.
  EXPECT_TRUE(wait_until([&] { return window.isNull(); }));
  QTest::qWait(250);  // past the pause: nothing may run on the closed window
  EXPECT_EQ(hand_over.asked.size(), 1u);
}


TEST_P(Flow, EndAndPressedLook) {
  DrillWindow* w = open_started(GetParam());
  EXPECT_TRUE(w->imgend->has_border());
  // Press and release are sent separately so that the border can be checked in between.
  QTest::mousePress(w->imgend, Qt::LeftButton);
  EXPECT_FALSE(w->imgend->has_border());
  QTest::mouseRelease(w->imgend, Qt::LeftButton);
  EXPECT_TRUE(w->imgend->has_border());
  EXPECT_EQ(hand_over.ends, 1);
  QTest::keyClick(w, Qt::Key_F5);
  QTest::mouseClick(w->la2[4], Qt::LeftButton);
  // One end from the picture, one from F5 and one from the label. hand_over only counts them, so
  // the window stays usable between them.
  EXPECT_EQ(hand_over.ends, 3);
}


TEST_P(Flow, AMissingProblemFileSaysSoAndGoesBackToTheMenu) {
  const std::string file(catalogue[static_cast<std::size_t>(GetParam())].file);
  // Has to happen before open(), which would otherwise find the file the fixture put there.
  QFile::remove(QDir(folder.path()).filePath(QString::fromStdString(file)));
  DrillWindow* w = open(GetParam());
  ASSERT_TRUE(wait_until([&] { return !services.messages.empty(); }));
  EXPECT_NE(services.messages[0].text.find("「" + file + "」"), std::string::npos);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::menu);
  EXPECT_TRUE(wait_until([&] { return window.isNull(); }));
  (void)w;
}


// A file with a line that is no problem is refused like a missing one: the
// message names the file, its folder and the line, and the menu comes back.
TEST_P(Flow, AFileWithALineThatIsNoProblemGoesBackToTheMenu) {
  const std::string file(catalogue[static_cast<std::size_t>(GetParam())].file);
  // "where" has to follow directly on the file and folder name, while "what" may stand anywhere in
  // the message.
  const struct { std::string bytes; const char* where; const char* what; } cases[] = {
      {[&] {
         // A row takes 34 bytes: eleven two-digit fields with ten spaces make 32, then CR and LF.
         // Offset 2 * 34 = 68 is the start of the third row, and replacing 32 bytes keeps its line
         // end.
         std::string lines = fixture_lines(GetParam());
         return lines.replace(2 * 34, 32, "00 00 00 00 00 00 00 00 00 00 00");
       }(),
       "の3行目がまちがっています", "すべての欄が00です"},
      {std::string(1'000'000, '\n'), "の1行目がまちがっています", "問題が書かれていません"},
      {std::string(1'000'000, '7') + "\n", "の1行目がまちがっています", "数が欄の位置からずれています"},
      {fixture_lines(GetParam()).substr(0, 34), "がまちがっています", "問題が20行ありません（1行です）"},
      {"0 4 1 0 4 2 0 4 3 0 0\r\n", "の1行目がまちがっています", "数はすべて2けたで書きます: 4 → 04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records last through the whole loop. Without clearing them the wait below would end at
    // once on the previous case's message.
    services.messages.clear();
    hand_over.asked.clear();
    write_file(GetParam(), c.bytes);
    open(GetParam());
    ASSERT_TRUE(wait_until([&] { return !services.messages.empty(); }));
    const std::string& text = services.messages[0].text;
    const std::string named = "「" + file + "」（フォルダ「" + QDir::toNativeSeparators(folder.path()).toStdString() + "」）";
    EXPECT_NE(text.find(named + c.where), std::string::npos) << text;
    EXPECT_NE(text.find(c.what), std::string::npos) << text;
    ASSERT_EQ(hand_over.asked, std::vector<Screen>{Screen::menu});
    EXPECT_TRUE(wait_until([&] { return window.isNull(); }));
  }
}

// A problem whose answer is 0 plays: the slots left empty are right, and so
// is a 0 written in one.
TEST_F(DrillTest, AProblemWhoseAnswerIsZeroPlays) {
  // The terms cancel out: 3/5 and 3/5 in the first line, 1/2 - 1/3 - 1/6 in the second.
  const std::pair<int, const char*> files[] = {{6, "00 05 03 00 05 03 00 00 00 00 00"},
                                               {20, "02 01 03 01 06 01 00 00 00 01 01"}};
  for (const auto& [syurui, line] : files) {
    SCOPED_TRACE(line);
    std::string lines;
    // All twenty rows are the same, so the order in which they are drawn does not matter.
    for (int k = 0; k < 20; ++k) lines += std::string(line) + "\r\n";
    write_file(syurui, lines);
    services.messages.clear();
    DrillWindow* w = open_started(syurui);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(w->answer(), Answer{});
    // Nothing has been typed: three empty slots read as 0 and match the answer.
    judge(w);
    EXPECT_EQ(w->state().tokuten(), 1);
    QTest::keyClick(w, Qt::Key_0);
    judge(w);
    EXPECT_EQ(w->state().tokuten(), 2);
    // The counterpart: a 1 in the whole part is wrong, and the score stays at 2.
    QTest::keyClick(w, Qt::Key_1);
    judge(w);
    EXPECT_EQ(w->state().tokuten(), 2);
    // The drill is still under way and would not close by itself; the window has to go before the
    // next type opens one.
    delete window.data();
  }
}

TEST_P(Flow, FieldsTheReadingRuleAcceptsStayAccepted) {
  // " 7", "7 " and "07" in every field of every row.
  std::string lines = fixture_lines(GetParam());
  for (std::size_t row = 0; row < 20; ++row)
    for (std::size_t field = 0; field < 11; ++field) {
      // A field is two digits and a separator, a row 34 bytes: row 1, field 2 starts at 34 + 6 =
      // 40.
      const std::size_t at = row * 34 + field * 3;
      // Even fields turn "07" into " 7". Fields without a leading zero keep their two digits.
      if (lines[at] == '0' && field % 2 == 0) lines[at] = ' ';
      // Odd fields turn "07" into "70" and then "7 "; "00" becomes "0 " and is still 0. The commas
      // keep both steps under the one condition.
      if (lines[at] == '0' && field % 2 == 1) std::swap(lines[at], lines[at + 1]), lines[at + 1] = ' ';
    }
  write_file(GetParam(), lines);
  DrillWindow* w = open_started(GetParam());
  EXPECT_TRUE(services.messages.empty());
  write(w, w->answer());
  judge(w);
  EXPECT_EQ(w->state().tokuten(), 1);
}

// An editor that writes a byte-order mark used to turn 2/5 + 1/5 into
// 「5 ＋ 2 5」 with no bars.
TEST_P(Flow, AByteOrderMarkBeforeLineOneChangesNothing) {
  const bool three = GetParam() == 20;
  // Three terms: 2/5 + 3/10 - 7/20 = 7/20, each fraction written denominator first. Two terms: 2/5
  // + 1/5 = 3/5, with a whole part of 00 before each fraction.
  const std::string line = three ? "05 02 10 03 20 07 00 20 07 00 01" : "00 05 02 00 05 01 00 05 03 00 00";
  std::string lines = "\xEF\xBB\xBF";
  for (int k = 0; k < 20; ++k) lines += line + "\r\n";
  write_file(GetParam(), lines);
  // Just below 1 every time: row 0 is the second problem.
  ctx.make_random = [] { return UnitRandom([] { return 0.99999994f; }); };
  DrillWindow* w = open_started(GetParam());
  // The checks after judge() are about the row that carries the mark, so the test is pointless
  // unless that row comes second.
  ASSERT_EQ(w->junban()[1], 0);
  const auto shown = [&] {
    std::vector<std::string> out;
    // A hidden label counts as "-", so a whole part of 0 that must not be shown differs from one
    // shown with an empty text.
    for (auto* l : w->lblmon) out.push_back(l->isVisible() ? l->text().toStdString() : "-");
    return out;
  };
  const std::vector<std::string> want =
      three ? std::vector<std::string>{"2", "5", "3", "10", "7", "20"} : std::vector<std::string>{"-", "5", "2", "-", "5", "1"};
  EXPECT_EQ(shown(), want);
  write(w, w->answer());
  judge(w);
  // The first problem came from a row without the mark; this one comes from the row behind it and
  // must look the same.
  EXPECT_EQ(shown(), want);
  EXPECT_EQ(w->answer(), three ? (Answer{0, 20, 7}) : (Answer{0, 5, 3}));
}

TEST_P(Flow, AKeyHeldDownActsOnlyOnItsFirstPress) {
  DrillWindow* w = open_started(GetParam());
  write(w, w->answer());
  // On to the second problem, because on the first one F3 has no earlier problem to bring back and
  // an accepted repeat could go unnoticed.
  judge(w);
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("第2問"));
  // The second argument makes it a press, the last marks it as an auto-repeat, as a key held down
  // sends it.
  const auto held = [w](Qt::Key key) { QTest::simulateEvent(w, true, key, {}, QString(), true); };
  held(Qt::Key_F3);
  held(Qt::Key_F4);
  held(Qt::Key_F5);
  held(Qt::Key_Shift);
  QTest::mouseClick(w->cmdtugi, Qt::LeftButton);  // focus on たしかめる, and on to the second slot
  held(Qt::Key_Return);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第2問"));
  EXPECT_TRUE(hand_over.asked.empty());
  EXPECT_EQ(hand_over.ends, 0);
  // The click on cmdtugi alone accounts for slot 1; had the held Shift counted too, this would be
  // 2.
  EXPECT_EQ(w->entry().kotaeno(), 1);
  // An accepted Return would have judged the empty answer and started the pause.
  EXPECT_FALSE(w->pausing());
  // Pressed afresh, they act.
  QTest::keyClick(w, Qt::Key_Shift);
  EXPECT_EQ(w->entry().kotaeno(), 2);
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
}

// What the listener hears from a window, one line an event.
struct Heard : DrillObserver {
  std::vector<std::string> events;
  void drill_started(int syurui) override { events.push_back("started " + std::to_string(syurui)); }
  void problem_shown(int position, bool redo) override {
    events.push_back("shown " + std::to_string(position) + (redo ? " redo" : ""));
  }
  void help_opened(Command command) override { events.push_back("help " + std::to_string(static_cast<int>(command))); }
  void answer_judged(const JudgedAnswer& a) override {
    events.push_back("judged " + std::to_string(a.position) + " " + std::to_string(static_cast<int>(a.verdict)));
  }
  void drill_ended(DrillEnd how, int score) override {
    events.push_back("ended " + std::to_string(static_cast<int>(how)) + " " + std::to_string(score));
  }
};

TEST_P(Flow, TheListenerHearsWhatTheChildDid) {
  Heard heard;
  // ctx keeps only the address, so heard has to outlive the window's reports.
  ctx.observer = &heard;
  ctx.timings.banner_ms = 100;
  DrillWindow* w = open(GetParam());
  QTest::mouseClick(w->imghinto2, Qt::LeftButton);  // over the banner: no problem to tell of
  ASSERT_TRUE(wait_until([&] { return w->state().started(); }));
  QTest::keyClick(w, Qt::Key_F2);  // before a first hint: drawn unseen, not told
  QTest::mouseClick(w->imghinto, Qt::LeftButton);
  QTest::mouseClick(w->la2[1], Qt::LeftButton);  // the further hint, where the window has one
  write(w, w->answer());
  judge(w);
  QTest::mouseClick(w->imgmoitido, Qt::LeftButton);
  QTest::mouseClick(w->imgmodoru, Qt::LeftButton);
  const std::string type = std::to_string(GetParam());
  std::vector<std::string> expected{"started " + type, "shown 1", "help 0"};
  // Only the two-term window has a further hint; on the three-term one the click on la2[1] leaves
  // no event.
  if (GetParam() == 0) expected.push_back("help 1");
  // Positions are told from 1, and the redo names the problem brought back, not the one
  // interrupted. The last line is the way out to the menu; the one right answer is told as 10,
  // although tokuten() counts it as 1.
  for (const char* e : {"judged 1 0", "shown 2", "shown 1 redo", "ended 1 10"}) expected.push_back(e);
  EXPECT_EQ(heard.events, expected);

  // A drill whose window is closed from outside ends as closed.
  heard.events.clear();
  // The list is emptied before this call because opening the window already reports the start.
  w = open_started(GetParam());
  w->close();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"started " + type, "shown 1", "ended 3 0"}));
}

// The function at the end supplies the last part of each test's name, so a failure reads TwoTerm
// or ThreeTerm instead of an index. Names must be unique, so a further type needs a name of its
// own here.
INSTANTIATE_TEST_SUITE_P(BothDrillWindows, Flow, ::testing::Values(0, 20),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == 0 ? std::string("TwoTerm") : std::string("ThreeTerm");
                         });

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
