// SPDX-License-Identifier: GPL-3.0-or-later
// What only the three-term drill window does: its running score, its signs,
// its layout, its hints, and the multiples window that goes with it.
#include <QLabel>
#include <QPushButton>

#include "base/widgets.h"
#include "layout/shared_layout.h"
#include "layout/drill3_layout.h"
#include "drill_fixture.h"
#include "tools/frmkobaisu2.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Drives the three-term drill window through simulated keys and clicks, then reads its labels,
// hint panels and state. Most tests open a started drill, write an answer, judge it and look at
// what the next problem or the pause shows. Where the figures matter, a test writes its own 20-row
// problem file first, because the window has to find it when it opens. The layout tests build the
// window directly from the context, so the type and the screen size have to be set there
// beforehand.
class ThreeTerm : public DrillTest {
 protected:
  // The cast is unchecked, so a type passed here has to be one that opens this window; the tests
  // use 20 and 21.
  frmbunsu2* open_three_term(int syurui = 20) { return static_cast<frmbunsu2*>(open_started(syurui)); }
};

TEST_F(ThreeTerm, TheScoreRunsAlongInTenPointSteps) {
  // Opened without waiting for the start, so that the caption can still be read before the first
  // score replaces it.
  frmbunsu2* w = static_cast<frmbunsu2*>(open(20));
  EXPECT_EQ(w->lbltokuten->text(), QStringLiteral("得点"));
  ASSERT_TRUE(wait_until([&] { return w->state().started(); }));
  std::vector<QString> seen;
  for (int k = 0; k < 10; ++k) {
    // Wrong at k = 2, 5 and 8, which leaves seven right answers out of ten.
    write(w, k % 3 == 2 ? wrong(w->answer()) : w->answer());
    const bool last = k == 9;
    QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
    seen.push_back(w->lbltokuten->text());
    // After the tenth answer the test waits for the hand-over instead of the end of a pause.
    if (!last) {
      ASSERT_TRUE(wait_until([&] { return !w->pausing(); }));
    }
  }
  // Right, right, wrong, ...: the text moves on with each point only.
  const std::vector<QString> expected{QStringLiteral("10点"), QStringLiteral("20点"), QStringLiteral("20点"),
                                      QStringLiteral("30点"), QStringLiteral("40点"), QStringLiteral("40点"),
                                      QStringLiteral("50点"), QStringLiteral("60点"), QStringLiteral("60点"),
                                      QStringLiteral("70点")};
  EXPECT_EQ(seen, expected);
  ASSERT_TRUE(wait_until([&] { return !hand_over.asked.empty(); }));
  EXPECT_EQ(hand_over.asked[0], Screen::score);
  // The score window is given the number of right answers, 7, not the 70 points shown on the
  // label.
  EXPECT_EQ(hand_over.scores, std::vector<int>{7});
}

TEST_F(ThreeTerm, ACorrectRedoBeforeAnyPointShowsNoughtPoints) {
  frmbunsu2* w = open_three_term();
  write(w, wrong(w->answer()));
  judge(w);
  QTest::keyClick(w, Qt::Key_F3);
  ASSERT_EQ(w->lblmondaisu->text(), QStringLiteral("なおし"));
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  // The redo is right but earns nothing: the caption gives way to a score of nought and the count
  // stays at 0.
  EXPECT_EQ(w->lbltokuten->text(), QStringLiteral("0点"));
  EXPECT_EQ(w->state().tokuten(), 0);
}

