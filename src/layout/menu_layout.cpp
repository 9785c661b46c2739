// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/menu_layout.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace bunsu {

int menu_foot(float bairitu) {
  // The rows inside picoto measure from picoto's corner; their feet lie well
  // above picoto's own, so taking every row's foot is safe.
  int foot = 0;
  for (const LayoutRow& row : menu_layout)
    foot = std::max(foot, scaled_px(bairitu, row.top) + scaled_px(bairitu, row.height));
  return foot;
}

int menu_foot_with_margin(float bairitu) { return menu_foot(bairitu) + scaled_px(bairitu, menu_foot_margin); }

MenuPlacing menu_placing(int inner_width, int inner_height) {
  const float by_width = menu_factor(inner_width);
  if (menu_foot(by_width) <= inner_height || inner_height <= 0) return {by_width, 0};
  int lowest_units = 0;
  for (const LayoutRow& row : menu_layout) lowest_units = std::max(lowest_units, row.top + row.height);
  lowest_units += menu_foot_margin;
  // Rounding the top, the height and the margin may each add half a pixel,
  // so the foot at height / lowest may stick out by one or two; three pixels
  // less always fits. Between the two, halve the gap down to single precision.
  float hi = static_cast<float>(static_cast<double>(inner_height) / lowest_units);
  float lo = static_cast<float>(std::max(0.0, inner_height - 3.0) / lowest_units);
  float f = hi;
  if (menu_foot_with_margin(hi) > inner_height) {
    for (int i = 0; i < 40; ++i) {
      const float mid = lo + (hi - lo) / 2;
      if (mid <= lo || mid >= hi) break;
      (menu_foot_with_margin(mid) <= inner_height ? lo : hi) = mid;
    }
    f = lo;
  }
  const int left = static_cast<int>(std::lround((inner_width - 800.0 * f) / 2));
  return {f, std::max(0, left)};
}

}  // namespace bunsu
