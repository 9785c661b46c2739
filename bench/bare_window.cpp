// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks of the start-up benchmark: a bare Qt Widgets program that
// shows one label full screen, then a second window and a third as the
// program does (menu, drill, score), printing the same marks. With
// --content its first window is the content floor instead: the menu's own
// texts in the program's faces at the menu's places, painted by a program
// that does nothing else, so what the program spends beyond it is its own.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "bank/catalogue.h"
#include "base/fonts.h"
#include "base/numbers.h"
#include "layout/menu_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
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

// The menu's text in the program's own faces at the menu's own places, and
// nothing else: the heading and the entries in the bold serif, the buttons'
// captions in the bold gothic, the menu bar's in the sans the program makes
// its default. No layout, no list, no buttons: a window that paints text.
class ContentFloor : public QWidget {
 public:
  explicit ContentFloor(std::function<void()> painted) : painted_(std::move(painted)) {
    setWindowTitle(text("title"));
    setGeometry(QGuiApplication::primaryScreen()->geometry());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), colour(bunsu::colour_named(bunsu::window_colours::menu, "window.back")));
    // The menu bar: its one menu's caption in the application's font.
    const QFontMetrics bar(font());
    const int bar_height = bar.height() + 8;
    painter.setFont(font());
    painter.drawText(QRect(8, 0, width() - 8, bar_height), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("選ぶ(F)"));
    const bunsu::MenuPlacing placing = bunsu::menu_placing(width(), height() - bar_height);
    const float f = placing.bairitu;
    const auto box = [&](const bunsu::LayoutRow& row, QPoint origin) {
      return QRect(origin.x() + bunsu::scaled_px(f, row.left), origin.y() + bunsu::scaled_px(f, row.top),
                   bunsu::scaled_px(f, row.width), bunsu::scaled_px(f, row.height));
    };
    const auto face = [&](const bunsu::LayoutRow& row) {
      QFont font(QString::fromUtf8(bunsu::design_name(row.face).data(),
                                   static_cast<qsizetype>(bunsu::design_name(row.face).size())));
      font.setBold(row.bold);
      font.setPointSizeF(bunsu::scaled(f, row.points));
      return font;
    };
    const QPoint area(placing.left, bar_height);
    for (const bunsu::LayoutRow& row : bunsu::menu_layout) {
      const QRect at = box(row, area);
      if (row.name == "Label1") {
        painter.setFont(face(row));
        painter.setPen(colour(bunsu::colour_named(bunsu::window_colours::menu, "heading")));
        painter.drawText(at, Qt::AlignCenter, text("Label1"));
      } else if (row.name == "List1") {
        // The entries that show, one line each, as a list of uniform rows draws them.
        painter.fillRect(at, colour(bunsu::colour_named(bunsu::window_colours::menu, "list.back")));
        painter.setFont(face(row));
        painter.setPen(Qt::black);
        const int line = QFontMetrics(painter.font()).height();
        int top = at.top() + 2;
        for (const bunsu::Exercise& e : bunsu::catalogue) {
          if (top + line > at.bottom()) break;
          painter.drawText(QRect(at.left() + 4, top, at.width() - 8, line), Qt::AlignVCenter | Qt::AlignLeft,
                           QString::fromUtf8(e.menu_text.data(), static_cast<qsizetype>(e.menu_text.size())));
          top += line;
        }
      } else if (row.name == "Command1") {
        painter.setFont(face(row));
        painter.setPen(Qt::black);
        painter.drawText(at, Qt::AlignCenter, text("Command1"));
      } else if (row.name == "picoto") {
        for (const char* option : {"opotoari", "opotonasi"}) {
          const auto inside = std::find_if(bunsu::menu_layout.begin(), bunsu::menu_layout.end(),
                                           [&](const bunsu::LayoutRow& r) { return r.name == option; });
          painter.setFont(face(*inside));
          painter.drawText(box(*inside, at.topLeft()), Qt::AlignVCenter | Qt::AlignLeft, text(option));
        }
      }
    }
    painter.setFont(face(bunsu::record_button_row));
    painter.drawText(box(bunsu::record_button_row, area), Qt::AlignCenter, text("cmdkiroku"));
    if (painted_) QTimer::singleShot(0, this, std::exchange(painted_, {}));
  }

 private:
  static QColor colour(std::uint32_t bgr) {
    const bunsu::Rgb c = bunsu::rgb_of(bgr);
    return QColor(c.r, c.g, c.b);
  }
  static QString text(std::string_view name) {
    for (const bunsu::NamedText& t : bunsu::window_texts::menu)
      if (t.name == name) return QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
    return {};
  }

  std::function<void()> painted_;
};

// Every paint of the first window's widgets, until it goes.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* window, PaintClock& clock) : window_(window), clock_(clock) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == window_ && clock_.painted())
        QTimer::singleShot(0, this, [this] { clock_.done(); });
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
  // The faces as the program maps them, and its default font.
  const auto qstring = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
  for (const bunsu::FaceNames& f : bunsu::design_faces) {
    QStringList stand_ins;
    for (std::string_view name : f.stand_ins) stand_ins << qstring(name);
    QFont::insertSubstitutions(qstring(f.design), stand_ins);
  }
  QFont font = QApplication::font();
  QStringList families;
  for (std::string_view name : bunsu::system_stand_ins) families << qstring(name);
  font.setFamilies(families);
  QApplication::setFont(font);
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
      menu_paints.mark_last();
      mark("settled_rss", rss_mib());
      watch.reset();
      if (menu_only()) return QCoreApplication::exit(0);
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
  if (content)
    menu->showMaximized();  // as the program shows its menu
  else
    menu->show();
  const int code = QApplication::exec();
  delete menu;
  delete drill;
  delete score;
  return code;
}
