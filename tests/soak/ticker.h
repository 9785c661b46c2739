// SPDX-License-Identifier: GPL-3.0-or-later
// Calls a function on every turn of the event loop, and of any loop that
// the function itself starts: a timer does not fire again while its own
// timeout is still running, so each level of nesting has a timer of its own.
// A message box opened by one step is thus answered by the next steps.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace bunsu::soak {

class Ticker {
 public:
  explicit Ticker(std::function<void()> step) : step_(std::move(step)) {}

  void start() { timer(0)->start(); }
  // How many steps are running, one inside the other.
  int depth() const { return depth_; }

 private:
  QTimer* timer(std::size_t level) {
    while (timers_.size() <= level) {
      auto t = std::make_unique<QTimer>();
      t->setInterval(0);
      QObject::connect(t.get(), &QTimer::timeout, [this] { run(); });
      timers_.push_back(std::move(t));
    }
    return timers_[level].get();
  }
  void run() {
    const auto level = static_cast<std::size_t>(depth_++);
    QTimer* inner = timer(level + 1);
    inner->start();
    step_();
    inner->stop();
    --depth_;
  }

  std::function<void()> step_;
  std::vector<std::unique_ptr<QTimer>> timers_;
  int depth_ = 0;
};

}  // namespace bunsu::soak
