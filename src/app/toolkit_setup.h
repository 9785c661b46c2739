// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of start-up before any window: what is answered on the terminal
// alone, and how the toolkit is set up for every window of the program.
#pragma once

#include <optional>

namespace bunsu {

// The answer to a command line that needs no window (help, the version, a
// line that cannot be read, setting up the school's server): the program's
// exit code, or nothing when the program goes on to its windows. Read before
// any window system is asked for, so --help answers without a display.
std::optional<int> answer_without_windows(int argc, char* argv[]);

// The program's names, its style, the faces standing in for the design's,
// the toolkit's Japanese texts and what a screen reader is told; once the
// application object exists, before the first window.
void set_up_toolkit();

// The program's icon on its windows and in the window list.
void set_window_icon();

}  // namespace bunsu
