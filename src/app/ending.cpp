// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ending.h"

#include <cstdio>
#include <cstdlib>

#include "app/desktop_services.h"
#include "app/single_copy.h"

namespace bunsu {

// Gives up the lock and flushes both streams by hand, since _Exit runs no destructors and need not
// flush.
void leave_at_once(DesktopServices& services, SingleCopy& lock, int code) {
  services.stop_all();
  lock.release();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace bunsu
