// Judging the three answer slots against the problem's answer, and the advice
// for the three mistakes worth a word: not reduced, improper, a whole number.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "bank/problem_line.h"

namespace bunsu {

struct Advice {
  std::string text;
  std::string title;
};

struct Judgement {
  bool correct = false;
  std::optional<Advice> advice;  // wrong answers only, at most one
};

// written: whole part, denominator, numerator as written (empty reads 0).
// A denominator or numerator too large for 16 bits is simply wrong, with no
// advice worked out from it.
Judgement saiten(const std::array<std::string, 3>& written, const Answer& correct);

}  // namespace bunsu
