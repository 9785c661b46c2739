// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/score_layout.h"

#include <algorithm>
#include <cmath>

namespace bunsu {

namespace {

// The boy is drawn 3.2 inches wide and 5.7 high.
constexpr float picture_aspect = 3.2f / 5.7f;

// The largest box of the picture's proportions that fits the room, centred
// in it.
ScoreBox fit_picture(const ScoreBox& room) {
  float width = room.width;
  float height = width / picture_aspect;
  if (height > room.height) {
    height = room.height;
    width = height * picture_aspect;
  }
  return {room.left + (room.width - width) / 2, room.top + (room.height - height) / 2, width, height};
}

}  // namespace

ScoreLayout score_layout(float inner_width, float h, float design_width) {
  ScoreLayout s;
  const float w = design_width > 0 && design_width < inner_width ? design_width : inner_width;
  s.left = std::floor((inner_width - w) / 2);
  s.u = std::floor(h / 5.0f);
  s.a = std::floor(s.u / 5.0f);
  const float u = s.u;
  const float x = s.left;
  s.label1 = {x, 0, w, u};
  s.label2 = {x + 2 * u, 2.2f * u, 2 * u, 2 * u};
  s.label3 = {x + 4 * u, 3 * u, u, 3 * s.a};
  s.command1 = {x + w - 2 * u, 4 * u, 2 * u, 0.25f * u};
  s.command2 = {x + w - 2 * u, 4.3f * u, 2 * u, 0.25f * u};
  s.command3 = {s.command1.left, 4.6f * u, 2 * u, 0.25f * u};
  // Between the heading and the bottom edge, a fifth of u clear of the score.
  s.picture = fit_picture({x, u, 2 * u - s.a, h - u});
  // The buttons divide by 569, the labels by 579.
  s.button_points = static_cast<int>(std::floor(14.0f * h / 569.0f));
  s.label1_points = static_cast<int>(std::floor(60.0f * h / 579.0f));
  s.label2_points = static_cast<int>(std::floor(120.0f * h / 579.0f));
  s.label3_points = static_cast<int>(std::floor(30.0f * h / 579.0f));
  return s;
}

ScoreExtras score_extras(const ScoreLayout& s) {
  // The row of the second way on, which stands clear of the score's box.
  const float u = s.u, top = s.command2.top, height = s.command2.height;
  const float practice_left = s.left + 1.8f * u;
  const float practice_right = s.command2.left - 0.1f * u;
  return {{s.left + 0.1f * u, top, 1.6f * u, height}, {practice_left, top, std::min(3.2f * u, practice_right - practice_left), height}};
}

ReviewLayout review_layout(float w, float h, int bands) {
  ReviewLayout r;
  const float margin = std::floor(0.015f * h);
  r.heading = {margin, margin, w - 2 * margin, std::floor(0.08f * h)};
  r.close = {w - margin - std::floor(0.3f * h), h - margin - std::floor(0.07f * h), std::floor(0.3f * h),
             std::floor(0.07f * h)};
  const float top = r.heading.top + r.heading.height + margin;
  const float room = r.close.top - margin - top;
  // Ten bands fill the room; fewer stand no taller than a seventh of it.
  r.band_step = std::floor(std::min(room / static_cast<float>(std::max(bands, 1)), room / 7.0f));
  r.first_band = {margin, top, w - 2 * margin, r.band_step - std::floor(0.1f * r.band_step)};
  r.figures_px = std::floor(0.42f * r.first_band.height);
  r.advice_px = std::floor(0.36f * r.first_band.height);
  r.heading_px = std::floor(0.6f * r.heading.height);
  const float bw = r.first_band.width;
  r.column_left = {0, 0.40f * bw, 0.70f * bw};
  r.column_width = {0.40f * bw, 0.30f * bw, 0.30f * bw};
  return r;
}

}  // namespace bunsu