TEST_F(ThreeTerm, ShowsThreeFractionsAndTheirSigns) {
  // The first problem's first code is no operator; the second problem is
  // 2/5 + 3/10 - 7/20.
  ctx.make_random = [] { return UnitRandom([] { return 0.0f; }); };
  // The same constant random source as the window gets, so this order tells which file row becomes
  // the second problem.
  const Order order = mazeru([] { return 0.0f; });
  std::array<std::string, 20> rows;
  // Each fraction is stored denominator first, then come the answer's whole number, denominator
  // and numerator, then two sign codes. Here 05 02 is 2/5, 00 20 07 is the answer 7/20, and 09 is
  // the code that stands for no sign.
  rows.fill("05 02 10 03 20 07 00 20 07 09 01");
  // Code 00 gives plus and 01 minus: 8/20 + 6/20 - 7/20 = 7/20.
  rows[static_cast<std::size_t>(order[1])] = "05 02 10 03 20 07 00 20 07 00 01";
  std::string lines;
  for (const std::string& row : rows) lines += row + "\r\n";
  write_file(20, lines);
  frmbunsu2* w = open_three_term();
  // If the orders differed, the special row would not come second and the checks below would read
  // another problem.
  ASSERT_EQ(w->junban(), order);
  // A code outside 0 to 3 on the first problem leaves the sign empty.
  EXPECT_EQ(w->lblkeisan1->text(), QString());
  EXPECT_EQ(w->lblkeisan2->text(), QStringLiteral("－"));
  write(w, w->answer());
  judge(w);
  // On screen the numerator comes first in each pair, the reverse of the file: even indexes are
  // numerators, odd ones denominators.
  const QStringList shown{w->lblmon[0]->text(), w->lblmon[1]->text(), w->lblmon[2]->text(),
                          w->lblmon[3]->text(), w->lblmon[4]->text(), w->lblmon[5]->text()};
  EXPECT_EQ(shown, (QStringList{"2", "5", "3", "10", "7", "20"}));
  EXPECT_EQ(w->lblkeisan1->text(), QStringLiteral("＋"));
  EXPECT_EQ(w->lblkeisan2->text(), QStringLiteral("－"));
  EXPECT_EQ(w->answer(), (Answer{0, 20, 7}));
  for (auto* l : w->lblmon) EXPECT_TRUE(l->isVisible());
  EXPECT_TRUE(w->line1->isVisible());
  EXPECT_TRUE(w->Line5->isVisible());
}

TEST_F(ThreeTerm, NoSecondHintNoNumberToolsAndThePictureDoesNothing) {
  frmbunsu2* w = open_three_term(21);
  QTest::keyClick(w, Qt::Key_F2);
  QTest::mouseClick(w->la2[1], Qt::LeftButton);
  QTest::mouseClick(w->imghinto2, Qt::LeftButton);
  // Run directly as well, so the commands are shown to do nothing even without a key or a click.
  w->run(Command::divisors);
  w->run(Command::multiples);
  EXPECT_FALSE(w->pichinto->isVisible());
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_FALSE(w->la2[1]->isVisible());
  QTest::keyClick(w, Qt::Key_F1);  // the hint still opens
  EXPECT_TRUE(w->pichinto->isVisible());
  EXPECT_FALSE(w->imghinto1->isVisible());
}

TEST_F(ThreeTerm, TheProductHintOfType21) {
  // 1/2 x 3/4 / 5/6 in every row.
  std::string lines;
  // With all rows alike, the shuffle cannot change which problem comes first.
  for (int k = 0; k < 20; ++k) lines += "02 01 04 03 06 05 00 05 09 02 03\r\n";
  write_file(21, lines);
  frmbunsu2* w = open_three_term(21);
  QTest::mouseClick(w->imghinto, Qt::LeftButton);
  ASSERT_TRUE(w->pichinto->isVisible());
  const auto cell = [&](int i) { return w->lblhinto[static_cast<std::size_t>(i)]->text(); };
  // Top row lblhinto(1), (3), (5); bottom row lblhinto(0), (2), (4).
  EXPECT_EQ((QStringList{cell(1), cell(3), cell(5)}), (QStringList{"1", "3", "6"}));
  // The divisor 5/6 is turned over, so its 6 stands in the top row and its 5 in the bottom one.
  EXPECT_EQ((QStringList{cell(0), cell(2), cell(4)}), (QStringList{"2", "4", "5"}));
  EXPECT_TRUE(w->line4->isVisible());
  EXPECT_TRUE(w->lblhinto1->isVisible());  // the instruction lines stay

  QTest::keyClick(w, Qt::Key_F3);  // once more on the first problem leaves it open
  EXPECT_TRUE(w->pichinto->isVisible());
  write(w, w->answer());
  judge(w);  // judging hides it
  EXPECT_FALSE(w->pichinto->isVisible());
}

