#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "bank/problem_line.h"
#include "base/widgets.h"
#include "drill/drill_layout.h"
#include "drill/frmbunsu.h"
#include "drill_driver.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Twenty type-0 lines, k/(k+20) + 1/(k+20): every answer differs, so a test
// can tell the rows apart by their answers.
std::string fixture_lines(int syurui) {
  std::string out;
  for (int k = 0; k < 20; ++k) {
    char line[64];
    const int d = 21 + k;
    if (syurui == 12) {
      std::snprintf(line, sizeof line, "00 %02d 01 00 00 %02d 00 %02d %02d 00 00\r\n", d, 2, d, 2);
    } else {
      std::snprintf(line, sizeof line, "00 %02d %02d 00 %02d 01 00 %02d %02d 00 00\r\n", d, k + 1, d, d, k + 2);
    }
    out += line;
  }
  return out;
}

class Drill : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  RecordingServices services;
  RecordingHandOver hand_over;
  AppContext ctx = test_context(&services, &hand_over);
  QPointer<frmbunsu> window;

  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"mon1", "mon17", "mon13"}) {
      std::ofstream(QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary)
          << fixture_lines(std::string(name) == "mon17" ? 12 : 0);
    }
    ctx.program_dir = folder.path();
  }
  void TearDown() override {
    delete window.data();
    QDir::setCurrent(QStringLiteral(BUNSU_DATA_DIR));
  }

  frmbunsu* open(int syurui = 0) {
    ctx.syurui = static_cast<std::int16_t>(syurui);
    auto* w = new frmbunsu(ctx);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    window = w;
    return w;
  }
  frmbunsu* open_started(int syurui = 0) {
    frmbunsu* w = open(syurui);
    EXPECT_TRUE(wait_until([&] { return w->state().started(); }));
    return w;
  }

  static void type(frmbunsu* w, int value) {
    if (value != 0) QTest::keyClicks(w, QString::number(value));
  }
  static void write(frmbunsu* w, const Answer& a) { write_answer(w, a); }
  static Answer wrong(const Answer& a) { return wrong_answer(a); }
  static void judge(frmbunsu* w) { ASSERT_TRUE(judge_and_wait(w)); }
};

TEST_F(Drill, BannerThenTheFirstProblem) {
  ctx.timings.banner_ms = 200;
  frmbunsu* w = open();
  EXPECT_TRUE(w->pichajime->isVisible());
  EXPECT_EQ(w->lblotoari->text(), QStringLiteral("学習をはじめます。"));
  EXPECT_FALSE(w->pickeisan->isVisible());
  EXPECT_FALSE(w->pictool->isVisible());
  EXPECT_TRUE(w->lblkotae[0]->isVisible());
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第1問"));

  // Keys during the banner: F-keys and Shift do nothing, digits are kept.
  QTest::keyClick(w, Qt::Key_F1);
  QTest::keyClick(w, Qt::Key_F5);
  QTest::keyClick(w, Qt::Key_F4);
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
  EXPECT_TRUE(w->pictokuten->isVisible());
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("3"));
  EXPECT_EQ(w->lblkeisan->text(), QStringLiteral("＋"));
  // The first problem is never line 1 of the file.
  EXPECT_NE(w->junban()[0], 0);
}

TEST_F(Drill, ShowsTheProblemOfTheDrawnRow) {
  frmbunsu* w = open_started();
  const int row = w->junban()[0];
  const int d = 21 + row;
  EXPECT_EQ(w->lblmon[1]->text(), QString::number(d));
  EXPECT_EQ(w->lblmon[2]->text(), QString::number(row + 1));
  EXPECT_EQ(w->lblmon[4]->text(), QString::number(d));
  EXPECT_EQ(w->lblmon[5]->text(), QStringLiteral("1"));
  EXPECT_FALSE(w->lblmon[0]->isVisible());  // whole parts of 0 are hidden
  EXPECT_FALSE(w->lblmon[3]->isVisible());
  EXPECT_TRUE(w->line1->isVisible());
  EXPECT_EQ(w->answer().bunbo, d);
  EXPECT_EQ(w->answer().bunsi, row + 2);
}

