// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

namespace bunsu {

UnitRandom clock_seeded_random() {
  const auto seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
  return [engine] {
    // 24 random bits make every float in [0, 1) a multiple of 2^-24, never 1.
    return static_cast<float>((*engine)() >> 8) * (1.0f / 16777216.0f);
  };
}

}  // namespace bunsu
