// SPDX-License-Identifier: GPL-3.0-or-later
// The three-term drill window on its grid of 600 units high: every control's
// box (width, height, left, top) with its font, and the five bars. The keypad
// and the tool bar are laid out as in the two-term window.
#pragma once

#include <array>

#include "base/layout_rows.h"

namespace bunsu::three_term {

// Two compile-time tables and a short name for one typeface; there is no logic here. Each row is
// tied to its control or bar by the name string alone, index and letter case included, as in
// "line1" beside "Line2". The fractions of the problem and of the hint take their numbers from the
// first table and the bar between them from the second, so moving a fraction means changing both.
inline constexpr auto pgothic = Face::pgothic;

// In the problem the even index stands above the odd one, lblmon(0) at top 110 over lblmon(1) at
// 210; in the hint it is the other way round, lblhinto(1) at 50 over lblhinto(0) at 130.
inline constexpr std::array<LayoutRow, 34> layout{{
    scaled_font("lblmondaisu", 200, 50, 10, 10, 36),
    box("pictool", 300, 74, 300, 10),
    scaled_font("lbltokuten", 150, 74, 625, 10, 36, pgothic),
    scaled_font("lblmon(0)", 80, 80, 30, 110, 48),
    scaled_font("lblmon(1)", 80, 80, 30, 210, 48),
    scaled_font("lblkeisan1", 80, 80, 120, 170, 48),
    scaled_font("lblmon(2)", 80, 80, 210, 110, 48),
    scaled_font("lblmon(3)", 80, 80, 210, 210, 48),
    scaled_font("lblkeisan2", 80, 80, 300, 170, 48, Face::system, false),
    scaled_font("lblmon(4)", 80, 80, 390, 110, 48),
    scaled_font("lblmon(5)", 80, 80, 390, 210, 48),
    scaled_font("lblha", 80, 80, 480, 170, 48),
    scaled_font("lblkotae(0)", 80, 80, 570, 160, 48),
    scaled_font("lblkotae(2)", 80, 80, 660, 110, 48),
    scaled_font("lblkotae(1)", 80, 80, 660, 210, 48),
    box("pickeisan", 155, 255, 50, 300),
    box("pichinto", 430, 250, 250, 300),
    box("imghinto2", 300, 200, 250, 300),
    scaled_font("lblmaru", 300, 200, 250, 300, 140),
    scaled_font("lblbatu", 300, 200, 250, 300, 160),
    scaled_font("lblhinto1", 350, 40, 230, 500, 14),
    scaled_font("lblhinto2", 400, 40, 230, 540, 12),
    box("pichajime", 400, 100, 200, 250),
    scaled_font("lblhinto(1)", 70, 70, 20, 50, 46),
    scaled_font("lblkakeru2", 70, 70, 100, 60, 36),
    scaled_font("lblhinto(3)", 70, 70, 180, 50, 46),
    scaled_font("lblkakeru4", 70, 70, 260, 60, 36, Face::system, false),
    scaled_font("lblhinto(5)", 70, 70, 340, 50, 46, pgothic),
    scaled_font("lblhinto(0)", 70, 70, 20, 130, 46),
    scaled_font("lblkakeru1", 70, 70, 100, 140, 36),
    scaled_font("lblhinto(2)", 70, 70, 180, 130, 46),
    scaled_font("lblkakeru3", 70, 70, 260, 140, 36, Face::system, false),
    scaled_font("lblhinto(4)", 70, 70, 340, 130, 46, pgothic),
    scaled_font("lblotoari", 400, 100, 0, 20, 30, Face::mincho),
}};

// Two ends as x, y, x, y. line1 lies at 200, midway between lblmon(0), which ends at 190, and
// lblmon(1), which begins at 210, and reaches 10 units past them on both sides.
inline constexpr std::array<LineRow, 5> lines{{
    {"line1", 20, 200, 120, 200},
    {"Line2", 200, 200, 300, 200},
    {"Line3", 380, 200, 480, 200},
    {"Line5", 650, 200, 750, 200},
    {"line4", 10, 125, 420, 125},
}};

}  // namespace bunsu::three_term
