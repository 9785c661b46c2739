// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of a window's layout table: a control by its design name (also the
// widget's objectName), its box in design units (width, height, left, top), and its font.
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/fonts.h"
#include "base/numbers.h"

namespace bunsu {

enum class FontSize { none, scaled, fixed };

struct LayoutRow {
  std::string_view name;
  int width, height, left, top;
  double points = 0;  // design points
  FontSize size = FontSize::none;
  Face face = Face::gothic;
  bool bold = true;
};

// Shorthands for the tables: a box alone, a box with a scaled font, a box
// whose font keeps its design size at every scale.
constexpr LayoutRow box(std::string_view name, int width, int height, int left, int top) {
  return {name, width, height, left, top};
}
constexpr LayoutRow scaled_font(std::string_view name, int width, int height, int left, int top, double points,
                                Face face = Face::gothic, bool bold = true) {
  return {name, width, height, left, top, points, FontSize::scaled, face, bold};
}
constexpr LayoutRow fixed_font(std::string_view name, int width, int height, int left, int top, double points,
                               Face face = Face::gothic, bool bold = true) {
  return {name, width, height, left, top, points, FontSize::fixed, face, bold};
}

// A fraction bar from (x1, y) to (x2, y) in design units.
struct LineRow {
  std::string_view name;
  int x1, y1, x2, y2;
};

// The fraction bars (LineRow) are this many pixels thick at every scale.
inline constexpr int bar_thickness = 3;

// Where a fraction bar stands at `bairitu`, in window pixels: its line's span
// across, bar_thickness rows centred on the line.
struct BarBox {
  int left, top, width, height;
};

inline BarBox bar_box(const LineRow& row, float bairitu) {
  const double x1 = scaled(bairitu, row.x1), x2 = scaled(bairitu, row.x2), y = scaled(bairitu, row.y1);
  const int left = static_cast<int>(std::lround(std::min(x1, x2)));
  const int right = static_cast<int>(std::lround(std::max(x1, x2)));
  const int top = static_cast<int>(std::lround(y - bar_thickness / 2.0));
  return {left, top, std::max(1, right - left), bar_thickness};
}

}  // namespace bunsu
