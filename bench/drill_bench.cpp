// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the drill with its real timings: CPU time over a whole drill of
// ten problems (banner, thinking time, pauses), the time from the start
// command to the drill window's first paint, and peak memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "base/qt_look.h"
#include "drill_driver.h"
#include "drill/frmbunsu.h"
#include "app/app.h"
#include "app/desktop_services.h"
#include "menu/frmhyosi.h"
#include "rules/drill_events.h"

namespace {

// Drives one whole drill inside the real application and prints what it cost. The menu is shown
// and its start button clicked, while an event filter on the application notes when the drill
// window first gets a paint event. Ten answers are then written and clicked through, and between
// steps the harness blocks in nested event loops, so the application's timers run on and little of
// the CPU figure is the harness's own. The score comes back through an observer placed in the
// context before the application object is built from it.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class FirstPaint : public QObject {
 public:
  QElapsedTimer clock;
  qint64 at_ms = -1;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Kept in microseconds: 12,345,678 ns becomes 12345, which main divides by 1000 and prints as
    // 12.3 ms. The filter sees the event before the widget does, so this is when the painting
    // begins.
    if (at_ms < 0 && event->type() == QEvent::Paint && qobject_cast<bunsu::frmbunsu*>(watched)) at_ms = clock.nsecsElapsed() / 1000;
    return false;
  }
};

// Waits on the event loop itself (no busy polling by the harness), looking at
// the condition every 50 ms.
template <class Done>
bool idle_wait(Done done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds returns at once, without
  // running the loop. A timeout is noticed only between two 50 ms turns.
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void idle_sleep(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  Q_INIT_RESOURCE(art);
  QApplication application(argc, argv);
  bunsu::install_font_substitutes();
  const int think_ms = argc > 1 ? std::atoi(argv[1]) : 1000;

  bunsu::AppContext ctx;
  ctx.program_dir = QCoreApplication::applicationDirPath();
  bunsu::DesktopServices services(ctx.program_dir);
  services.prepare();
  ctx.services = &services;
  // The score as the drill tells it at its end.
  struct Score : bunsu::DrillObserver {
    int points = -1;
    // A score of 70 becomes 7 points; -1 stays if no ending is ever told.
    void drill_ended(bunsu::DrillEnd, int score) override { points = score / 10; }
  } score;
  ctx.observer = &score;
  bunsu::App app(ctx);
  app.show(bunsu::Screen::menu, nullptr);
  idle_sleep(500);
  auto* menu = qobject_cast<bunsu::frmhyosi*>(app.current());
  if (!menu) return 1;

  FirstPaint paint;
  // The filter goes in before the click, since the first paint may come while click() is still
  // running.
  application.installEventFilter(&paint);
  paint.clock.start();
  menu->Command1->click();
  auto* drill = qobject_cast<bunsu::frmbunsu*>(app.current());
  while (paint.at_ms < 0 && paint.clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  application.removeEventFilter(&paint);
  const QSize screen = ctx.screen_size();

  const double cpu_start = cpu_seconds();
  QElapsedTimer wall;
  wall.start();
  if (!idle_wait([&] { return drill->state().started(); }, 5000)) return 1;
  for (int k = 0; k < 10; ++k) {
    idle_sleep(think_ms);  // the child thinks
    bunsu::testing::write_answer(drill, drill->answer());
    // Read before the click, because the click may already move the drill on; the wait below
    // compares against it.
    const int position = drill->state().mondaino();
    // The window may be deleted after the tenth answer; the QPointer then turns null and ends the
    // wait, where a plain pointer would dangle.
    QPointer<bunsu::frmbunsu> alive = drill;
    QTest::mouseClick(drill->cmdtasikame, Qt::LeftButton);
    (void)idle_wait([&] { return !alive || !alive->isVisible() || (alive->state().mondaino() != position && !alive->pausing()); }, 5000);
  }
  const double cpu = cpu_seconds() - cpu_start;
  const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);

  std::printf("screen: %dx%d (%s)\n", screen.width(), screen.height(), qPrintable(QGuiApplication::platformName()));
  std::printf("start command to first paint of the drill window: %.1f ms\n", static_cast<double>(paint.at_ms) / 1000.0);
  std::printf("whole drill: %.1f s wall, %.3f s CPU, %.2f %% of one core\n", seconds, cpu, 100.0 * cpu / seconds);
  std::printf("points: %d of 10\n", score.points);
  std::printf("peak memory (max RSS): %.1f MiB\n", static_cast<double>(u.ru_maxrss) / 1024.0);
  return 0;
}
