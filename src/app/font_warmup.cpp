// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace bunsu {

// The configuration is the library's one global, made once whoever asks
// first; should the toolkit ask meanwhile, the library keeps one of the two
// and drops the other.
FontConfigWarmup::FontConfigWarmup() : thread_([] { FcInit(); }) {}

void FontConfigWarmup::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace bunsu
