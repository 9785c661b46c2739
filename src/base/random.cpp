// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

namespace bunsu {

UnitRandom clock_seeded_random() {
  // The clock alone is not enough: where it ticks in milliseconds (a
  // browser), drills begun in the same tick would draw the same order. The
  // system's random source is mixed with it, in case that source is weak.
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::seed_seq seed{
      device(), device(), device(), device(), static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] {
    // 24 random bits make every float in [0, 1) a multiple of 2^-24, never 1.
    return static_cast<float>((*engine)() >> 8) * (1.0f / 16777216.0f);
  };
}

}  // namespace bunsu
