// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up benchmark's two subjects print, one line a mark, for the
// table maker that started them: "mark NAME VALUE".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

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

// Resident memory now, in MiB (0 where /proc cannot be read).
inline double rss_mib() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Set by the table maker when only the start-up is measured: the subjects
// leave once the menu is complete instead of walking on to the drill.
inline bool menu_only() {
  const char* v = std::getenv("BENCH_MENU_ONLY");
  return v && *v && *v != '0';
}

inline void mark(const char* name, double value) {
  std::printf("mark %s %.6f\n", name, value);
  std::fflush(stdout);
}

inline void mark_now(const char* name) { mark(name, static_cast<double>(monotonic_ns()) / 1e9); }

// The last time any widget of a window painted, for "visually complete":
// the menu's last drawing before the quiet in which the benchmark waits.
// That is when the drawing began (the first drawing's beginning is kept
// too); a window that draws everything in one
// paint has done none of it by then, so the end of the last drawing (the
// loop's next turn, once the picture is on its way to the screen) and the
// resident memory right then are kept too.
class PaintClock {
 public:
  // From the event filter, as a paint of one of the window's widgets begins;
  // true when the caller should call done() on the loop's next turn.
  bool painted() {
    last_ns_ = monotonic_ns();
    if (first_ns_ == 0) first_ns_ = last_ns_;
    return !std::exchange(pending_, true);
  }
  void done() {
    pending_ = false;
    done_ns_ = monotonic_ns();
    rss_ = rss_mib();
  }
  void mark_last() const {
    mark("menu_begun", static_cast<double>(first_ns_) / 1e9);
    mark("menu_complete", static_cast<double>(last_ns_) / 1e9);
    mark("menu_done", static_cast<double>(done_ns_) / 1e9);
    mark("menu_rss", rss_);
  }

 private:
  long long first_ns_ = 0;
  long long last_ns_ = 0;
  long long done_ns_ = 0;
  double rss_ = 0;
  bool pending_ = false;
};

// How long the subjects sit idle to measure the CPU a waiting window takes.
inline constexpr int idle_ms = 3000;

}  // namespace bunsu::bench
