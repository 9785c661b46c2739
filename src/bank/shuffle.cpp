// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/shuffle.h"

#include <cmath>
#include <utility>

namespace bunsu {

Order mazeru(const UnitRandom& random) {
  Order order{};
  for (int i = 0; i < bank_rows; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  for (int i = bank_rows - 1; i >= 1; --i) {
    float r = random();
    if (!(r >= 0.0f) || !(r < 1.0f)) r = 0.0f;  // a generator out of its range must not break the cycle
    const float product = r * static_cast<float>(i);
    int j = static_cast<int>(std::floor(product));
    if (j >= i) j = i - 1;  // r just below 1 can round up to i in single precision
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }
  return order;
}

}  // namespace bunsu
