// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the number tools show: the divisors and common divisors of two
// numbers, the multiples and least common multiple of two numbers, and the
// multiples of the three denominators of a three-term problem. Each takes
// the texts as typed in the boxes (or the denominators' captions) and gives
// the finished lines; nothing here knows about windows.
//
// A text is read as the number it begins with (leading blanks skipped, 0
// when it does not begin with one) and rounded to a 16-bit integer, halves
// to the even neighbour. A three-character box can still hold a value past
// the 16-bit range through an exponent ("9e9", "4e4"); such a value is never
// worked on, so there is no overflow and no loop of billions. Every line that
// needs it says so instead: the offending text as typed (two joined by "と")
// followed by too_big_note, for example 「9e9は大きすぎてしらべられないよ」.
// "1e3" is 1000, which is in range, and is worked on like any other number.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr std::string_view too_big_note = "は大きすぎてしらべられないよ";

// Label2 and Label3 of the divisor finder.
struct DivisorLines {
  std::string first;
  std::string second;
  friend bool operator==(const DivisorLines&, const DivisorLines&) = default;
};

// The divisors of each number in the sign-space form: 「 12の約数は , 1, 2, 3, 4, 6, 12」.
// A number below 1 lists none.
DivisorLines yakusu_hyoji(std::string_view first, std::string_view second);

// The common divisors, after the two texts as typed, in the plain form:
// 「12と18の公約数は,1,2,3,6」. A second number of 0 is divided by every
// divisor of the first; a first number below 1 gives the header alone.
std::string koyakusu_hyoji(std::string_view first, std::string_view second);

// Label1, Label2 and Label3 of the multiple finder.
struct MultipleLines {
  std::string first;
  std::string second;
  std::string least;
  friend bool operator==(const MultipleLines&, const MultipleLines&) = default;
};

// The first ten multiples of each number after its text as typed, and the
// least common multiple: 「4の倍数は,4,8,…,40」, 「4と6の最小公倍数は、12」.
// The least common multiple is looked for among the first hundred multiples
// of each; not found there (or a 0 on either side, or the signs differing),
// it is written as 0. The window's two-character boxes keep every product
// within 16 bits; texts longer than that still get exact products.
MultipleLines baisu_hyoji(std::string_view first, std::string_view second);

// For each denominator caption: the number and its first nineteen multiples,
// all in the sign-space form: 「 2の倍数は, 2, 4, …, 38」.
std::array<std::string, 3> baisu3_hyoji(const std::array<std::string_view, 3>& denominators);

}  // namespace bunsu
