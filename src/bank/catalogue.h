// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise catalogue: for each exercise type its menu text, its problem
// file, and what kind of problem it is. Every fact about a type is a column
// here; the drill windows, the hints and the problem-file check ask these
// columns instead of keeping lists of type numbers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/domain.h"

namespace bunsu {

namespace catalogue_columns {
using enum Operation;
using enum Denominators;
using enum HintFamily;
using enum StripLayout;
inline constexpr auto P = OperandKind::proper;
inline constexpr auto M = OperandKind::mixed;
inline constexpr auto MW = OperandKind::mixed_or_whole;
inline constexpr auto W = OperandKind::whole_number;
inline constexpr auto N = OperandKind::none;
inline constexpr auto r_any = Reducing::any;
inline constexpr auto r_never = Reducing::never;
inline constexpr auto r_always = Reducing::always;
inline constexpr auto a_any = AnswerClass::any;
inline constexpr auto a_proper = AnswerClass::below_one;
inline constexpr auto a_mixed = AnswerClass::whole_and_fraction;
inline constexpr auto a_fraction = AnswerClass::has_fraction;

// The last column is the least highest denominator the problem maker can
// work with (a test holds the maker to it).
// The types whose menu text says 約分あり keep a fraction part in every
// answer: a whole answer would leave nothing to reduce. A mixed number times
// or over a whole number is always a mixed number first: a whole one would
// leave no fraction in the problem at all.
inline constexpr std::array<Exercise, exercise_count> table{{
    {"１.たし算（真分数＋真分数、通分なし、答えは真分数、約分なし）", "mon1", add, P, P, same, r_never, a_proper, same_strips, three_strip, 9},
    {"２.たし算（帯分数＋帯分数、通分なし、答えは帯分数、約分なし）", "mon2", add, M, M, same, r_never, a_mixed, same_strips, carry, 9},
    {"３.たし算（帯分数＋帯分数、通分なし、答えは約分あり）", "mon3", add, M, M, same, r_always, a_fraction, same_strips, carry, 9},
    {"４.たし算（真分数＋真分数、通分あり、答えは約分なし）", "mon4", add, P, P, different, r_never, a_proper, different_strips, three_strip, 5},
    {"５.たし算（真分数＋真分数、通分あり、答えは約分あり）", "mon5", add, P, P, different, r_always, a_proper, different_strips, three_strip, 12},
    {"６.たし算（帯分数＋帯分数、通分あり、答えは約分あり）", "mon6", add, M, M, different, r_always, a_fraction, different_strips, carry, 10},
    {"７.ひき算（真分数－真分数、通分なし、答えは真分数、約分なし）", "mon7", sub, P, P, same, r_never, a_proper, same_strips, three_strip, 9},
    {"８.ひき算（帯分数－帯分数、通分なし、答えは約分なし）", "mon8", sub, MW, M, same, r_never, a_any, same_strips, borrow, 5},
    {"９.ひき算（帯分数－帯分数、通分なし、答えは約分あり）", "mon9", sub, MW, M, same, r_always, a_fraction, same_strips, borrow, 9},
    {"10.ひき算（真分数－真分数、通分あり、答えは約分なし）", "mon10", sub, P, P, different, r_never, a_proper, different_strips, three_strip, 5},
    {"11.ひき算（真分数－真分数、通分あり、答えは約分あり）", "mon11", sub, P, P, different, r_always, a_proper, different_strips, three_strip, 12},
    {"12.ひき算（帯分数－帯分数、通分あり、答えは約分あり）", "mon12", sub, MW, M, different, r_always, a_fraction, different_strips, borrow, 10},
    {"13.かけ算（真分数×整数）", "mon17", mul, P, W, any, r_any, a_any, product_form, none, 5},
    {"14.かけ算（帯分数×整数）", "mon22", mul, M, W, any, r_any, a_any, product_form, none, 5},
    {"15.かけ算（真分数×真分数）", "mon13", mul, P, P, any, r_any, a_any, product_form, none, 5},
    {"16.かけ算（帯分数×帯分数）", "mon14", mul, MW, M, any, r_any, a_any, product_form, none, 5},
    {"17.わり算（真分数÷整数）", "mon18", div, P, W, any, r_any, a_any, product_form, none, 5},
    {"18.わり算（帯分数÷整数）", "mon23", div, M, W, any, r_any, a_any, product_form, none, 5},
    {"19.わり算（真分数÷真分数）", "mon15", div, P, P, any, r_any, a_any, product_form, none, 5},
    {"20.わり算（帯分数÷帯分数）", "mon16", div, MW, M, any, r_any, a_any, product_form, none, 5},
    {"21.３口のたし算とひき算", "mon20", three_add_sub, N, N, any, r_any, a_any, multiples_window, none, 5},
    {"22.３口のかけ算とわり算", "mon21", three_mul_div, N, N, any, r_any, a_any, three_product, none, 5},
}};
}  // namespace catalogue_columns

inline constexpr const std::array<Exercise, exercise_count>& catalogue = catalogue_columns::table;

// The entry of a type, or nothing for a type outside 0 to 21.
constexpr std::optional<Exercise> exercise(int syurui) {
  if (syurui < 0 || syurui >= exercise_count) return std::nullopt;
  return catalogue[static_cast<std::size_t>(syurui)];
}

constexpr bool is_three_term(Operation op) { return op == Operation::three_add_sub || op == Operation::three_mul_div; }

// The drill window that runs a type.
constexpr Screen drill_screen(int syurui) {
  const auto e = exercise(syurui);
  return e && is_three_term(e->operation) ? Screen::three_term : Screen::two_term;
}

// The second operand is a whole number: fraction x n, fraction / n.
constexpr bool second_is_whole(int syurui) {
  const auto e = exercise(syurui);
  return e && e->second == OperandKind::whole_number;
}

// Every answer of the type is below one, so none has a whole part: the
// answer class says so, or a proper fraction is multiplied by a proper
// fraction or divided by a whole number.
constexpr bool answers_below_one(const Exercise& e) {
  if (e.answer == AnswerClass::below_one) return true;
  if (e.first != OperandKind::proper) return false;
  return (e.operation == Operation::mul && e.second == OperandKind::proper) ||
         (e.operation == Operation::div && e.second == OperandKind::whole_number);
}

// Multiplication and division: their lines carry cancelling factors.
constexpr bool has_cancelling(int syurui) {
  const auto e = exercise(syurui);
  return e && (e->operation == Operation::mul || e->operation == Operation::div);
}

// The two operator codes a three-term type's problems use: 0 + and 1 - for
// addition and subtraction, 2 x and 3 / for multiplication and division.
constexpr std::array<int, 2> operator_codes(Operation op) {
  return op == Operation::three_add_sub ? std::array<int, 2>{0, 1} : std::array<int, 2>{2, 3};
}

// The sign shown between the two terms of a two-term type; empty for the
// three-term types, whose signs come with each problem.
constexpr std::string_view operation_sign(Operation op) {
  switch (op) {
    case Operation::add: return "＋";
    case Operation::sub: return "－";
    case Operation::mul: return "×";
    case Operation::div: return "÷";
    case Operation::three_add_sub:
    case Operation::three_mul_div: break;
  }
  return {};
}

}  // namespace bunsu
