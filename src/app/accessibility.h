// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets beyond each control's own name: the drill and
// score windows as frames with their titles, the tool bar's commands once
// each, with their keys, and the labels that take the focus (the marks, the
// score) read by their names.
#pragma once

namespace bunsu {

// The program's name as a screen reader says it.
inline constexpr char spoken_program_name[] = "分数ドリル";

// Installs the accessibility interfaces of the program's own windows and
// controls; once, after the application object exists.
void install_accessibility();

}  // namespace bunsu
