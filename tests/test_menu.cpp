// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "base/widgets.h"
#include "menu/frmhyosi.h"
#include "layout/menu_layout.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Fixture whose recorders stand in for what the menu calls. A test acts on a real window, then
// reads the result from hand_over and ctx.
class Menu : public ::testing::Test {
 protected:
  RecordingServices services;
  RecordingHandOver hand_over;
  // Declared after the two recorders because members are built in declaration order and this one
  // takes their addresses.
  AppContext ctx = test_context(&services, &hand_over);

  frmhyosi* open() {
    auto* w = new frmhyosi(ctx);
    // close() only posts the deletion, so the returned pointer stays readable until the deferred
    // delete runs. After that, the QPointer below turns null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    // Simulated shortcuts need an active window. EXPECT is used because ASSERT cannot return from
    // a function that yields a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    window = w;
    return w;
  }
  // Null if the window has already been destroyed, and deleting null does nothing.
  void TearDown() override { delete window.data(); }
  QPointer<frmhyosi> window;
};

TEST_F(Menu, ShowsItsTextsAndStartsOnTheFirstEntry) {
  ctx.syurui = 7;  // left from an earlier drill
  frmhyosi* w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ルミタス ver 2"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("学習することを選んでね"));
  EXPECT_EQ(w->Command1->text(), QStringLiteral("学習を始める"));
  EXPECT_EQ(w->opotoari->text(), QStringLiteral("音あり"));
  EXPECT_EQ(w->opotonasi->text(), QStringLiteral("音なし"));
  EXPECT_EQ(w->List1->toolTip(), QStringLiteral("学習したいところをクリックしてね"));
  EXPECT_EQ(w->Command1->toolTip(), QStringLiteral("ここをおすと学習が始まるよ"));
  // Stops the test here on a shorter list, since item() would return null for the rows read below.
  ASSERT_EQ(w->List1->count(), 22);
  EXPECT_EQ(w->List1->item(0)->text(), QStringLiteral("１.たし算（真分数＋真分数、通分なし、答えは真分数、約分なし）"));
  EXPECT_EQ(w->List1->item(9)->text(), QStringLiteral("10.ひき算（真分数－真分数、通分あり、答えは約分なし）"));
  EXPECT_EQ(w->List1->item(12)->text(), QStringLiteral("13.かけ算（真分数×整数）"));
  EXPECT_EQ(w->List1->item(21)->text(), QStringLiteral("22.３口のかけ算とわり算"));
  EXPECT_EQ(w->mnuhajime->text(), QStringLiteral("学習を始める(&S)"));
  EXPECT_EQ(w->mnuend->text(), QStringLiteral("終わる(&X)"));
  EXPECT_EQ(w->List1->currentRow(), 0);
  // The 7 set before opening must be gone, so a new menu overwrites the earlier type with the row
  // it selects.
  EXPECT_EQ(ctx.syurui, 0);
  EXPECT_TRUE(w->Image1->is_valid());
}

TEST_F(Menu, EveryStartPathStartsTheSelectedType) {
  struct Path {
    const char* name;
    std::function<void(frmhyosi*)> act;
  };
  const Path paths[] = {
      {"button", [](frmhyosi* w) { QTest::mouseClick(w->Command1, Qt::LeftButton); }},
      {"enter", [](frmhyosi* w) { QTest::keyClick(w->List1, Qt::Key_Return); }},
      {"ctrl+s", [](frmhyosi* w) { QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier); }},
      {"menu item", [](frmhyosi* w) { w->mnuhajime->trigger(); }},
      {"double click", [](frmhyosi* w) {
         const QRect r = w->List1->visualItemRect(w->List1->currentItem());
         // Item views take mouse events on their viewport, and visualItemRect() gives viewport
         // coordinates.
         QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, r.center());
       }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    // The recorder is shared by all rounds, so an old request would spoil the count of one below.
    hand_over.asked.clear();
    frmhyosi* w = open();
    // Row 4 differs from the starting row 0, so a path that ignores the selection fails.
    w->List1->setCurrentRow(4);
    p.act(w);
    // Exactly one request: the click before the double click must not start a drill of its own.
    ASSERT_EQ(hand_over.asked.size(), 1u);
    EXPECT_EQ(hand_over.asked[0], Screen::two_term);
    EXPECT_EQ(ctx.syurui, 4);
    EXPECT_FALSE(w->isVisible());  // the menu closes after handing over
    EXPECT_EQ(hand_over.ends, 0);
  }
}

