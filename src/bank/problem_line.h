// Decoding one line of a problem file into what a drill window shows and
// judges; each field read as the number it begins with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/line_fields.h"

namespace bunsu {

struct Answer {
  std::int16_t seisu = 0;  // whole part
  std::int16_t bunbo = 0;  // denominator
  std::int16_t bunsi = 0;  // numerator
  bool operator==(const Answer&) const = default;
};

// A problem as a drill window shows it and as its judging and hints read it.
// Index k is the operand label lblmon(k):
// - two-term: whole part, denominator, numerator of the first operand, then
//   the same of the second (a whole-number second operand is in 5);
// - three-term: numerator, denominator of the first fraction, then of the
//   second and the third (the file writes each fraction denominator first).
struct Problem {
  std::array<std::string, 6> captions;  // as the labels show them: 07 as "7"
  std::array<std::int16_t, 6> mon{};    // the same as numbers
  // False where the caption is "0": nothing written there, so the two-term
  // window hides that label (and a bar whose denominator it is).
  std::array<bool, 6> written{};
  Answer answer;
  // Two-term: the cancelling factors (multiplication and division only).
  // Three-term: the codes of the two operators, 0 +, 1 -, 2 x, 3 /.
  std::int16_t hojo1 = 0;
  std::int16_t hojo2 = 0;
};

Problem decode_two_term(std::string_view line, int syurui);
Problem decode_three_term(std::string_view line);

// The layout the catalogue gives the type.
Problem decode_problem(std::string_view line, int syurui);

// The sign of an operator code, or an empty view for a code outside 0 to 3.
std::string_view operator_sign(int code);

}  // namespace bunsu
