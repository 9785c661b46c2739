// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/score_layout.h"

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

}  // namespace bunsu
