// SPDX-License-Identifier: GPL-3.0-or-later
// Opens every window of the program in turn on a real display, as the
// program shows them, and says for each, once the window manager has
// settled it, where its frame stands against the screen's free area, and
// whether the edges of its lowest and its rightmost controls are on the
// screen as the window paints them. One line a window:
//   window NAME frame X Y W H free X Y W H
//   edge NAME CONTROL bottom|right ROOM DIFFERENT OF
// ROOM: pixels of the free area left past that edge of the control (less
// than 0: the control goes past it); DIFFERENT OF: pixels
// of its last two rows (or columns) the screen shows otherwise than the
// control paints them, of those on the screen. Given a folder, it leaves
// a picture of the screen there for each window, NAME.png.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/app.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "menu/frmhyosi.h"
#include "kiroku/frmkiroku.h"
#include "teacher/maker_window.h"
#include "window_fixture.h"

namespace {

using namespace bunsu;

// Until the frame has stood still for half a second (ten at the most).
void settle(QWidget* window) {
  // The first window waits for the fonts on a busy machine.
  if (!QTest::qWaitForWindowExposed(window, 30000)) std::printf("unexposed %s\n", qPrintable(window->windowTitle()));
  QElapsedTimer clock;
  clock.start();
  QRect last = window->frameGeometry();
  qint64 still_since = 0;
  while (clock.elapsed() < 10000) {
    QTest::qWait(100);
    const QRect now = window->frameGeometry();
    if (now != last) {
      last = now;
      still_since = clock.elapsed();
    } else if (clock.elapsed() - still_since >= 500) {
      break;
    }
  }
  QTest::qWait(200);  // the last picture
}

void print_rect(const QRect& r) { std::printf(" %d %d %d %d", r.x(), r.y(), r.width(), r.height()); }

// The control's last two rows (`bottom`) or columns against the screen.
void edge(const char* window_name, QWidget* control, const QImage& screen, const QRect& free, bool bottom) {
  const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
  const QImage own = control->grab().toImage();
  const qreal ratio = screen.devicePixelRatio();
  const int room = bottom ? free.bottom() - global.bottom() : free.right() - global.right();
  int different = 0, of = 0;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < (bottom ? control->width() : control->height()); ++b) {
      const QPoint local = bottom ? QPoint(b, control->height() - 1 - a) : QPoint(control->width() - 1 - a, b);
      const QPoint at = control->mapToGlobal(local) - screen.offset();
      const QPoint px(qRound(at.x() * ratio), qRound(at.y() * ratio));
      if (!screen.rect().contains(px)) continue;
      ++of;
      different += screen.pixel(px) != own.pixel(QPoint(qRound(local.x() * own.devicePixelRatio()),
                                                         qRound(local.y() * own.devicePixelRatio())));
    }
  std::printf("edge %s %s %s %d %d %d\n", window_name, qPrintable(control->objectName()), bottom ? "bottom" : "right",
              room, different, of);
}

// `shots`: where a picture of the screen goes; empty: none.
void report(const char* name, QWidget* window, const QString& shots) {
  settle(window);
  QScreen* screen = window->screen();
  const QRect free = screen->availableGeometry();
  std::printf("window %s frame", name);
  print_rect(window->frameGeometry());
  std::printf(" free");
  print_rect(free);
  std::printf("\n");
  const QImage shot = screen->grabWindow(0).toImage();
  if (!shots.isEmpty()) shot.save(QStringLiteral("%1/%2.png").arg(shots, QString::fromLatin1(name)));
  // The named controls of this window that show, lowest and rightmost.
  QWidget* lowest = nullptr;
  QWidget* rightmost = nullptr;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) || !c->isVisible() ||
        c->window() != window || c->width() < 4 || c->height() < 4)
      continue;
    const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
    if (!lowest || r.bottom() > lowest->mapToGlobal(QPoint(0, lowest->height())).y() - 1) lowest = c;
    if (!rightmost || r.right() > rightmost->mapToGlobal(QPoint(rightmost->width(), 0)).x() - 1) rightmost = c;
  }
  if (lowest) edge(name, lowest, shot, free, true);
  if (rightmost) edge(name, rightmost, shot, free, false);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  init_art();
  QApplication application(argc, argv);
  const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  install_program_style();
  install_font_substitutes();
  bunsu::testing::RecordingServices services;
  AppContext ctx;
  ctx.program_dir = QStringLiteral(BUNSU_DATA_DIR);
  ctx.services = &services;
  ctx.timings.banner_ms = 60000;  // the banner stays while the window is looked at
  App app(ctx);

  app.show(Screen::menu, nullptr);
  report("menu", app.current(), shots);
  app.show_record(app.current());
  if (auto* record = app.current()->findChild<frmkiroku*>()) {
    report("record", record, shots);
    record->close();
  }
  QPointer<QWidget> before = app.current();
  app.show(Screen::two_term, before);
  report("drill", app.current(), shots);
  before = app.current();
  app.show(Screen::score, before, DrillResult{7});
  report("score", app.current(), shots);
  app.show_record(app.current());
  if (auto* record = app.current()->findChild<frmkiroku*>()) {
    report("record_over_score", record, shots);
    record->close();
  }
  before = app.current();
  ctx.syurui = 20;
  app.show(Screen::three_term, before);
  report("drill3", app.current(), shots);

  QTemporaryDir folder;
  MakerWindow maker(folder.path(), 1);
  show_maker_window(maker);
  report("maker", &maker, shots);
  return 0;
}