TEST_F(Drill, WholeNumberSecondOperandStandsWhereAWholePartStands) {
  frmbunsu* w = open_started(12);
  EXPECT_EQ(w->lblmon[5]->pos(), w->lblmon[3]->pos());
  EXPECT_EQ(w->lblkeisan->text(), QStringLiteral("×"));
  EXPECT_FALSE(w->lblmon[4]->isVisible());
  EXPECT_FALSE(w->Line2->isVisible());
  EXPECT_TRUE(w->lblmon[5]->isVisible());
  EXPECT_EQ(w->lblmon[5]->text(), QStringLiteral("2"));
  ctx.syurui = 14;
  frmbunsu times(ctx);
  EXPECT_EQ(times.lblmon[5]->pos(), QPoint(410, 110));
}

TEST_F(Drill, TenRightAnswersScoreTen) {
  frmbunsu* w = open_started();
  for (int k = 0; k < 10; ++k) {
    write(w, w->answer());
    judge(w);
  }
  EXPECT_EQ(ctx.tokuten, 10);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::score);
  EXPECT_EQ(std::count(services.played.begin(), services.played.end(), Sound::seikai), 10);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_F(Drill, SevenRightAnswersScoreSevenWithTheirMarks) {
  frmbunsu* w = open_started();
  for (int k = 0; k < 10; ++k) {
    write(w, k % 3 == 1 ? wrong(w->answer()) : w->answer());
    const bool last = k == 9;
    if (!last) {
      judge(w);
      int shown = 0;
      for (auto* mark : w->lblten) shown += mark->isVisible();
      EXPECT_EQ(shown, ctx.tokuten);
      if (shown > 0) {
        EXPECT_EQ(w->lblten[static_cast<std::size_t>(shown - 1)]->text(),
                  QString::number(shown * 10) + QStringLiteral("　点"));
      }
    } else {
      judge(w);
    }
  }
  EXPECT_EQ(ctx.tokuten, 7);
  EXPECT_EQ(std::count(services.played.begin(), services.played.end(), Sound::matigai), 3);
}

TEST_F(Drill, MarksAdviceAndTheNextProblem) {
  ctx.timings.pause_ms = 150;
  frmbunsu* w = open_started();
  const Answer a = w->answer();
  // Not reduced: twice the right fraction.
  QTest::keyClick(w, Qt::Key_Shift);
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
  ASSERT_TRUE(wait_until([&] { return w->lblmondaisu->text() == QStringLiteral("第2問"); }));
  EXPECT_FALSE(w->lblbatu->isVisible());
  for (auto* slot : w->lblkotae) EXPECT_TRUE(slot->text().isEmpty());
  EXPECT_EQ(w->entry().kotaeno(), 0);
  EXPECT_EQ(ctx.tokuten, 0);
}

TEST_F(Drill, ADoublePressIsJudgedOnceWithOneBeep) {
  ctx.timings.pause_ms = 300;
  frmbunsu* w = open_started();
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::keyClick(w->cmdtasikame, Qt::Key_Return);
  EXPECT_EQ(services.beeps, 2);
  EXPECT_EQ(services.played.size(), 1u);
  EXPECT_EQ(ctx.tokuten, 1);
  // Once more and hints wait for the pause to end.
  QTest::keyClick(w, Qt::Key_F3);
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_NE(w->lblmondaisu->text(), QStringLiteral("なおし"));
  EXPECT_FALSE(w->imghinto1->isVisible());
  ASSERT_TRUE(wait_until([&] { return w->lblmondaisu->text() == QStringLiteral("第2問"); }));
  EXPECT_EQ(ctx.tokuten, 1);
}

