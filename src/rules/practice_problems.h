// SPDX-License-Identifier: GPL-3.0-or-later
// Problems made for practising one mistake: fresh lines from the problem
// maker, only those on which the mistake can happen (a straight-across
// answer needs unlike denominators where the type has them, a borrowing
// mistake a subtraction that borrows, "not reduced" an answer that reduces).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/domain.h"
#include "rules/mistake_patterns.h"

namespace bunsu {

// Whether `mistake` can be made on this problem of type `syurui`.
bool gives_the_chance(Mistake mistake, int syurui, const Problem& problem);

// The mistakes worth a drill of their own: every named pattern but the
// small slip and the unexplained.
bool can_be_practised(Mistake mistake);

// A file's worth of lines (the rows a drill draws its ten from) for type
// `syurui`, every one giving `mistake` its chance, drawn from `seed`.
// An empty list, with the reason in `error`, when the maker gives too few.
struct PracticeLines {
  std::vector<std::string> lines;
  std::string error;
};
PracticeLines practice_lines(int syurui, Mistake mistake, std::uint64_t seed);

}  // namespace bunsu
