// SPDX-License-Identifier: GPL-3.0-or-later
// What only the two-term drill window does: its operands with their blanks
// hidden, the point column, its layout, and its hints.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/widgets.h"
#include "layout/drill_layout.h"
#include "drill/hint_strip.h"
#include "layout/shared_layout.h"
#include "drill_fixture.h"
#include "tools/frmkobaisu.h"
#include "tools/frmyakusu.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Fixture for the tests of the two-term window. The window kind is fixed by the cast below, so the
// tests can reach the operand labels and the point column directly.
class TwoTerm : public DrillTest {
 protected:
  // The cast is unchecked: pass only a syurui whose drill opens as a frmbunsu, or every later
  // access through the pointer is undefined behaviour.
  frmbunsu* open_two_term(int syurui = 0) { return static_cast<frmbunsu*>(open_started(syurui)); }
};

TEST_F(TwoTerm, TheStartShowsTheSignAndThePointColumn) {
  frmbunsu* w = open_two_term();
  EXPECT_TRUE(w->pictokuten->isVisible());
  EXPECT_EQ(w->lblkeisan->text(), QStringLiteral("＋"));
  // No answer has been judged yet, and the marks shown must equal the score, so at 0 points the
  // whole column is hidden.
  for (auto* mark : w->lblten) EXPECT_FALSE(mark->isVisible());
}

// F1 brings up the further-hint command in both places, the picture and the key label. F3 on the
// first problem shows that same problem again, which must take both away.
TEST_F(TwoTerm, TheFirstHintOffersTheFurtherHintUntilOnceMore) {
  frmbunsu* w = open_two_term();
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_TRUE(w->imghinto1->isVisible());
  EXPECT_TRUE(w->la2[1]->isVisible());
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_FALSE(w->la2[1]->isVisible());
  // Showing the problem again rewrites the operand labels, so a whole part of 0 has to be blanked
  // again, not just on the first showing.
  EXPECT_FALSE(w->lblmon[0]->isVisible());  // zeros hidden again
}

TEST_F(TwoTerm, ShowsTheProblemOfTheDrawnRow) {
  frmbunsu* w = open_two_term();
  // The order is random, so the expected numbers are worked out from the row drawn. Row 4 is 5/25
  // + 1/25, with the answer 6/25.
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
  // The answer is compared as the row writes it, not in lowest terms: row 17 gives 19 over 38, not
  // 1/2.
  EXPECT_EQ(w->answer().bunsi, row + 2);
}


// A whole second operand has no fraction line, so its number moves from the numerator's place up
// to that of the whole part, and the denominator label and the line are hidden.
TEST_F(TwoTerm, WholeNumberSecondOperandStandsWhereAWholePartStands) {
  frmbunsu* w = open_two_term(12);
  EXPECT_EQ(w->lblmon[5]->pos(), w->lblmon[3]->pos());
  EXPECT_EQ(w->lblkeisan->text(), QStringLiteral("×"));
  EXPECT_FALSE(w->lblmon[4]->isVisible());
  EXPECT_FALSE(w->Line2->isVisible());
  EXPECT_TRUE(w->lblmon[5]->isVisible());
  EXPECT_EQ(w->lblmon[5]->text(), QStringLiteral("2"));
  ctx.syurui = 14;
  // Built directly and never started: the operand's place must already be settled by the
  // constructor, from the syurui set just before.
  frmbunsu times(ctx);
  EXPECT_EQ(times.lblmon[5]->pos(), QPoint(410, 110));
}


TEST_F(TwoTerm, SevenRightAnswersScoreSevenWithTheirMarks) {
  frmbunsu* w = open_two_term();
  for (int k = 0; k < 10; ++k) {
    // k = 1, 4 and 7 are answered wrongly, which leaves seven right answers and three wrong ones.
    write(w, k % 3 == 1 ? wrong(w->answer()) : w->answer());
    const bool last = k == 9;
    // The tenth judgement ends the drill and hands the score over, so the column is looked at only
    // after the first nine.
    if (!last) {
      judge(w);
      int shown = 0;
      for (auto* mark : w->lblten) shown += mark->isVisible();
      EXPECT_EQ(shown, w->state().tokuten());
      if (shown > 0) {
        // The topmost visible mark carries the score in tens. After k = 4 there are three right
        // answers, so lblten[2] reads 30.
        EXPECT_EQ(w->lblten[static_cast<std::size_t>(shown - 1)]->text(),
                  QString::number(shown * 10) + QStringLiteral("　点"));
      }
    } else {
      judge(w);
    }
  }
  EXPECT_EQ(hand_over.scores, std::vector<int>{7});
  EXPECT_EQ(std::count(services.played.begin(), services.played.end(), Sound::matigai), 3);
}


