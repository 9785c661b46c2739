#include "bank/shuffle.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace bunsu {

UnitRandom clock_seeded_random() {
  const auto seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
  auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
  return [engine] {
    // 24 random bits make every float in [0, 1) a multiple of 2^-24, never 1.
    return static_cast<float>((*engine)() >> 8) * (1.0f / 16777216.0f);
  };
}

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
