#include "rules/score_layout.h"

#include <cmath>

namespace bunsu {

ScoreLayout score_layout(float w, float h) {
  ScoreLayout s;
  s.u = std::floor(h / 5.0f);
  s.a = std::floor(s.u / 5.0f);
  const float u = s.u;
  s.label1 = {0, 0, w, u};
  s.label2 = {2 * u, 2.2f * u, 2 * u, 2 * u};
  s.label3 = {4 * u, 3 * u, u, 3 * s.a};
  s.command1 = {w - 2 * u, 4 * u, 2 * u, 0.25f * u};
  s.command2 = {w - 2 * u, 4.3f * u, 2 * u, 0.25f * u};
  s.command3 = {s.command1.left, 4.6f * u, 2 * u, 0.25f * u};
  // The buttons divide by 569, the labels by 579.
  s.button_points = static_cast<int>(std::floor(14.0f * h / 569.0f));
  s.label1_points = static_cast<int>(std::floor(60.0f * h / 579.0f));
  s.label2_points = static_cast<int>(std::floor(120.0f * h / 579.0f));
  s.label3_points = static_cast<int>(std::floor(30.0f * h / 579.0f));
  return s;
}

}  // namespace bunsu
