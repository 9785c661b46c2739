// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/three_term_hint.h"

namespace bunsu {

std::array<std::string, 6> kakeru_hinto(const Problem& p) {
  constexpr int times = 2;
  const auto& c = p.captions;
  std::array<std::string, 6> h;
  // Captions come numerator first but the hint's pairs go bottom first, so even this upright
  // fraction swaps its two.
  h[0] = c[1];
  h[1] = c[0];
  const auto place = [&](std::size_t bottom, std::size_t numerator, std::size_t denominator, int code) {
    const bool upright = code == times;
    // With 3/4 as the second fraction, code 2 gives h[2] = 4 and h[3] = 3; another code gives 3
    // and 4.
    h[bottom] = c[upright ? denominator : numerator];
    h[bottom + 1] = c[upright ? numerator : denominator];
  };
  place(2, 2, 3, p.hojo1);
  place(4, 4, 5, p.hojo2);
  return h;
}

}  // namespace bunsu
