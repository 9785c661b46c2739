// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's order of problems: a random single cycle through the 20 rows.
#pragma once

#include <array>
#include <cstdint>

#include "base/domain.h"
#include "base/random.h"

namespace bunsu {

inline constexpr int bank_rows = 20;

using Order = std::array<std::int16_t, bank_rows>;

// Starts from the identity and, for i = 19 down to 1, swaps row i with row
// floor(r x i): j is always below i, so the result is one cycle with no row
// left in its own place.
Order mazeru(const UnitRandom& random);

}  // namespace bunsu
