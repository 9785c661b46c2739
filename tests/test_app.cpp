// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over between the real windows, and the real sound path.
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "drill/frmbunsu.h"
#include "drill3/frmbunsu2.h"
#include "score/frmtokuten.h"
#include "app/after_first_paint.h"
#include "app/app.h"
#include "app/desktop_services.h"
#include "menu/frmhyosi.h"
#include "drill_driver.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

class Loop : public ::testing::Test {
 protected:
  RecordingServices services;
  AppContext ctx = test_context(&services, nullptr);

  template <class W>
  W* current(App& app) {
    W* w = nullptr;
    wait_until([&] { return (w = qobject_cast<W*>(app.current())) != nullptr; });
    return w;
  }
  static void answer_all(DrillWindow* drill, int right) {
    for (int k = 0; k < 10; ++k) {
      write_answer(drill, k < right ? drill->answer() : wrong_answer(drill->answer()));
      ASSERT_TRUE(judge_and_wait(drill));
    }
  }
};

TEST_F(Loop, MenuDrillScoreAndBackAgain) {
  App app(ctx);
  app.show(Screen::menu, nullptr);
  auto* menu = current<frmhyosi>(app);
  ASSERT_NE(menu, nullptr);
  menu->List1->setCurrentRow(7);
  menu->Command1->click();

  auto* drill = current<frmbunsu>(app);
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(ctx.syurui, 7);
  ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
  answer_all(drill, 7);

  auto* score = current<frmtokuten>(app);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->Label2->text(), QStringLiteral("70"));

  // Same type again: a fresh drill with no points.
  score->Command1->click();
  drill = current<frmbunsu>(app);
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(drill->state().tokuten(), 0);
  ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
  QTest::keyClick(drill, Qt::Key_F4);

  // The menu comes back on its first entry.
  menu = current<frmhyosi>(app);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->List1->currentRow(), 0);
  EXPECT_EQ(ctx.syurui, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int visible = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) visible += w->isVisible();
  EXPECT_EQ(visible, 1);  // the drill and score windows are gone
  delete menu;
}

TEST_F(Loop, TheThreeTermDrillFromTheMenuAndAgainFromTheScore) {
  App app(ctx);
  app.show(Screen::menu, nullptr);
  auto* menu = current<frmhyosi>(app);
  ASSERT_NE(menu, nullptr);
  // A double click on the last entry.
  menu->List1->scrollToBottom();
  QCoreApplication::processEvents();
  const QPoint last = menu->List1->visualItemRect(menu->List1->item(21)).center();
  QTest::mouseClick(menu->List1->viewport(), Qt::LeftButton, {}, last);
  QTest::mouseDClick(menu->List1->viewport(), Qt::LeftButton, {}, last);
  auto* drill = current<frmbunsu2>(app);
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(ctx.syurui, 21);
  ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
  answer_all(drill, 10);
  auto* score = current<frmtokuten>(app);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->Label2->text(), QStringLiteral("100"));
  score->Command1->click();
  ASSERT_NE(current<frmbunsu2>(app), nullptr);
  EXPECT_EQ(current<frmbunsu2>(app)->state().tokuten(), 0);
}

// The real hand-over, with the end of the program counted instead.
class CountingApp : public App {
 public:
  using App::App;
  int ends = 0;
  void end_program() override { ++ends; }
};

TEST_F(Loop, AWindowClosedFromOutsideEndsTheProgram) {
  for (const Screen screen : {Screen::menu, Screen::two_term, Screen::score}) {
    SCOPED_TRACE(static_cast<int>(screen));
    CountingApp app(ctx);
    ASSERT_TRUE(app.show(screen, nullptr));
    QPointer<QWidget> w = app.current();
    ASSERT_TRUE(w);
    w->close();  // its close box, or a window manager's close key
    EXPECT_EQ(app.ends, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // and it is gone
  }
}

TEST_F(Loop, HandingOverClosesTheOldWindowWithoutEnding) {
  CountingApp app(ctx);
  app.show(Screen::menu, nullptr);
  QPointer<QWidget> menu = app.current();
  ASSERT_TRUE(app.show(Screen::two_term, menu));
  EXPECT_FALSE(menu && menu->isVisible());
  QPointer<QWidget> drill = app.current();
  // A window that has already handed over leads nowhere.
  EXPECT_FALSE(app.show(Screen::score, menu));
  EXPECT_EQ(app.current(), drill.data());
  ASSERT_TRUE(app.show(Screen::score, drill));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menu.isNull());
  EXPECT_TRUE(drill.isNull());
  EXPECT_EQ(app.ends, 0);
}

// Start-up leaves the sounds until the menu is on screen: the step runs once,
// after the first paint, and not at all for a window that went first.
TEST(AfterFirstPaint, RunsOnceAfterTheFirstPaintOnly) {
  int runs = 0;
  bool painted_before = false;
  auto* window = new QLabel(QStringLiteral("学習することを選んでね"));
  bool painted = false;
  struct PaintSeen : QObject {
    bool* seen;
    explicit PaintSeen(bool* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *seen = true;
      return false;
    }
  } watch(&painted);
  window->installEventFilter(&watch);
  after_first_paint(window, [&] {
    ++runs;
    painted_before = painted;
  });
  EXPECT_EQ(runs, 0);
  window->show();
  ASSERT_TRUE(wait_until([&] { return runs == 1; }));
  EXPECT_TRUE(painted_before);
  window->update();
  window->repaint();
  QTest::qWait(50);
  EXPECT_EQ(runs, 1);
  delete window;

  auto* gone = new QLabel;
  after_first_paint(gone, [&] { ++runs; });
  delete gone;
  QTest::qWait(50);
  EXPECT_EQ(runs, 1);
}

TEST(RealSound, PlaysWithoutBlockingOrFailingTheDrill) {
  DesktopServices real(QStringLiteral(BUNSU_DATA_DIR));
  real.prepare();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 5; ++i) {
    real.play(Sound::seikai);
    real.play(Sound::matigai);  // replaces the one still playing
  }
  EXPECT_LT(clock.elapsed(), 500);

  // A missing file is silence, not an error.
  DesktopServices nowhere(QStringLiteral("/nonexistent-folder"));
  nowhere.play(Sound::seikai);

  RecordingHandOver hand_over;
  AppContext ctx = test_context(&real, &hand_over);
  ctx.syurui = 0;
  auto* drill = new frmbunsu(ctx);
  ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
  for (int k = 0; k < 10; ++k) {
    const int position = drill->state().mondaino();
    QTest::mouseClick(drill->cmdtasikame, Qt::LeftButton);  // all wrong: ×, matigai.wav
    ASSERT_TRUE(wait_until([&] { return !hand_over.asked.empty() || drill->state().mondaino() != position; }));
  }
  EXPECT_EQ(hand_over.asked.size(), 1u);
  delete drill;
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