// The layout tables find their controls by object name. A count of 0 means a row that places
// nothing, and 2 a name that no longer tells which control is meant.
TEST_F(TwoTerm, EveryLayoutRowNamesExactlyOneControl) {
  frmbunsu w(ctx);
  const auto count = [&](std::string_view name) {
    // The length is passed along because a string_view need not end in a null character.
    return w.findChildren<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).size();
  };
  for (const LayoutRow& row : two_term::layout) EXPECT_EQ(count(row.name), 1) << row.name;
  for (const LayoutRow& row : drill_shared_layout) EXPECT_EQ(count(row.name), 1) << row.name;
  for (const LineRow& row : two_term::lines) EXPECT_EQ(count(row.name), 1) << row.name;
}


// Boxes are drawn up for a height of 600 and scale with takasa / 600. At 768 the factor is 1.28,
// so the keypad's left edge goes from 50 to 64 and its width from 155 to 198.4, expected as 198.
// At 300 halves appear, and the two marks differ by a pixel in height.
TEST_F(TwoTerm, LayoutFollowsTheScreenHeight) {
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
    // Set before the window is built, because the constructor lays out the controls. Multiplying
    // before dividing keeps the width exact: 768 gives 1024.
    ctx.screen = {c.takasa * 4 / 3, c.takasa};
    frmbunsu w(ctx);
    EXPECT_EQ(w.takasa(), c.takasa);
    EXPECT_EQ(w.pickeisan->geometry(), c.keypad);
    EXPECT_EQ(w.lblten[0]->geometry(), c.mark0);
    EXPECT_EQ(w.lblten[1]->geometry(), c.mark1);
    EXPECT_NEAR(w.cmd1[7]->font().pointSizeF(), c.digit_points, 0.01);
    // Unlike the keypad digits, this button's font keeps its 12 points at every height.
    EXPECT_NEAR(w.cmdtugi->font().pointSizeF(), 12, 0.01);
    for (int i = 0; i < 10; ++i) {
      // The window is never shown, so isVisible() would be false for any child. isVisibleTo()
      // tells whether the mark itself is hidden.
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
  // The small window is still alive and is measured after the screen has changed, so a window must
  // keep the layout it was built with.
  frmbunsu large(ctx);
  EXPECT_EQ(large.lblkotae[1]->geometry(), QRect(small.lblkotae[1]->x() * 2, small.lblkotae[1]->y() * 2,
                                                 small.lblkotae[1]->width() * 2, small.lblkotae[1]->height() * 2));
  EXPECT_EQ(large.pichinto->geometry().topLeft(), small.pichinto->geometry().topLeft() * 2);
}


TEST_F(TwoTerm, TheNumberToolsOpenOverTheDrillWithItsDenominators) {
  frmbunsu* w = open_two_term(14);  // two fractions over 21 + row
  const QString d = QString::number(21 + w->junban()[0]);
  QTest::mouseClick(w->lblkoyakusu, Qt::LeftButton);
  auto* divisors = w->findChild<frmyakusu*>();
  ASSERT_NE(divisors, nullptr);
  EXPECT_TRUE(divisors->isModal());
  EXPECT_EQ(divisors->Text1->text(), w->lblmon[1]->text());
  EXPECT_EQ(divisors->Text2->text(), w->lblmon[4]->text());
  // Both operands have the denominator d in this file, so the tool's two fields hold the same
  // number.
  EXPECT_EQ(divisors->Text1->text(), d);
  // The drill waits for the tool: its keys do not reach it.
  QTest::keyClick(divisors->Text1, Qt::Key_F3);
  EXPECT_EQ(w->lblmondaisu->text(), QStringLiteral("第1問"));
  QTest::mouseClick(divisors->Command1, Qt::LeftButton);
  // The list runs from 1 up to the number itself. For d = 21 the text opens with 21 and the
  // divisor 1, and ends with ", 21".
  EXPECT_TRUE(divisors->Label2->text().startsWith(QStringLiteral(" ") + d + QStringLiteral("の約数は , 1,")));
  EXPECT_TRUE(divisors->Label2->text().endsWith(QStringLiteral(", ") + d));
  // QPointer turns null when the window is destroyed, so the wait below shows that closing the
  // tool deletes it and does not merely hide it.
  QPointer<frmyakusu> gone = divisors;
  QTest::mouseClick(divisors->Command3, Qt::LeftButton);
  EXPECT_TRUE(wait_until([&] { return gone.isNull(); }));

  QTest::mouseClick(w->lblkobaisu, Qt::LeftButton);
  auto* multiples = w->findChild<frmkobaisu*>();
  ASSERT_NE(multiples, nullptr);
  EXPECT_EQ(multiples->Text1->text(), d);
  multiples->close();
}

TEST_F(TwoTerm, NumberToolsOverTheBannerStartEmptyAndWaitOutThePause) {
  ctx.timings.banner_ms = 300;
  // Uses open, not open_started, so that the banner is still running when the tool is clicked. No
  // problem is on show yet, hence the empty fields.
  auto* w = static_cast<frmbunsu*>(open(0));
  QTest::mouseClick(w->lblkoyakusu, Qt::LeftButton);
  auto* divisors = w->findChild<frmyakusu*>();
  ASSERT_NE(divisors, nullptr);
  EXPECT_TRUE(divisors->Text1->text().isEmpty());
  EXPECT_TRUE(divisors->Text2->text().isEmpty());
  divisors->close();
  ASSERT_TRUE(wait_until([&] { return w->state().started(); }));
  // Delivers pending deferred deletions, so that the closed tool is gone before the drill goes on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Long enough that the pause after the check is still running when the next click arrives.
  ctx.timings.pause_ms = 200;
  write(w, w->answer());
  QTest::mouseClick(w->cmdtasikame, Qt::LeftButton);
  QTest::mouseClick(w->lblkobaisu, Qt::LeftButton);  // refused while the pause runs
  EXPECT_EQ(w->findChild<frmkobaisu*>(), nullptr);
}

// The panel as it reaches the screen: rendered from a real window at scale
// 1, so a fault anywhere from the rules to the painting shows in its pixels.
class HintPanel : public TwoTerm {
 protected:
  // All twenty rows are the same, so the problem is known whichever row the random order draws
  // first. The file must be written before the window opens and reads it.
  frmbunsu* open_with(int syurui, const std::string& line) {
    std::string lines;
    for (int k = 0; k < 20; ++k) lines += line + "\r\n";
    write_file(syurui, lines);
    return open_two_term(syurui);
  }
  // The colour of drawing pixel (x, y) of strip k in the rendered panel.
  static QColor pixel(frmbunsu* w, int k, int x, int y) {
    const QImage panel = w->pichinto->grab().toImage();
    // The extra pixel steps over the strip's border. A strip of 77 x 203 thus holds a drawing of
    // 75 x 201, with x from 0 to 74 and y from 0 to 200.
    const QPoint origin = w->strips[static_cast<std::size_t>(k)]->geometry().topLeft() + QPoint(1, 1);
    return panel.pixelColor(origin + QPoint(x, y));
  }
};

// Colours are compared exactly, so sample points must lie clear of any blended edge.
const QColor yellow(255, 255, 0), blue(0, 0, 255), green(0, 128, 0), red(255, 0, 0), black(0, 0, 0),
    grey(128, 128, 128);

// A strip stands for 1 over 200 rows and fills from the bottom. In fifths, each part is 40 rows:
// 2/5 covers 80 rows and starts at 120, 1/5 starts at 160 and the sum 3/5 at 80.
TEST_F(HintPanel, FirstHintStripsOfTwoFifthsAndOneFifth) {
  frmbunsu* w = open_with(0, "00 05 02 00 05 01 00 05 03 00 00");
  EXPECT_TRUE(w->lblhinto1->isVisible());
  QTest::keyClick(w, Qt::Key_F1);
  ASSERT_TRUE(w->pichinto->isVisible());
  EXPECT_TRUE(w->imghinto1->isVisible());
  EXPECT_FALSE(w->lblhinto1->isVisible());
  EXPECT_FALSE(w->lblhinto2->isVisible());
  EXPECT_FALSE(w->line4->isVisible());
  EXPECT_FALSE(w->strips[3]->isVisible());
  const int lefts[] = {25, 125, 250};
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(w->strips[static_cast<std::size_t>(k)]->isVisible());
    EXPECT_EQ(w->strips[static_cast<std::size_t>(k)]->geometry(), QRect(lefts[k] - 1, 24, 77, 203));
  }
  // A from row 120, B from 160, the sum from 80; black rules every 40 rows.
  const struct { int strip, first_row; QColor shade; } cases[] = {{0, 120, blue}, {1, 160, green}, {2, 80, red}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strip);
    // Two rows above the shade, because the row directly above it belongs to the black rule.
    EXPECT_EQ(pixel(w, c.strip, 10, c.first_row - 2), yellow);
    EXPECT_EQ(pixel(w, c.strip, 10, c.first_row + 1), c.shade);
    // The bottom right pixel of the drawing: the shade must reach the last column and row.
    EXPECT_EQ(pixel(w, c.strip, 74, 200), c.shade);
    for (const int rule : {39, 79, 119, 159}) EXPECT_EQ(pixel(w, c.strip, 30, rule), black) << rule;
    // The rule is one pixel thick, so the row above it is not black.
    EXPECT_NE(pixel(w, c.strip, 30, 38), black);
  }
  // Covered and shown again, the strips keep their drawing.
  w->pichinto->hide();
  w->pichinto->show();
  EXPECT_EQ(pixel(w, 2, 10, 81), red);
}