TEST_F(Drill, OnceMoreOnTheFirstFifthAndTenthProblem) {
  frmbunsu* w = open_started();
  // First problem: slots emptied, whole part active, no redo.
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_TRUE(w->imghinto1->isVisible());
  QTest::keyClick(w, Qt::Key_Shift);
  QTest::keyClicks(w, QStringLiteral("12"));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第1問"));
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_FALSE(w->la2[1]->isVisible());
  EXPECT_EQ(w->entry().kotaeno(), 0);
  EXPECT_TRUE(w->lblkotae[1]->text().isEmpty());
  EXPECT_FALSE(w->lblmon[0]->isVisible());  // zeros hidden again
  EXPECT_FALSE(w->state().redo());

  for (int k = 0; k < 4; ++k) {
    write(w, k == 3 ? wrong(w->answer()) : w->answer());  // the fourth goes wrong
    judge(w);
  }
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("第5問"));
  const int fourth_row = w->junban()[3];
  QTest::mouseClick(w->imgmoitido, Qt::LeftButton);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
  EXPECT_EQ(w->answer().bunbo, 21 + fourth_row);
  QTest::mouseClick(w->la2[2], Qt::LeftButton);  // a second once more is ignored
  EXPECT_EQ(w->state().mondaino(), 3);
  write(w, w->answer());
  judge(w);
  EXPECT_TRUE(services.played.back() == Sound::seikai);
  EXPECT_EQ(ctx.tokuten, 3);  // the redo, right this time, earned nothing
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第5問"));
  EXPECT_FALSE(w->lblten[3]->isVisible());

  for (int k = 0; k < 5; ++k) {
    write(w, w->answer());
    judge(w);
  }
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("第10問"));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
  write(w, w->answer());
  judge(w);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第10問"));
  EXPECT_TRUE(hand_over.asked.empty());
  write(w, w->answer());
  judge(w);
  EXPECT_EQ(ctx.tokuten, 9);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::score);
}

TEST_F(Drill, AnswerEntryByKeypadKeysAndClicks) {
  frmbunsu* w = open_started();
  QTest::mouseClick(w->cmd1[1], Qt::LeftButton);
  QTest::mouseClick(w->cmd1[2], Qt::LeftButton);
  EXPECT_EQ(w->lblkotae[0]->text(), QStringLiteral("12"));
  EXPECT_TRUE(w->cmdtasikame->hasFocus());
  QTest::keyClick(w, Qt::Key_Backspace);
  EXPECT_TRUE(w->lblkotae[0]->text().isEmpty());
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
  EXPECT_EQ(w->lblkotae[2]->text(), QStringLiteral("4999"));

  // The active slot blinks between yellow and cyan.
  const QColor first = w->lblkotae[2]->fill();
  ASSERT_TRUE(wait_until([&] { return w->lblkotae[2]->fill() != first; }, 1000));
}

TEST_F(Drill, EnterPressesTheFocusedCheckButton) {
  frmbunsu* w = open_started();
  QTest::mouseClick(w->cmdtugi, Qt::LeftButton);  // focus on たしかめる
  QTest::keyClicks(w, QString::number(w->answer().bunbo));
  QTest::keyClick(w, Qt::Key_Shift);
  QTest::keyClicks(w, QString::number(w->answer().bunsi));
  QTest::keyClick(w->cmdtasikame, Qt::Key_Return);
  EXPECT_TRUE(w->lblmaru->isVisible());
  EXPECT_EQ(ctx.tokuten, 1);
}

TEST_F(Drill, NoSoundWithOtonasi) {
  ctx.otonasi = 1;
  frmbunsu* w = open_started();
  write(w, w->answer());
  judge(w);
  write(w, wrong(w->answer()));
  judge(w);
  EXPECT_TRUE(services.played.empty());
  EXPECT_EQ(ctx.tokuten, 1);
}

TEST_F(Drill, BackToTheMenuDuringThePauseLeavesNothingBehind) {
  ctx.timings.pause_ms = 100;
  frmbunsu* w = open_started();
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::keyClick(w, Qt::Key_F4);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::menu);
  EXPECT_TRUE(wait_until([&] { return window.isNull(); }));
  QTest::qWait(250);  // past the pause: nothing may run on the closed window
  EXPECT_EQ(hand_over.asked.size(), 1u);
}

