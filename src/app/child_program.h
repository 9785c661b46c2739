// SPDX-License-Identifier: GPL-3.0-or-later
// A child's program: one running copy, the menu, and once the menu is on
// screen the sounds, the learning record and the sender to the school's
// server. Runs the event loop to the end of the program.
#pragma once

#include "app/command_line.h"

namespace bunsu {

int run_child_program(const StartOptions& options);

}  // namespace bunsu
