// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/placing.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "base/layout_rows.h"
#include "base/numbers.h"
#include "base/qt_look.h"
#include "base/widgets.h"

namespace bunsu {

// Finds widgets by object name to give them boxes and fonts, and separately keeps a window inside
// its screen. place_rows and place_lines look up each row through named and pass over a row that
// finds no suitable widget. keep_on_screen attaches an event filter to the window; the filter
// reacts to showing, moving, resizing and state changes by queuing a check, and that check
// corrects the geometry.
QWidget* named(QWidget* root, std::string_view name) {
  const QString wanted = to_qstring(name);
  if (root->objectName() == wanted) return root;
  return root->findChild<QWidget*>(wanted);
}

namespace {

class KeepOnScreen : public QObject {
 public:
  explicit KeepOnScreen(QWidget* window) : QObject(window), window_(window) {}

 protected:
  // Returns false throughout, so the window still handles its own events.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || !window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Started by the first show only: earlier moves queue nothing, and hiding and showing
        // again opens no new watch.
        if (!since_.isValid()) since_.start();
        [[fallthrough]];
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        // Once the events of this change are through, the frame is known.
        if (since_.isValid() && since_.elapsed() < watch_ms) QTimer::singleShot(0, this, &KeepOnScreen::fit);
        break;
      default: break;
    }
    return false;
  }

 private:
  static constexpr int watch_ms = 3000;

  // Its own setGeometry can raise further move and resize events and so another call, which ends
  // at the contains test once the frame fits.
  void fit() {
    QWidget* w = window_;
    if (!w || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect frame = w->frameGeometry();
    if (free.contains(frame)) return;
    const QRect inner = w->geometry();
    // What the frame adds on each side; both rectangles count right and bottom the same way, so
    // the differences are exact.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QSize room(free.width() - margins.left() - margins.right(), free.height() - margins.top() - margins.bottom());
    if (w->minimumWidth() > room.width() || w->minimumHeight() > room.height()) {
      // It cannot be made small enough: the window manager gives it the whole free area.
      w->setWindowState(w->windowState() | Qt::WindowMaximized);
      return;
    }
    const QSize size(std::min(inner.width(), room.width()), std::min(inner.height(), room.height()));
    // QRect's right() is one less than the true edge, hence the + 1. With a free area 1920 wide
    // from 0 and a frame 800 wide, left is at most 1120. The size was cut to the room first, so
    // the upper bound is not below the lower, as std::clamp requires.
    const int left = std::clamp(frame.left(), free.left(), free.right() + 1 - (size.width() + margins.left() + margins.right()));
    const int top = std::clamp(frame.top(), free.top(), free.bottom() + 1 - (size.height() + margins.top() + margins.bottom()));
    // setGeometry takes the inner rectangle, so the margins are added back to the frame's corner.
    w->setGeometry(QRect(QPoint(left + margins.left(), top + margins.top()), size));
  }

  // Becomes null when the window is destroyed.
  QPointer<QWidget> window_;
  QElapsedTimer since_;
};

}  // namespace

void keep_on_screen(QWidget* window) {
  // Names a dynamic property that marks the window, so a second call adds no second filter.
  static constexpr char watched[] = "bunsu_kept_on_screen";
  if (!window || window->property(watched).toBool()) return;
  window->setProperty(watched, true);
  // The window is the filter's parent and deletes it.
  window->installEventFilter(new KeepOnScreen(window));
}

void place_rows(QWidget* root, std::span<const LayoutRow> rows, float bairitu) {
  for (const LayoutRow& row : rows) {
    QWidget* w = named(root, row.name);
    if (!w) continue;
    haiti(w, scaled_px(bairitu, row.width), scaled_px(bairitu, row.height), scaled_px(bairitu, row.left),
          scaled_px(bairitu, row.top));
    if (row.size == FontSize::none) continue;
    // At a factor of 1.5 a scaled 12 point font becomes 18 and a fixed one stays 12.
    const double points = row.size == FontSize::fixed ? row.points : scaled(bairitu, row.points);
    w->setFont(design_font(row.face, row.bold, points));
  }
}

void place_lines(QWidget* root, std::span<const LineRow> rows, float bairitu) {
  for (const LineRow& row : rows) {
    // The cast gives null both for a missing widget and for one that is not a Bar.
    if (auto* bar = qobject_cast<Bar*>(named(root, row.name))) {
      const BarBox b = bar_box(row, bairitu);
      bar->setGeometry(b.left, b.top, b.width, b.height);
    }
  }
}

}  // namespace bunsu
