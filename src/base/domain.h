// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's own words, shared by every floor above the ground: an exercise
// type and its columns, a problem and its answer, how long a drill is, and
// which window runs what. Plain data only, so that judging, the hints and
// the drill's state include this and not the file decoder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr int drill_length = 10;

// The times of a drill: the start banner, the pause after a judgement, and
// the blink of the active answer slot.
inline constexpr int drill_banner_ms = 1500;
inline constexpr int drill_pause_ms = 1000;
inline constexpr int drill_blink_ms = 200;

// The main windows; which drill window runs a type is a column of the
// catalogue, drill_screen().
enum class Screen { menu, two_term, three_term, score };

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

// One wrong answer of a drill as the score window lists it for the child.
struct ReviewLine {
  std::string problem;  // "3 1/5 － 1 3/5"
  std::string written;  // "1 8/5"
  std::string answer;   // "1 3/5"
  std::string advice;   // the mistake's line for the child
};

enum class Operation { add, sub, mul, div, three_add_sub, three_mul_div };

// The kind an operand is. `mixed_or_whole`: a mixed number, or now and then a
// plain whole number (3 - 1 2/5, 2 x 1 1/3); `whole_number`: the second
// operand written as one number in field 6, at least 2.
enum class OperandKind { none, proper, mixed, mixed_or_whole, whole_number };

// Whether the two denominators are the same (通分なし), differ (通分あり), or
// either (multiplication and division).
enum class Denominators { any, same, different };

// Whether the raw result over the common denominator needs reducing.
enum class Reducing { any, never, always };

// What the answer must be besides positive and exact.
enum class AnswerClass { any, below_one, whole_and_fraction, has_fraction };

// What the first hint shows: fraction strips on the operands' own
// denominator or on the answer's, the product form of a two-term problem, the
// multiples window, or the three-column product form.
enum class HintFamily { same_strips, different_strips, product_form, multiples_window, three_product };

// Where the strips of a strip hint stand.
enum class StripLayout { none, three_strip, carry, borrow };

struct Exercise {
  std::string_view menu_text;
  std::string_view file;
  Operation operation;
  OperandKind first;
  OperandKind second;
  Denominators denominators;
  Reducing reducing;
  AnswerClass answer;
  HintFamily hint;
  StripLayout strips;
  // The smallest highest denominator the problem maker can make a file of
  // 20 different problems with, whatever the seed: fewer denominators leave
  // too few problems of the type.
  int least_max_denominator;
};

inline constexpr int exercise_count = 22;

}  // namespace bunsu
