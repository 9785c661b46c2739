// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks of the start-up benchmark: a bare Qt Widgets program that
// shows one label full screen, then a second window and a third as the
// program does (menu, drill, score), printing the same marks. With
// --content its first window is the content floor instead: the menu's own
// heading and 22 entries in the same bold CJK faces, painted by a program
// that does nothing else, so what the program spends beyond it is its own.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "bank/catalogue.h"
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

// The menu's text in the faces the program asks for (the design's names,
// through the same stand-ins), at the menu's sizes on a 1920-pixel screen.
class ContentFloor : public QWidget {
 public:
  explicit ContentFloor(std::function<void()> painted) : painted_(std::move(painted)) {
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    const double factor = width() / 800.0;
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("学習することを選んでね"), this);
    QFont mincho(QStringLiteral("ＭＳ 明朝"));
    mincho.setBold(true);
    mincho.setPointSizeF(40 * factor * 0.75);
    heading->setFont(mincho);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* list = new QListWidget(this);
    mincho.setPointSizeF(12 * factor * 0.75);
    list->setFont(mincho);
    list->setUniformItemSizes(true);
    for (const bunsu::Exercise& e : bunsu::catalogue)
      list->addItem(QString::fromUtf8(e.menu_text.data(), static_cast<qsizetype>(e.menu_text.size())));
    layout->addWidget(list);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (painted_) QTimer::singleShot(0, this, std::exchange(painted_, {}));
  }

 private:
  std::function<void()> painted_;
};

// Every paint of the first window's widgets, until it goes.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* window, PaintClock& clock) : window_(window), clock_(clock) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == window_) clock_.painted();
    return false;
  }

 private:
  QWidget* window_;
  PaintClock& clock_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool content = argc > 1 && std::strcmp(argv[1], "--content") == 0;
  QApplication application(argc, argv);
  for (auto [design, stand_ins] : {std::pair{"ＭＳ 明朝", QStringList{"Noto Serif CJK JP", "IPAMincho"}},
                                   std::pair{"ＭＳ ゴシック", QStringList{"Noto Sans Mono CJK JP", "IPAGothic"}}})
    QFont::insertSubstitutions(QString::fromUtf8(design), stand_ins);
  BareWindow* score = nullptr;
  BareWindow* drill = nullptr;
  QWidget* menu = nullptr;
  long long asked = 0;
  PaintClock menu_paints;
  std::unique_ptr<PaintWatch> watch;
  const auto menu_painted = [&] {
    mark_now("menu_painted");
    mark("menu_cpu", cpu_seconds());  // steadier than the clock on a busy machine
    QTimer::singleShot(500, [&] {
      menu_paints.mark_last("menu_complete");
      watch.reset();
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
  };
  if (content)
    menu = new ContentFloor(menu_painted);
  else
    menu = new BareWindow(QStringLiteral("学習することを選んでね"), menu_painted);
  watch = std::make_unique<PaintWatch>(menu, menu_paints);
  menu->show();
  const int code = QApplication::exec();
  delete menu;
  delete drill;
  delete score;
  return code;
}
