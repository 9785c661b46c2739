// SPDX-License-Identifier: GPL-3.0-or-later
// A wrong answer as the child looks back at it after the drill: the problem,
// what was written, the right answer, and the one line the mistake's pattern
// has for the child.
#pragma once

#include <array>
#include <string>

#include "base/domain.h"
#include "base/fraction.h"

namespace bunsu {

// A mixed number as the review writes it: "1 3/5", "3/5", "2"; an empty slot
// shows as □, so that 3 over nothing reads "3/□".
std::string mixed_words(const std::string& whole, const std::string& den, const std::string& num);

// A right answer as every list of answers writes it: "1 3/5", "3/5", "2",
// "0"; a whole part of 0 beside a fraction is left out.
std::string answer_words(const Mixed& answer);

ReviewLine review_line(int syurui, const Problem& problem, const std::array<std::string, 3>& written);

}  // namespace bunsu
