// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace bunsu {

namespace {

// An event filter, owned by the window it watches, waits for the first paint event, then queues
// the callback on the event loop and deletes itself. If the window is destroyed first, the
// callback is dropped with it.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !fired_) {
      fired_ = true;
      watched->removeEventFilter(this);
      // Queued, so the painted picture reaches the screen first.
      QTimer::singleShot(0, this, [this] {
        then_();
        deleteLater();
      });
    }
    // False lets the paint event go on to the window.
    return false;
  }

 private:
  std::function<void()> then_;
  bool fired_ = false;
};

}  // namespace

void after_first_paint(QWidget* window, std::function<void()> then) {
  if (!window) return;
  window->installEventFilter(new FirstPaintWatch(window, std::move(then)));
}

}  // namespace bunsu
