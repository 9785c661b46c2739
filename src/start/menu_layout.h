// The menu's boxes on its grid of 800 units across, in haiti order, with the
// design font size (0: the font is not scaled).
#pragma once

#include <array>

namespace bunsu {

enum class MenuControl { Label1, List1, Image1, Command1, picoto, opotoari, opotonasi };

struct MenuBox {
  MenuControl control;
  int width, height, left, top;
  double font;
};

inline constexpr std::array<MenuBox, 7> menu_layout{{
    {MenuControl::Label1, 700, 50, 50, 50, 40},
    {MenuControl::List1, 560, 330, 20, 120, 12},
    {MenuControl::Image1, 200, 150, 585, 250, 0},
    {MenuControl::Command1, 300, 50, 250, 480, 26},
    {MenuControl::picoto, 120, 70, 620, 120, 0},
    {MenuControl::opotoari, 100, 20, 10, 10, 16},  // inside picoto
    {MenuControl::opotonasi, 100, 20, 10, 40, 16},  // inside picoto
}};

// Pixels per design unit: the inner width over 800, kept in single precision.
inline float menu_factor(int inner_width) { return static_cast<float>(inner_width / 800.0); }

}  // namespace bunsu
