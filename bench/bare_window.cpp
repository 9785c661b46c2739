// The yardstick of the start-up benchmark: a bare Qt Widgets program that
// shows one label full screen, then a second window and a third as the
// program does (menu, drill, score), printing the same marks.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <utility>

#include "marks.h"

namespace {

using namespace bunsu::bench;

// A full-screen window with one label; `painted` runs once it is first painted.
class BareWindow : public QLabel {
 public:
  BareWindow(const QString& text, std::function<void()> painted) : QLabel(text), painted_(std::move(painted)) {
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (painted_) QTimer::singleShot(0, this, std::exchange(painted_, {}));
  }

 private:
  std::function<void()> painted_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  BareWindow* score = nullptr;
  BareWindow* drill = nullptr;
  BareWindow* menu = nullptr;
  long long asked = 0;
  menu = new BareWindow(QStringLiteral("学習することを選んでね"), [&] {
    mark_now("menu_painted");
    QTimer::singleShot(500, [&] {
      asked = monotonic_ns();
      drill = new BareWindow(QStringLiteral("第1問"), [&] {
        mark("drill_ms", static_cast<double>(monotonic_ns() - asked) / 1e6);
        const double cpu = cpu_seconds();
        QTimer::singleShot(idle_ms, [&, cpu] {
          mark("idle_cpu_percent", 100.0 * (cpu_seconds() - cpu) / (idle_ms / 1000.0));
          asked = monotonic_ns();
          score = new BareWindow(QStringLiteral("100"), [&] {
            mark("score_ms", static_cast<double>(monotonic_ns() - asked) / 1e6);
            QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
          });
          score->show();
          drill->close();
        });
      });
      drill->show();
      menu->close();
    });
  });
  menu->show();
  const int code = QApplication::exec();
  delete menu;
  delete drill;
  delete score;
  return code;
}
