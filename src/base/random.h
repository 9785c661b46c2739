// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's source of chance: uniform single-precision values in [0, 1).
#pragma once

#include <functional>

namespace bunsu {

using UnitRandom = std::function<float()>;

// A generator seeded from the system's random source and the clock; every
// call of this makes a fresh one.
UnitRandom clock_seeded_random();

}  // namespace bunsu
