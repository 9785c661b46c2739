// Decoding one line of a problem file: eleven two-character fields, field n
// in columns 3n-2 and 3n-1, each read as the number it begins with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr int field_count = 11;

// Field n (1 to 11) of `line`; a field the line does not reach reads 0.
double field_value(std::string_view line, int n);

struct Answer {
  std::int16_t seisu = 0;  // whole part
  std::int16_t bunbo = 0;  // denominator
  std::int16_t bunsi = 0;  // numerator
};

// A two-term problem as the drill shows it. mon[0..5] are the captions of the
// operand labels: whole, denominator, numerator of the first operand, then the
// same of the second (for whole-number second operands the number is mon[5]).
struct TwoTermProblem {
  std::array<std::string, 6> mon;
  Answer answer;
  std::int16_t hojo1 = 0;  // cancelling factors, multiplication and division only
  std::int16_t hojo2 = 0;
};

TwoTermProblem decode_two_term(std::string_view line, int syurui);

// A three-term problem. mon[0..5] are the captions numerator 1, denominator 1,
// numerator 2, denominator 2, numerator 3, denominator 3 (the file writes each
// fraction denominator first).
struct ThreeTermProblem {
  std::array<std::string, 6> mon;
  Answer answer;
  std::int16_t hojo1 = 0;  // operator codes: 0 +, 1 -, 2 x, 3 /
  std::int16_t hojo2 = 0;
};

ThreeTermProblem decode_three_term(std::string_view line);

// The sign of an operator code, or an empty view for a code outside 0 to 3.
std::string_view operator_sign(int code);

}  // namespace bunsu
