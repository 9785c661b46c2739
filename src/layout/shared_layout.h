// SPDX-License-Identifier: GPL-3.0-or-later
// What both drill windows lay out alike on their grid of 600 units high: the
// keypad with its keys and the tool bar with its pictures and captions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/layout_rows.h"
#include "base/numbers.h"

namespace bunsu {

inline constexpr std::array<LayoutRow, 23> drill_shared_layout{{
    scaled_font("cmd1(7)", 50, 50, 0, 0, 14),
    scaled_font("cmd1(8)", 50, 50, 50, 0, 14),
    scaled_font("cmd1(9)", 50, 50, 100, 0, 14),
    scaled_font("cmd1(4)", 50, 50, 0, 50, 14),
    scaled_font("cmd1(5)", 50, 50, 50, 50, 14),
    scaled_font("cmd1(6)", 50, 50, 100, 50, 14),
    scaled_font("cmd1(1)", 50, 50, 0, 100, 14),
    scaled_font("cmd1(2)", 50, 50, 50, 100, 14),
    scaled_font("cmd1(3)", 50, 50, 100, 100, 14),
    scaled_font("cmd1(0)", 50, 50, 0, 150, 14),
    scaled_font("cmdnaosi", 50, 50, 50, 150, 12),
    // "→" keeps its design size at every scale.
    fixed_font("cmdtugi", 50, 50, 100, 150, 12),
    scaled_font("cmdtasikame", 150, 50, 0, 200, 12),
    box("imghinto", 48, 48, 0, 0),
    box("imghinto1", 48, 48, 50, 0),
    box("imgmoitido", 48, 48, 100, 0),
    box("imgmodoru", 48, 48, 150, 0),
    box("imgend", 48, 48, 200, 0),
    scaled_font("la2(0)", 48, 24, 0, 48, 8, Face::mincho, false),
    scaled_font("la2(1)", 48, 24, 50, 48, 8, Face::mincho, false),
    scaled_font("la2(2)", 48, 24, 100, 48, 8, Face::mincho, false),
    scaled_font("la2(3)", 48, 24, 150, 48, 8, Face::mincho, false),
    scaled_font("la2(4)", 48, 24, 200, 48, 8),
}};

// The drill windows' boxes drawn with a one-pixel frame over their fill, by
// design name; a row of boxes ("lblkotae(0)", ...) by the name before its index.
inline constexpr std::array<std::string_view, 10> drill_framed{
    "lblmondaisu", "lblmaru", "lblbatu", "lblkotae", "lblkoyakusu", "lblkobaisu", "lblten", "lbltokuten",
    "pichajime", "pichinto"};

constexpr bool framed_box(std::string_view name) {
  for (std::string_view n : drill_framed)
    if (n == name) return true;
  return false;
}

}  // namespace bunsu
