// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up benchmark's two subjects print, one line a mark, for the
// table maker that started them: "mark NAME VALUE".
#pragma once

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace bunsu::bench {

// The clock the table maker reads before it starts a subject.
inline long long monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline void mark(const char* name, double value) {
  std::printf("mark %s %.6f\n", name, value);
  std::fflush(stdout);
}

inline void mark_now(const char* name) { mark(name, static_cast<double>(monotonic_ns()) / 1e9); }

// The last time any widget of a window painted, for "visually complete":
// the menu's last drawing before the quiet in which the benchmark waits.
class PaintClock {
 public:
  void painted() { last_ns_ = monotonic_ns(); }
  void mark_last(const char* name) const { mark(name, static_cast<double>(last_ns_) / 1e9); }

 private:
  long long last_ns_ = 0;
};

// How long the subjects sit idle to measure the CPU a waiting window takes.
inline constexpr int idle_ms = 3000;

}  // namespace bunsu::bench
