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

// Pixels per design unit: the inner width over 800, kept in single precision.
inline float menu_factor(int inner_width) { return static_cast<float>(inner_width / 800.0); }

}  // namespace bunsu
