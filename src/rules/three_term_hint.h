// SPDX-License-Identifier: GPL-3.0-or-later
// The hint of the three-term multiplication and division: the whole
// expression as one product, every divided fraction turned upside down.
#pragma once

#include <array>
#include <string>

#include "base/domain.h"

namespace bunsu {

// The captions of lblhinto(0) to lblhinto(5): lblhinto(1), (3), (5) stand in
// the top row, lblhinto(0), (2), (4) in the bottom row. The first fraction
// always stands upright; the second and the third stand upright only after
// a "×" (code 2): every other code, "÷" and also a code that is no operator,
// turns the fraction upside down. Nothing is multiplied or reduced.
std::array<std::string, 6> kakeru_hinto(const Problem& problem);

}  // namespace bunsu
