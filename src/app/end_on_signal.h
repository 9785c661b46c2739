// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's word to end: SIGTERM (a logout, a shutdown, kill), SIGINT
// (Ctrl+C in the terminal it was started from) and SIGHUP (that terminal
// gone) end the program as its own end command does, so the lock and the
// record are left as after Ctrl+X instead of as after a crash. The handler
// only writes a byte into a pipe; the event loop reads it and ends the
// program from there, where anything may be called.
#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace bunsu {

inline constexpr std::array<int, 3> ending_signals{SIGTERM, SIGINT, SIGHUP};

class EndOnSignal : public QObject {
 public:
  // `end` runs on the event loop once one of the signals has come. While
  // this lives it owns those signals; the handling before it comes back when
  // it goes. Only one may live at a time: a second one listens to nothing.
  explicit EndOnSignal(std::function<void()> end);
  ~EndOnSignal() override;
  EndOnSignal(const EndOnSignal&) = delete;
  EndOnSignal& operator=(const EndOnSignal&) = delete;

  bool listening() const { return notifier_ != nullptr; }

 private:
  void arrived();

  std::function<void()> end_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::array<struct sigaction, ending_signals.size()> previous_{};
};

}  // namespace bunsu
