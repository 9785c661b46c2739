// SPDX-License-Identifier: GPL-3.0-or-later
// The two-term drill window on its grid of 600 units high: every control's
// box (width, height, left, top) with its font, and the four fraction bars.
// The keypad and the tool bar are laid out alike in both drill windows
// (layout/shared_layout.h).
#pragma once

#include <array>

#include "base/layout_rows.h"

namespace bunsu::two_term {

inline constexpr auto mincho = Face::mincho;

inline constexpr std::array<LayoutRow, 32> layout{{
    scaled_font("lblmondaisu", 200, 50, 10, 10, 36),
    scaled_font("lblmon(2)", 80, 80, 140, 110, 48),
    scaled_font("lblmon(0)", 80, 80, 50, 160, 48),
    scaled_font("lblmon(1)", 80, 80, 140, 210, 48),
    scaled_font("lblkeisan", 80, 80, 230, 170, 48),
    scaled_font("lblmon(5)", 80, 80, 410, 110, 48),
    scaled_font("lblmon(3)", 80, 80, 320, 160, 48),
    scaled_font("lblmon(4)", 80, 80, 410, 210, 48),
    scaled_font("lblha", 80, 80, 500, 170, 48),
    scaled_font("lblkotae(2)", 80, 80, 680, 110, 48),
    scaled_font("lblkotae(0)", 80, 80, 590, 160, 48),
    scaled_font("lblkotae(1)", 80, 80, 680, 210, 48),
    box("pictool", 300, 74, 300, 10),
    scaled_font("lblkoyakusu", 180, 25, 610, 10, 13.5),
    scaled_font("lblkobaisu", 180, 25, 610, 40, 13.5),
    box("pichajime", 400, 100, 200, 250),
    box("pickeisan", 155, 255, 50, 300),
    box("pichinto", 350, 250, 250, 300),
    box("imghinto2", 300, 200, 250, 300),
    scaled_font("lblmaru", 300, 200, 250, 300, 140),
    scaled_font("lblbatu", 300, 200, 250, 300, 160),
    box("pictokuten", 102, 254, 650, 300),
    scaled_font("lblhinto1", 350, 40, 230, 500, 14),
    scaled_font("lblhinto2", 400, 40, 230, 540, 12),
    scaled_font("lblten(0)", 100, 25, 0, 225, 12),
    scaled_font("lblhinto(0)", 70, 70, 50, 50, 46),
    scaled_font("lblkakeru1", 70, 70, 130, 50, 36),
    scaled_font("lblhinto(2)", 70, 70, 210, 50, 46),
    scaled_font("lblhinto(1)", 70, 70, 50, 130, 46),
    scaled_font("lblkakeru2", 70, 70, 130, 130, 36),
    scaled_font("lblhinto(3)", 70, 70, 210, 130, 46),
    scaled_font("lblotoari", 400, 100, 0, 20, 30, mincho),
}};

inline constexpr std::array<LineRow, 4> lines{{
    {"line1", 130, 200, 230, 200},
    {"Line2", 400, 200, 500, 200},
    {"Line3", 670, 200, 770, 200},
    {"line4", 50, 125, 280, 125},
}};

// The point marks 1 to 9 are made like mark 0 and stacked above it.
inline constexpr int mark_count = 10;
inline constexpr int mark_width = 100, mark_height = 25;
constexpr int mark_top(int i) { return 225 - 25 * i; }

}  // namespace bunsu::two_term
