// SPDX-License-Identifier: GPL-3.0-or-later
// The score window lays itself out in fifths of its inner height.
#pragma once

#include <array>

namespace bunsu {

struct ScoreBox {
  float left, top, width, height;
};

struct ScoreLayout {
  float left = 0;  // where the design begins: on a screen wider than it, centred
  float u = 0;  // a fifth of the height, rounded down
  float a = 0;  // a fifth of u, rounded down
  ScoreBox label1{}, label2{}, label3{}, command1{}, command2{}, command3{};
  // The boy, in his own proportions: below the heading and left of the
  // score, so that the digits never stand on him.
  ScoreBox picture{};
  int button_points = 0;
  int label1_points = 0;
  int label2_points = 0;
  int label3_points = 0;
};

// `design_width`: the width the design is drawn for (4:3 of the screen's
// height); on a wider window it stands centred, on a narrower one it takes
// the window's width. 0: the window's width.
ScoreLayout score_layout(float inner_width, float inner_height, float design_width = 0);

}  // namespace bunsu
