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
  // Waits for the reading, which is long over by the time the program ends.
  ~FontConfigWarmup();
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace bunsu
