// SPDX-License-Identifier: GPL-3.0-or-later
// The record window's boxes on a grid of 800 x 600 units (width, height,
// left, top), with their fonts; the grid is scaled to fit the window's
// height and drawn out to its width, and centred on a window taller than 4:3.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/layout_rows.h"

namespace bunsu {

inline constexpr std::array<LayoutRow, 11> kiroku_layout{{
    scaled_font("lblmidasi", 760, 40, 20, 8, 24, Face::gothic),
    scaled_font("lbljotai", 760, 40, 20, 50, 10, Face::pgothic, false),
    scaled_font("cmbsyurui", 370, 26, 20, 96, 11, Face::pgothic, false),
    scaled_font("chtten", 370, 212, 20, 124, 9, Face::pgothic, false),
    scaled_font("tblsyurui", 380, 240, 400, 96, 9, Face::pgothic, false),
    scaled_font("lbltumazuki", 300, 22, 20, 340, 14, Face::gothic),
    scaled_font("tbltumazuki", 760, 186, 20, 362, 9, Face::pgothic, false),
    scaled_font("lbltugi", 440, 40, 20, 552, 12, Face::pgothic),
    scaled_font("cmdcsv", 190, 40, 470, 552, 10, Face::pgothic),
    scaled_font("cmdtojiru", 110, 40, 670, 552, 16, Face::gothic),
    box("lblkara", 370, 212, 20, 124),  // in place of the plot while there is nothing to plot
}};

// The shares of つまずき's width its columns take (the mistake, the count,
// the example, the child's line); each wraps rather than cuts its text.
inline constexpr std::array<int, 4> tumazuki_shares{24, 6, 32, 38};

// The plot: its points' size in units, and the most days drawn with the
// large points, each a marker of its own; beyond, the points are small.
inline constexpr double plot_point_units = 9;
inline constexpr double plot_small_point_units = 5;
inline constexpr int plot_labelled_days = 31;

// The plot's line, in pixels at every scale.
inline constexpr double plot_line_px = 2;

// A day's count written over its point, as a box in the plot's pixels.
struct LabelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  double centre() const { return (left + right) / 2; }
};

// Which of the counts, given in order across the plot (by their centres),
// are written: each that stands at least `gap` pixels clear of every count
// written before it. A count is only held against those written within a
// label's width of it, so the work follows the labels that fit, not the days.
std::vector<bool> labels_that_fit(const std::vector<LabelBox>& boxes, double gap);

// An answer as a person reads it: 「1 3/5」, an empty slot as 「□」, nothing
// written at all in words. The parts are as the slots hold them.
std::string written_answer_text(std::string_view whole, std::string_view den, std::string_view num);
// A mistake's example in つまずき: the problem, what was written, the right answer.
std::string mistake_example_text(std::string_view problem, std::string_view written, std::string_view correct);

// Pixels per unit: the largest at which the whole grid fits. Fonts and
// heights follow it.
inline float kiroku_factor(int width, int height) {
  return static_cast<float>(std::min(width / 800.0, height / 600.0));
}

// Pixels per unit across: the grid is drawn out to the window's whole width,
// so that on a wide screen the tables get the room and the names stand whole.
inline float kiroku_factor_across(int width, int height) {
  return std::max(kiroku_factor(width, height), static_cast<float>(width / 800.0));
}

}  // namespace bunsu
