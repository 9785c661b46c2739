// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program at once. Silence is asked for, without waiting for it,
// and the single-copy lock is given up; then the process leaves as it
// stands: no window is closed one by one, no further event runs, and the
// sound thread is neither joined nor torn down. It may be stuck inside a
// hung sound server, and tearing the audio system down while its threads ran
// once aborted inside its own main loop; the process's end closes its
// stream all the same.
#pragma once

namespace bunsu {

class DesktopServices;
class SingleCopy;

[[noreturn]] void leave_at_once(DesktopServices& services, SingleCopy& lock, int code = 0);

}  // namespace bunsu