TEST_F(Drill, EndAndPressedLook) {
  frmbunsu* w = open_started();
  EXPECT_TRUE(w->imgend->has_border());
  QTest::mousePress(w->imgend, Qt::LeftButton);
  EXPECT_FALSE(w->imgend->has_border());
  QTest::mouseRelease(w->imgend, Qt::LeftButton);
  EXPECT_TRUE(w->imgend->has_border());
  EXPECT_EQ(hand_over.ends, 1);
  QTest::keyClick(w, Qt::Key_F5);
  QTest::mouseClick(w->la2[4], Qt::LeftButton);
  EXPECT_EQ(hand_over.ends, 3);
}

TEST_F(Drill, AMissingProblemFileSaysSoAndGoesBackToTheMenu) {
  QFile::remove(QDir(folder.path()).filePath(QStringLiteral("mon1")));
  frmbunsu* w = open();
  ASSERT_TRUE(wait_until([&] { return !services.messages.empty(); }));
  EXPECT_NE(services.messages[0].text.find("mon1"), std::string::npos);
  ASSERT_EQ(hand_over.asked.size(), 1u);
  EXPECT_EQ(hand_over.asked[0], Screen::menu);
  EXPECT_TRUE(wait_until([&] { return window.isNull(); }));
  (void)w;
}

TEST_F(Drill, EveryLayoutRowNamesExactlyOneControl) {
  frmbunsu w(ctx);
  const auto count = [&](std::string_view name) {
    return w.findChildren<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).size();
  };
  for (const LayoutRow& row : two_term::layout) EXPECT_EQ(count(row.name), 1) << row.name;
  for (const LineRow& row : two_term::lines) EXPECT_EQ(count(row.name), 1) << row.name;
}

TEST_F(Drill, LayoutFollowsTheScreenHeight) {
  const struct {
    int takasa;
    QRect keypad, mark0, mark1;
    double digit_points;
  } cases[] = {
      {600, {50, 300, 155, 255}, {0, 225, 100, 25}, {0, 200, 100, 25}, 14},
      {768, {64, 384, 198, 326}, {0, 288, 128, 32}, {0, 256, 128, 32}, 14 * 1.28},
      {300, {25, 150, 78, 128}, {0, 112, 50, 12}, {0, 100, 50, 13}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.takasa);
    ctx.screen = {c.takasa * 4 / 3, c.takasa};
    frmbunsu w(ctx);
    EXPECT_EQ(w.takasa(), c.takasa);
    EXPECT_EQ(w.pickeisan->geometry(), c.keypad);
    EXPECT_EQ(w.lblten[0]->geometry(), c.mark0);
    EXPECT_EQ(w.lblten[1]->geometry(), c.mark1);
    EXPECT_NEAR(w.cmd1[7]->font().pointSizeF(), c.digit_points, 0.01);
    EXPECT_NEAR(w.cmdtugi->font().pointSizeF(), 12, 0.01);
    for (int i = 0; i < 10; ++i) {
      EXPECT_FALSE(w.lblten[static_cast<std::size_t>(i)]->isVisibleTo(&w));
      EXPECT_EQ(w.lblten[static_cast<std::size_t>(i)]->text(), QString::number(10 * (i + 1)) + QStringLiteral("　点"));
    }
    EXPECT_EQ(w.la2[0]->text(), QStringLiteral("ヒント１(f.1)"));
    EXPECT_EQ(w.la2[4]->text(), QStringLiteral("終わる(f.5)"));
  }
  // Twice the screen, twice every box.
  ctx.screen = {800, 600};
  frmbunsu small(ctx);
  ctx.screen = {1600, 1200};
  frmbunsu large(ctx);
  EXPECT_EQ(large.lblkotae[1]->geometry(), QRect(small.lblkotae[1]->x() * 2, small.lblkotae[1]->y() * 2,
                                                 small.lblkotae[1]->width() * 2, small.lblkotae[1]->height() * 2));
  EXPECT_EQ(large.pichinto->geometry().topLeft(), small.pichinto->geometry().topLeft() * 2);
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