TEST_F(HintPanel, FurtherHintLaysTheCommonDenominatorOverTheOperands) {
  frmbunsu* w = open_with(4, "00 06 01 00 03 01 00 02 01 00 00");  // 1/6 + 1/3 = 1/2
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_EQ(pixel(w, 1, 20, 132), red);  // B's own thirds (y = 132)
  QTest::mouseClick(w->imghinto1, Qt::LeftButton);
  // In sixths, three parts are 100 of the 200 rows, so a rule falls on row 99. It is grey over the
  // operands and black in the sum, where it also parts the yellow from the red of 1/2.
  EXPECT_EQ(pixel(w, 0, 20, 99), grey);
  EXPECT_EQ(pixel(w, 1, 20, 99), grey);
  EXPECT_EQ(pixel(w, 2, 20, 99), black);
  EXPECT_EQ(pixel(w, 2, 20, 101), red);
  EXPECT_EQ(pixel(w, 2, 20, 97), yellow);
  EXPECT_NE(pixel(w, 1, 20, 132), red);  // the light-red thirds are gone
  // Judging hides the panel and the further-hint command with it.
  write(w, w->answer());
  judge(w);
  EXPECT_FALSE(w->pichinto->isVisible());
  EXPECT_FALSE(w->imghinto1->isVisible());
  EXPECT_TRUE(w->lblhinto1->isVisible());
}

