// SPDX-License-Identifier: GPL-3.0-or-later
// Linked beside the program's own main into the benchmark's copy of the
// program: starts with the application object, watches the windows paint,
// and walks menu -> drill -> score the way a child would, printing its marks.
// The program itself is unchanged: same start-up, same libraries.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "drill/drill_window.h"
#include "marks.h"
#include "menu/frmhyosi.h"
#include "score/frmtokuten.h"

namespace {

using namespace bunsu::bench;

// Steers the running program from inside with an event filter on the application object and a
// chain of single-shot timers. The menu's first paint leads to a quiet wait, then the click that
// starts a drill; the drill window's paint leads to an idle measurement and then to ten answers;
// the score window's paint leads to the closing click. Each stage is opened by state the stage
// before has set, so a window that paints too early is not counted. The work is put off to the
// loop's next turn, so that it runs after the paint and not inside it.
template <class W>
W* top_level() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
  return nullptr;
}

void send_key(QWidget* to, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &release);
}

void type_number(QWidget* to, int value) {
  // A zero part is left blank, as nothing is typed for it. Otherwise the digits go one by one: 12
  // is sent as Key_1 and then Key_2.
  if (value == 0) return;
  for (QChar c : QString::number(value)) send_key(to, Qt::Key_0 + (c.unicode() - '0'), QString(c));
}

class Probe : public QObject {
 public:
  Probe() : QObject(qApp) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (event->type() == QEvent::Paint) {
      QWidget* window = widget->window();
      // Menu paints count only until the click. painted() is true only when no done() is waiting,
      // so a burst of paints in one turn queues a single timer.
      if (clicked_ == 0 && qobject_cast<bunsu::frmhyosi*>(window) && menu_paints_.painted())
        QTimer::singleShot(0, this, [this] { menu_paints_.done(); });
      if (!menu_seen_ && qobject_cast<bunsu::frmhyosi*>(window)) {
        menu_seen_ = true;
        QTimer::singleShot(0, this, [this] { menu_painted(); });
      } else if (!drill_seen_ && qobject_cast<bunsu::DrillWindow*>(window) && clicked_ > 0) {
        drill_seen_ = true;
        QTimer::singleShot(0, this, [this] { mark("drill_ms", static_cast<double>(monotonic_ns() - clicked_) / 1e6); drill_painted(); });
      } else if (!score_seen_ && qobject_cast<bunsu::frmtokuten*>(window) && pause_over_ > 0) {
        score_seen_ = true;
        QTimer::singleShot(0, this, [this] { mark("score_ms", static_cast<double>(monotonic_ns() - pause_over_) / 1e6); end_soon(); });
      }
    } else if (event->type() == QEvent::Hide && last_judged_ && pause_over_ == 0 &&
               widget->objectName() == QLatin1String("lblmaru")) {
      pause_over_ = monotonic_ns();  // the last pause ends: the drill hands over now
    }
    return false;
  }

 private:
  void menu_painted() {
    mark_now("menu_painted");
    mark("menu_cpu", cpu_seconds());  // steadier than the clock on a busy machine
    if (std::getenv("BENCH_LIBRARIES")) print_libraries();
    QTimer::singleShot(500, this, [this] {
      bunsu::frmhyosi* menu = top_level<bunsu::frmhyosi>();
      if (!menu) return fail("no menu");
      menu_paints_.mark_last();
      mark("settled_rss", rss_mib());
      if (menu_only()) return QCoreApplication::exit(0);
      // Taken right before the click, as drill_ms counts from here. A value above zero also lets
      // the filter accept the drill window's paint and stops the counting of menu paints.
      clicked_ = monotonic_ns();
      menu->Command1->click();
    });
  }

  // The shared libraries mapped by the menu's first paint, one a line
  // ("library NAME"), for what start-up loads before it needs.
  static void print_libraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return;
    QStringList seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
      const qsizetype slash = line.indexOf('/');
      if (slash < 0 || !line.contains(".so")) continue;
      const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
      // A library is usually mapped in several segments, each with a line of its own, so its name
      // is kept only once.
      if (!seen.contains(name)) seen << name;
    }
    for (const QString& name : seen) std::printf("library %s\n", qPrintable(name));
    std::fflush(stdout);
  }

  void drill_painted() {
    // Waits out the banner, then sits still while a problem waits.
    QTimer::singleShot(2000, this, [this] {
      drill_ = top_level<bunsu::DrillWindow>();
      if (!drill_ || !drill_->state().started()) return fail("the drill did not start");
      const double cpu = cpu_seconds();
      QTimer::singleShot(idle_ms, this, [this, cpu] {
        mark("idle_cpu_percent", 100.0 * (cpu_seconds() - cpu) / (idle_ms / 1000.0));
        answer_next();
      });
    });
  }

  // Types the three parts with a Shift key between them, and sends the Shift even when the part
  // before it was zero and typed nothing. It then comes back through wait_for until the tenth
  // answer is in.
  void answer_next() {
    if (!drill_) return fail("the drill went away");
    const bunsu::Answer a = drill_->answer();
    type_number(drill_, a.seisu);
    send_key(drill_, Qt::Key_Shift, {});
    type_number(drill_, a.bunbo);
    send_key(drill_, Qt::Key_Shift, {});
    type_number(drill_, a.bunsi);
    const int position = drill_->state().mondaino();
    // Positions count from 0, so 9 is the tenth problem. This must be set before the click,
    // because the filter takes the hiding of lblmaru for the end of the last pause only once it is
    // true.
    last_judged_ = position == 9;
    drill_->cmdtasikame->click();
    if (last_judged_) return;
    wait_for([this, position] { return drill_ && drill_->state().mondaino() != position && !drill_->pausing(); },
             [this] { answer_next(); });
  }

  void end_soon() {
    QTimer::singleShot(300, this, [] {
      if (auto* score = top_level<bunsu::frmtokuten>()) score->Command3->click();
    });
  }

  // Looks every 20 ms without blocking the loop, and has no time limit of its own. Both functions
  // are copied into the timer's lambda, so they outlive the call that passed them.
  void wait_for(std::function<bool()> done, std::function<void()> then) {
    if (done()) return then();
    QTimer::singleShot(20, this, [this, done, then] { wait_for(done, then); });
  }

  void fail(const char* why) {
    std::fprintf(stderr, "probe: %s\n", why);
    QCoreApplication::exit(3);
  }

  bool menu_seen_ = false, drill_seen_ = false, score_seen_ = false, last_judged_ = false;
  long long clicked_ = 0, pause_over_ = 0;
  PaintClock menu_paints_;
  QPointer<bunsu::DrillWindow> drill_;
};

// The probe makes itself a child of the application object, which deletes it.
void start_probe() { new Probe; }

}  // namespace

// Qt runs this function from the application object's constructor, so main needs no call to it.
Q_COREAPP_STARTUP_FUNCTION(start_probe)