// Enter presses the focused button; only elsewhere does it start the drill.
TEST_F(Menu, EnterOnTheRecordButtonOpensTheRecordNotADrill) {
  struct Opened : RecordingHandOver {
    int records = 0;
    void show_record(QWidget*) override { ++records; }
  } opened;
  ctx.hand_over = &opened;
  frmhyosi* w = open();
  w->cmdkiroku->setFocus();
  QTest::keyClick(w->cmdkiroku, Qt::Key_Return);
  EXPECT_EQ(opened.records, 1);
  EXPECT_TRUE(opened.asked.empty());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(Menu, TypesChooseTheirDrillWindow) {
  // Rows 19 and 20 are the two sides of the switch from two to three terms; 0 and 21 are the ends
  // of the list.
  const struct { int row; Screen screen; } cases[] = {
      {0, Screen::two_term}, {19, Screen::two_term}, {20, Screen::three_term}, {21, Screen::three_term}};
  for (const auto& c : cases) {
    hand_over.asked.clear();
    frmhyosi* w = open();
    w->List1->setCurrentRow(c.row);
    w->Command1->click();
    ASSERT_EQ(hand_over.asked.size(), 1u);
    EXPECT_EQ(hand_over.asked[0], c.screen) << c.row;
    EXPECT_EQ(ctx.syurui, c.row);
  }
}

TEST_F(Menu, StaysOpenWhenTheNextWindowCannotBeShown) {
  hand_over.refuse = true;
  frmhyosi* w = open();
  w->List1->setCurrentRow(21);
  w->Command1->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(hand_over.ends, 0);
}

TEST_F(Menu, SoundOptionSetsOtonasiAndIsShownAgain) {
  frmhyosi* w = open();
  EXPECT_TRUE(w->opotoari->isChecked());
  QTest::mouseClick(w->opotonasi, Qt::LeftButton);
  EXPECT_EQ(ctx.otonasi, 1);
  w->close();
  // Runs the deletion that close() posted, so the first window is gone and the second can learn
  // the choice only from ctx.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = open();
  EXPECT_TRUE(w->opotonasi->isChecked());
  QTest::mouseClick(w->opotoari, Qt::LeftButton);
  EXPECT_EQ(ctx.otonasi, 0);
}

// The close box ends the program too; the hand-over sees to that (test_app).
TEST_F(Menu, EndsByCtrlXAndMenuItem) {
  const std::function<void(frmhyosi*)> ways[] = {
      [](frmhyosi* w) { QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); },
      [](frmhyosi* w) { w->mnuend->trigger(); },
  };
  int expected = 0;
  for (const auto& way : ways) {
    frmhyosi* w = open();
    way(w);
    // The count carries over between rounds: 1 after the shortcut, 2 after the menu item.
    EXPECT_EQ(hand_over.ends, ++expected);
    EXPECT_TRUE(hand_over.asked.empty());
  }
}

TEST_F(Menu, EveryLayoutRowNamesExactlyOneControl) {
  frmhyosi* w = open();
  // The search is recursive, so controls inside picoto are found too. A size of 0 means a misspelt
  // name, 2 a duplicate.
  for (const LayoutRow& row : menu_layout)
    EXPECT_EQ(w->findChildren<QWidget*>(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())))
                  .size(),
              1)
        << row.name;
}

TEST_F(Menu, LaysOutOnTheGridOf800UnitsAcross) {
  frmhyosi* w = open();
  // 1016 / 800 gives the scale of 1.27.
  w->resize(1016, 700);
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(w->bairitu(), 1.27f);
  // 300 x 50 at (250, 480) units: 381 x 64 at (318, 610) pixels.
  EXPECT_EQ(w->Command1->geometry(), QRect(318, 610, 381, 64));
  EXPECT_EQ(w->List1->geometry(), QRect(qRound(20 * 1.27), 152, 711, 419));
  // Relative to the parent, not the window: 10, 40, 100 and 20 units scale to 12.7, 50.8, 127 and
  // 25.4, then round.
  EXPECT_EQ(w->opotonasi->geometry(), QRect(13, 51, 127, 25));  // inside picoto
  EXPECT_NEAR(w->Label1->font().pointSizeF(), 40 * 1.27, 0.01);
  w->resize(800, 600);
  QCoreApplication::processEvents();
  // At 800 across the scale is 1, so pixels equal units. Getting exact units back after the larger
  // size shows that rounding does not build up over resizes.
  EXPECT_EQ(w->Command1->geometry(), QRect(250, 480, 300, 50));
  EXPECT_EQ(w->Image1->geometry(), QRect(585, 250, 200, 150));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
