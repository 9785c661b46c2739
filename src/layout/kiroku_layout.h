// SPDX-License-Identifier: GPL-3.0-or-later
// The record window's boxes on a grid of 800 x 600 units (width, height,
// left, top), with their fonts; the grid is scaled to fit the window and
// centred, as the other windows scale theirs.
#pragma once

#include <algorithm>
#include <array>

#include "base/layout_rows.h"

namespace bunsu {

inline constexpr std::array<LayoutRow, 11> kiroku_layout{{
    scaled_font("lblmidasi", 760, 40, 20, 8, 24, Face::gothic),
    scaled_font("lbljotai", 760, 40, 20, 50, 10, Face::pgothic, false),
    scaled_font("cmbsyurui", 460, 26, 20, 96, 11, Face::pgothic, false),
    scaled_font("chtten", 460, 232, 20, 124, 9, Face::pgothic, false),
    scaled_font("tblsyurui", 290, 260, 490, 96, 9, Face::pgothic, false),
    scaled_font("lbltumazuki", 300, 24, 20, 362, 14, Face::gothic),
    scaled_font("tbltumazuki", 760, 158, 20, 388, 9, Face::pgothic, false),
    scaled_font("lbltugi", 440, 40, 20, 552, 12, Face::pgothic),
    scaled_font("cmdcsv", 190, 40, 470, 552, 10, Face::pgothic),
    scaled_font("cmdtojiru", 110, 40, 670, 552, 16, Face::gothic),
    box("lblkara", 460, 232, 20, 124),  // in place of the plot while there is nothing to plot
}};

// Pixels per unit: the largest at which the whole grid fits.
inline float kiroku_factor(int width, int height) {
  return static_cast<float>(std::min(width / 800.0, height / 600.0));
}

}  // namespace bunsu
