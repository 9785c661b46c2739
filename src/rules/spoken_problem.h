// SPDX-License-Identifier: GPL-3.0-or-later
// A problem as a Japanese screen reader should say it. On screen it is
// stacked numbers, which a screen reader would read one by one in widget
// order (7, 2, 7, 2, ＝, ＋); said aloud it is one phrase in the order a
// teacher reads it: 「7ぶんの2 たす 1と7ぶんの3」.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "bank/catalogue.h"
#include "bank/problem_line.h"

namespace bunsu {

// The word for an operator sign as shown ("＋" たす ...); the sign itself for
// anything else.
inline std::string spoken_sign(std::string_view sign) {
  constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"＋", "たす"}, {"－", "ひく"}, {"×", "かける"}, {"÷", "わる"}};
  for (const auto& [shown, said] : words)
    if (shown == sign) return std::string(said);
  return std::string(sign);
}

// One operand from its three captions; a part that is not written is not
// said, so a whole number is just its digits (a whole-number second operand
// stands where a numerator would).
inline std::string spoken_operand(const Problem& p, std::size_t whole, std::size_t denominator,
                                  std::size_t numerator) {
  const bool has_whole = whole < p.captions.size() && p.written[whole];
  const bool has_fraction = p.written[denominator] && p.written[numerator];
  std::string said;
  if (has_whole) said += p.captions[whole];
  if (has_whole && has_fraction) said += "と";
  if (has_fraction) said += p.captions[denominator] + "ぶんの" + p.captions[numerator];
  else if (!has_whole && p.written[numerator]) said = p.captions[numerator];
  if (said.empty()) said = "0";
  return said;
}

inline std::string spoken_problem(const Problem& p, int syurui) {
  const std::optional<Exercise> e = exercise(syurui);
  if (!e) return {};
  if (is_three_term(e->operation)) {
    // Numerator, denominator of each of the three fractions; no whole parts.
    constexpr std::size_t none = 6;
    return spoken_operand(p, none, 1, 0) + " " + spoken_sign(operator_sign(p.hojo1)) + " " +
           spoken_operand(p, none, 3, 2) + " " + spoken_sign(operator_sign(p.hojo2)) + " " +
           spoken_operand(p, none, 5, 4);
  }
  return spoken_operand(p, 0, 1, 2) + " " + spoken_sign(operation_sign(e->operation)) + " " + spoken_operand(p, 3, 4, 5);
}

}  // namespace bunsu
