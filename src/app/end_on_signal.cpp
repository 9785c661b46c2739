// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_on_signal.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace bunsu {

namespace {

// A signal handler is given nothing but the signal's number, so the one
// thing it needs, where to write, lies where it can reach it. It is set and
// cleared by the one EndOnSignal alive.
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it without a lock");
std::atomic<int> write_end{-1};

void on_ending_signal(int number) {
  const int saved = errno;
  if (const int fd = write_end.load(); fd >= 0) {
    const char byte = static_cast<char>(number);
    // Non-blocking: with the pipe full, one more byte says nothing new.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

EndOnSignal::EndOnSignal(std::function<void()> end) : end_(std::move(end)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  int expected = -1;
  if (!write_end.compare_exchange_strong(expected, pipe_[1])) {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignal::arrived);
  struct sigaction handling {};
  handling.sa_handler = on_ending_signal;
  sigemptyset(&handling.sa_mask);
  handling.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    ::sigaction(ending_signals[i], &handling, &previous_[i]);
    // A signal the starter chose to ignore (nohup, a shell's background
    // job) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) ::sigaction(ending_signals[i], &previous_[i], nullptr);
  }
}

EndOnSignal::~EndOnSignal() {
  if (!notifier_) return;
  for (std::size_t i = 0; i < ending_signals.size(); ++i)
    ::sigaction(ending_signals[i], &previous_[i], nullptr);
  write_end.store(-1);
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void EndOnSignal::arrived() {
  char bytes[16];
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
  if (end_) end_();
}

}  // namespace bunsu