TEST_F(ThreeTerm, TheMultiplesWindowFollowsTheProblemAndClosesWithTheDrill) {
  frmbunsu2* w = open_three_term(20);
  QTest::keyClick(w, Qt::Key_F1);
  // A QPointer turns null if the window is deleted, so the last check holds whether closing hides
  // the window or destroys it.
  QPointer<frmkobaisu2> tool = w->multiples();
  ASSERT_TRUE(tool);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
  EXPECT_FALSE(w->pichinto->isVisible());
  // Index 1 is the denominator of the first fraction, the number whose multiples the tool lists
  // first.
  const QString first_d = w->lblmon[1]->text();
  EXPECT_TRUE(tool->Label1->text().startsWith(QStringLiteral(" ") + first_d + QStringLiteral("の倍数は")))
      << tool->Label1->text().toStdString();

  write(w, w->answer());
  judge(w);
  const QString next_d = w->lblmon[1]->text();
  // With equal denominators, a stale text could not be told from a fresh one.
  ASSERT_NE(next_d, first_d);
  // Back on the drill window (the tool took the keyboard), F1 shows it
  // again: to the front, read afresh.
  QApplication::setActiveWindow(w);
  ASSERT_EQ(QApplication::activeWindow(), w);
  QTest::keyClick(w, Qt::Key_F1);
  ASSERT_TRUE(wait_until([&] { return tool->Label1->text().startsWith(QStringLiteral(" ") + next_d); }))
      << tool->Label1->text().toStdString();
  // The second F1 reuses the open window rather than making another.
  EXPECT_EQ(w->multiples(), tool.data());

  QTest::keyClick(w, Qt::Key_F4);  // back to the menu closes it too
  EXPECT_FALSE(tool && tool->isVisible());
}

TEST_F(ThreeTerm, EveryLayoutRowNamesExactlyOneControl) {
  ctx.syurui = 20;
  frmbunsu2 w(ctx);
  const auto count = [&](std::string_view name) {
    // The length is passed along because a string_view need not end in a null. The search goes
    // through nested children too, so 0 means a missing control and 2 a name used twice.
    return w.findChildren<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).size();
  };
  for (const LayoutRow& row : three_term::layout) EXPECT_EQ(count(row.name), 1) << row.name;
  for (const LayoutRow& row : drill_shared_layout) EXPECT_EQ(count(row.name), 1) << row.name;
  for (const LineRow& row : three_term::lines) EXPECT_EQ(count(row.name), 1) << row.name;
}

TEST_F(ThreeTerm, LayoutFollowsTheScreenHeight) {
  ctx.syurui = 20;
  ctx.screen = {800, 600};
  frmbunsu2 small(ctx);
  EXPECT_EQ(small.lblmon[3]->geometry(), QRect(210, 210, 80, 80));
  EXPECT_EQ(small.lbltokuten->geometry(), QRect(625, 10, 150, 74));
  EXPECT_EQ(small.pichinto->geometry(), QRect(250, 300, 430, 250));
  EXPECT_EQ(small.lblhinto[5]->geometry(), QRect(340, 50, 70, 70));
  // The button's font is 12 points here and on the larger screen below, while the problem's labels
  // grow.
  EXPECT_NEAR(small.cmdtugi->font().pointSizeF(), 12, 0.01);

  ctx.screen = {1024, 768};
  frmbunsu2 large(ctx);
  // 768 / 600 = 1.28. Positions are rounded after scaling: 210 x 1.28 = 268.8 becomes 269, and 80
  // x 1.28 = 102.4 becomes 102.
  EXPECT_FLOAT_EQ(large.bairitu(), 1.28f);
  EXPECT_EQ(large.lblkotae[1]->geometry(), QRect(845, 269, 102, 102));
  EXPECT_NEAR(large.lblmon[0]->font().pointSizeF(), 61.44, 0.001);
  EXPECT_NEAR(large.lbltokuten->font().pointSizeF(), 36 * 1.28, 0.001);
  EXPECT_NEAR(large.cmdtugi->font().pointSizeF(), 12, 0.01);
  EXPECT_EQ(large.lblkeisan2->font().family(), QFont().family());  // the window's own face
  // The banner stands in front of the problem while the window waits.
  const QObjectList& stack = small.children();
  for (QWidget* below : {static_cast<QWidget*>(small.lblmon[3]), static_cast<QWidget*>(small.lblkotae[0]),
                         static_cast<QWidget*>(small.imghinto2)})
    EXPECT_GT(stack.indexOf(small.pichajime), stack.indexOf(below));
  QWidget* at = small.childAt(300, 320);  // where it overlaps the large picture
  // childAt returns the innermost widget, which may be a child of the banner rather than the
  // banner itself.
  EXPECT_TRUE(at == small.pichajime || small.pichajime->isAncestorOf(at));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
