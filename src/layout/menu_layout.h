// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's boxes on its grid of 800 units across (width, height, left,
// top), with their fonts.
#pragma once

#include <array>

#include "base/layout_rows.h"

namespace bunsu {

inline constexpr std::array<LayoutRow, 7> menu_layout{{
    scaled_font("Label1", 700, 50, 50, 50, 40, Face::mincho),
    scaled_font("List1", 560, 330, 20, 120, 12, Face::mincho),
    box("Image1", 200, 150, 585, 250),
    scaled_font("Command1", 300, 50, 250, 480, 26),
    box("picoto", 120, 70, 620, 120),
    scaled_font("opotoari", 100, 20, 10, 10, 16),   // inside picoto
    scaled_font("opotonasi", 100, 20, 10, 40, 16),  // inside picoto
}};

// The button that opens the learning record: in the free corner right of
// the start button, no lower than it, so the menu's factor stays the same.
inline constexpr LayoutRow record_button_row = scaled_font("cmdkiroku", 150, 40, 610, 485, 16);
static_assert(record_button_row.top + record_button_row.height <= 480 + 50);
static_assert(record_button_row.left >= 250 + 300 && record_button_row.left + record_button_row.width <= 800);
static_assert(record_button_row.top >= 250 + 150);  // below Image1

// The browser's 先生用 button: above the record button, in its size and face,
// between it and Image1.
inline constexpr LayoutRow teacher_button_row = scaled_font("cmdsensei", 150, 40, 610, 425, 16);
static_assert(teacher_button_row.top >= 250 + 150 && teacher_button_row.top + teacher_button_row.height <= record_button_row.top);

// The browser's closing screen, on the menu's grid and background: the
// closing word in the heading's face, the way back in the start button's.
inline constexpr std::array<LayoutRow, 2> goodbye_layout{{
    scaled_font("goodbye", 700, 100, 50, 200, 60, Face::mincho),
    scaled_font("again", 300, 50, 250, 340, 16),
}};

// Pixels per design unit: the inner width over 800, kept in single precision.
inline float menu_factor(int inner_width) { return static_cast<float>(inner_width / 800.0); }

// The ground kept below the lowest control, in units, when the menu is
// fitted to the height: the start button's border never sits on the
// window's edge.
inline constexpr int menu_foot_margin = 20;

// The factor and the left margin the menu is laid out with. The width factor
// whenever every control fits inside the inner area, so every 4:3 screen keeps
// it; on a screen much wider than 4:3 the start button would fall below the
// window, so there the factor is the largest at which the lowest control and
// the ground below it still fit, and the 800 units are centred across.
struct MenuPlacing {
  float bairitu;
  int left;  // pixels added to the left of every control on the window
};

MenuPlacing menu_placing(int inner_width, int inner_height);

// The lowest pixel row a control of the menu reaches at `bairitu`.
int menu_foot(float bairitu);

// That row and the margin below it.
int menu_foot_with_margin(float bairitu);

}  // namespace bunsu