// The division is shown as a product with the divisor turned over: 1 1/2 is 3/2 and 2 2/3 is 8/3,
// so the form is 3/2 x 3/8. Such a form uses the number cells and line4 in place of the strips.
TEST_F(HintPanel, ProductFormOfADivision) {
  frmbunsu* w = open_with(19, "01 02 01 02 03 02 00 16 09 00 00");  // 1 1/2 / 2 2/3
  QTest::mouseClick(w->imghinto2, Qt::LeftButton);
  ASSERT_TRUE(w->pichinto->isVisible());
  for (HintStrip* strip : w->strips) EXPECT_FALSE(strip->isVisible());
  EXPECT_TRUE(w->line4->isVisible());
  EXPECT_TRUE(w->lblkakeru1->isVisible());
  // Cells 0 and 2 are the numerators and 1 and 3 the denominators, so they are read in the order
  // 0, 2, 1, 3.
  const QStringList cells{w->lblhinto[0]->text(), w->lblhinto[2]->text(), w->lblhinto[1]->text(),
                          w->lblhinto[3]->text()};
  EXPECT_EQ(cells, (QStringList{"3", "3", "2", "8"}));  // 3 x 3 over 2 x 8
  // Once more on the first problem leaves the panel open.
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_TRUE(w->pichinto->isVisible());
}

// The further hint writes the cancelled numbers but does not open the panel; only the first hint
// does.
TEST_F(HintPanel, AFurtherHintBeforeAnyFirstHintDrawsUnseen) {
  frmbunsu* w = open_with(14, "00 04 03 00 09 02 00 06 01 02 03");  // 3/4 x 2/9
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->pichinto->isVisible());
  EXPECT_EQ(w->lblhinto[0]->text(), QStringLiteral("1"));
  QTest::keyClick(w, Qt::Key_F1);  // the first hint writes the whole form anew
  const QStringList cells{w->lblhinto[0]->text(), w->lblhinto[2]->text(), w->lblhinto[1]->text(),
                          w->lblhinto[3]->text()};
  EXPECT_EQ(cells, (QStringList{"3", "2", "4", "9"}));
  QTest::keyClick(w, Qt::Key_F2);
  const QStringList cancelled{w->lblhinto[0]->text(), w->lblhinto[2]->text(), w->lblhinto[1]->text(),
                              w->lblhinto[3]->text()};
  // 3 cancels with 9 and 2 with 4, which leaves 1/2 x 1/3.
  EXPECT_EQ(cancelled, (QStringList{"1", "1", "2", "3"}));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
