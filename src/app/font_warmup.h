// SPDX-License-Identifier: GPL-3.0-or-later
// The system's font configuration, read on a thread of its own while the
// application object connects to the display and the session bus (most of
// that time it waits for answers). The first font the menu asks for then
// finds the configuration read, instead of reading it on the way to the
// menu's first picture.
#pragma once

#include <thread>

namespace bunsu {

class FontConfigWarmup {
 public:
  FontConfigWarmup();
  // Waits for the reading. Called before the first window: a font asked for
  // while the reading still runs would read the configuration a second time
  // beside it (the library keeps one and drops the other), which on a busy
  // machine costs more than the wait.
  void wait();
  ~FontConfigWarmup() { wait(); }
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace bunsu
