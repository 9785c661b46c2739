// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/tool_texts.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/numbers.h"

namespace bunsu {

namespace {

constexpr int multiples_listed = 10;
constexpr int denominator_multiples_listed = 19;
// How many multiples of each number the least-common-multiple search looks
// at: enough for any two numbers from 1 to 99.
constexpr int lcm_search_limit = 100;

std::optional<std::int16_t> read_number(std::string_view text) { return to_int16(leading_number(text)); }

// The line shown in place of one that needs a number too big to work on.
std::string too_big_line(const std::vector<std::string_view>& texts) {
  std::string line;
  for (std::string_view text : texts) {
    if (!line.empty()) line += "と";
    line += text;
  }
  return line + std::string(too_big_note);
}

// The too-big line naming whichever of the two texts could not be read.
std::string too_big_line(std::string_view first, std::optional<std::int16_t> a, std::string_view second,
                         std::optional<std::int16_t> b) {
  std::vector<std::string_view> texts;
  if (!a) texts.push_back(first);
  if (!b) texts.push_back(second);
  return too_big_line(texts);
}

std::string divisor_line(std::string_view text) {
  const auto n = read_number(text);
  if (!n) return too_big_line({text});
  std::string line = sign_space_text(*n) + "の約数は ";
  for (int i = 1; i <= *n; ++i)
    if (*n % i == 0) line += "," + sign_space_text(i);
  return line;
}

std::string multiples_line(std::string_view text, std::optional<std::int16_t> n) {
  if (!n) return too_big_line({text});
  std::string line = std::string(text) + "の倍数は";
  for (int i = 1; i <= multiples_listed; ++i) line += "," + plain_text(*n * i);
  return line;
}

// The first a x i, smallest i first, that equals some b x j and is not 0.
std::int32_t least_common_multiple(std::int32_t a, std::int32_t b) {
  for (std::int32_t i = 1; i <= lcm_search_limit; ++i)
    for (std::int32_t j = 1; j <= lcm_search_limit; ++j)
      if (a * i == b * j && a * i != 0) return a * i;
  return 0;
}

std::string denominator_line(std::string_view caption) {
  const auto bunbo = read_number(caption);
  if (!bunbo) return too_big_line({caption});
  std::string line = sign_space_text(*bunbo) + "の倍数は";
  for (int i = 1; i <= denominator_multiples_listed; ++i) line += "," + sign_space_text(*bunbo * i);
  return line;
}

}  // namespace

DivisorLines yakusu_hyoji(std::string_view first, std::string_view second) {
  return {divisor_line(first), divisor_line(second)};
}

std::string koyakusu_hyoji(std::string_view first, std::string_view second) {
  const auto a = read_number(first);
  const auto b = read_number(second);
  if (!a || !b) return too_big_line(first, a, second, b);
  std::string line = std::string(first) + "と" + std::string(second) + "の公約数は";
  for (int k = 1; k <= *a; ++k)
    if (*a % k == 0 && *b % k == 0) line += "," + plain_text(k);
  return line;
}

MultipleLines baisu_hyoji(std::string_view first, std::string_view second) {
  const auto a = read_number(first);
  const auto b = read_number(second);
  std::string least = a && b ? std::string(first) + "と" + std::string(second) + "の最小公倍数は、" +
                                   plain_text(least_common_multiple(*a, *b))
                             : too_big_line(first, a, second, b);
  return {multiples_line(first, a), multiples_line(second, b), std::move(least)};
}

std::array<std::string, 3> baisu3_hyoji(const std::array<std::string_view, 3>& denominators) {
  return {denominator_line(denominators[0]), denominator_line(denominators[1]), denominator_line(denominators[2])};
}

}  // namespace bunsu
