// SPDX-License-Identifier: GPL-3.0-or-later
// Judging the three answer slots against the problem's answer, and the advice
// for the three mistakes worth a word: not reduced, improper, a whole number.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/domain.h"

namespace bunsu {

struct Advice {
  std::string text;
  std::string title;
};

// The judgement as a record files it: right, one of the three mistakes that
// get advice, or plainly wrong.
enum class Verdict { right, not_reduced, improper, whole_number, wrong };

struct Judgement {
  bool correct = false;
  Verdict verdict = Verdict::wrong;
  std::optional<Advice> advice;  // wrong answers only, at most one
};

// written: whole part, denominator, numerator as written (empty reads 0).
// A denominator or numerator too large for 16 bits is simply wrong, with no
// advice worked out from it. The improper and whole-number advice is given
// only for slots worth the right answer; any other improper fraction is
// plainly wrong. Not reduced is found as the drill always found
// it: the two ratios compared in single precision, not as exact fractions.
Judgement saiten(const std::array<std::string, 3>& written, const Answer& correct);

}  // namespace bunsu
