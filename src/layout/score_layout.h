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

// The two buttons the score window adds below the score, left of the three
// ways on: the review of the wrong answers and the practice of the mistake.
struct ScoreExtras {
  ScoreBox review{}, practice{};
};
ScoreExtras score_extras(const ScoreLayout& s);

// The review over the whole score window: a heading, one band for each
// wrong answer (its figures on a first line, the child's line beneath), and
// the button that closes it. Letter heights in pixels.
struct ReviewLayout {
  ScoreBox heading{}, close{};
  ScoreBox first_band{};  // the others follow it, each `band_step` lower
  float band_step = 0;
  float figures_px = 0;   // problem, written answer, right answer
  float advice_px = 0;    // the child's line
  float heading_px = 0;
  std::array<float, 3> column_left{};   // problem, written, right answer: from the band's left
  std::array<float, 3> column_width{};
};
ReviewLayout review_layout(float inner_width, float inner_height, int bands);

}  // namespace bunsu
