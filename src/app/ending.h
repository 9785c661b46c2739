// Ending the program at once. The sounds are stopped and the single-copy
// lock is given up, then the process leaves as it stands: no window is
// closed one by one, no further event runs, and the audio system, whose
// threads may still be running, is never torn down (tearing it down while it
// ran once aborted inside its own main loop, and its teardown is what kept
// the process waiting after the window had gone).
#pragma once

namespace bunsu {

class DesktopServices;
class SingleCopy;

[[noreturn]] void leave_at_once(DesktopServices& services, SingleCopy& lock, int code = 0);

}  // namespace bunsu
