// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mistake_patterns.h"

#include <algorithm>

#include "bank/catalogue.h"

namespace bunsu {

namespace {

// Slots hold a few digits; anything longer is not counted with, so no
// product of the tests below can overflow.
constexpr std::int64_t slot_limit = 999'999;

std::optional<std::int64_t> read_slot(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > slot_limit) return std::nullopt;
  }
  return value;
}

// Everything a pattern looks at, worked out once.
struct Facts {
  Operation op;
  Operands in;
  Fraction correct;
  Mixed correct_slots;  // as the file gives the answer
  Written w;
  std::optional<Fraction> value;  // what the written slots are worth
};

std::optional<Facts> facts_of(const MistakeCase& c) {
  const auto e = exercise(c.syurui);
  const auto in = operands_of(c.syurui, c.problem);
  if (!e || !in) return std::nullopt;
  const Answer& a = c.problem.answer;
  const auto correct = Fraction::of_mixed(a.seisu, a.bunbo, a.bunsi);
  if (!correct) return std::nullopt;
  return Facts{e->operation, *in, *correct, Mixed{a.seisu, a.bunbo, a.bunsi}, c.written,
               Fraction::of_mixed(c.written.whole, c.written.den, c.written.num)};
}

bool same_value(const Facts& f) { return f.value && *f.value == f.correct; }

bool fits_not_reduced(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f || !same_value(*f) || f->w.den == 0 || f->w.num >= f->w.den) return false;
  return std::gcd(f->w.den, f->w.num) > 1;
}

bool fits_improper(const MistakeCase& c) {
  const auto f = facts_of(c);
  return f && same_value(*f) && f->w.den != 0 && f->w.num >= f->w.den;
}

bool is_add_sub(Operation op) { return op == Operation::add || op == Operation::sub || op == Operation::three_add_sub; }

// The signs between the terms: +1 or -1 for each term after the first.
std::array<int, 3> signs_of(const Facts& f, const Problem& p) {
  if (f.op == Operation::sub) return {1, -1, 0};
  if (f.op == Operation::three_add_sub) return {1, p.hojo1 == 1 ? -1 : 1, p.hojo2 == 1 ? -1 : 1};
  return {1, 1, 1};
}

bool fits_straight_across(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f || !is_add_sub(f->op) || !f->value) return false;
  const auto s = signs_of(*f, c.problem);
  std::int64_t whole = 0, num = 0, den = 0;
  for (int i = 0; i < f->in.count; ++i) {
    const Mixed& m = f->in.as_written[static_cast<std::size_t>(i)];
    whole += s[static_cast<std::size_t>(i)] * m.whole;
    num += s[static_cast<std::size_t>(i)] * m.num;
    den += s[static_cast<std::size_t>(i)] * m.den;
  }
  // Same denominators added are the one straight-across answer a child
  // writes that could also be right; different ones subtracted may leave
  // nothing to divide by.
  if (den <= 0 || num < 0) return false;
  const auto across = Fraction::of_mixed(whole, den, num);
  return across && *across == *f->value && *across != f->correct;
}

bool fits_common_denominator(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f || (f->op != Operation::add && f->op != Operation::sub) || f->w.den == 0) return false;
  const Mixed& a = f->in.as_written[0];
  const Mixed& b = f->in.as_written[1];
  if (a.den == 0 || b.den == 0 || a.den == b.den) return false;
  const std::int64_t d = f->w.den;
  if (d % a.den != 0 || d % b.den != 0) return false;
  // Over a common denominator, the numerators left as they were, or only one
  // of them made to match; the whole part is not looked at.
  const int s = f->op == Operation::sub ? -1 : 1;
  const std::int64_t ka = d / a.den, kb = d / b.den;
  const std::array<std::int64_t, 3> slips{a.num + s * b.num, a.num * ka + s * b.num, a.num + s * b.num * kb};
  const std::int64_t right_num = a.num * ka + s * b.num * kb;
  return std::any_of(slips.begin(), slips.end(), [&](std::int64_t n) {
    return n != right_num && (f->w.num == n || (n < 0 && f->w.num == -n));
  });
}

bool fits_wrong_flip(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f || f->op != Operation::div || !f->value) return false;
  const Fraction a = f->in.value[0], b = f->in.value[1];
  if (!a.positive() || !b.positive()) return false;
  // Multiplied as it stands, the first turned over instead of the second, or both.
  const std::array<Fraction, 3> slips{a * b, a.reciprocal() * b, a.reciprocal() * b.reciprocal()};
  return std::any_of(slips.begin(), slips.end(),
                     [&](Fraction s) { return s != f->correct && s == *f->value; });
}

bool fits_reciprocal(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f || !f->value || !f->correct.positive() || !f->value->positive()) return false;
  return f->correct != Fraction(1) && f->value->reciprocal() == f->correct;
}

bool fits_whole_slip(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f) return false;
  const Mixed& r = f->correct_slots;
  if (f->w.den != r.den || f->w.num != r.num || r.den == 0) return false;
  const std::int64_t off = f->w.whole - r.whole;
  return off != 0 && (f->w.whole == 0 || off == 1 || off == -1);
}

bool fits_one_slot(const MistakeCase& c) {
  const auto f = facts_of(c);
  if (!f) return false;
  const Mixed& r = f->correct_slots;
  const int differ = (f->w.whole != r.whole) + (f->w.den != r.den) + (f->w.num != r.num);
  return differ == 1;
}

bool fits_anything(const MistakeCase&) { return true; }

constexpr MistakePattern right_row{Mistake::none, "none", "正かい", "よくできました。", nullptr};
constexpr MistakePattern blank_row{Mistake::blank, "blank", "答えを書かなかった", "こたえを書いてから「たしかめる」をおそう。",
                                   nullptr};

}  // namespace

const std::array<MistakePattern, 9> mistake_patterns{{
    {Mistake::not_reduced, "not_reduced", "約分をわすれた", "答えはあっているよ。分母と分子を同じ数でわって、約分しよう。",
     fits_not_reduced},
    {Mistake::improper, "improper", "仮分数のまま", "答えはあっているよ。仮分数は帯分数か整数になおそう。", fits_improper},
    {Mistake::straight_across, "straight_across", "分母どうしもたした（ひいた）",
     "分母はたしたりひいたりしないよ。分母をそろえて、分子だけを計算しよう。", fits_straight_across},
    {Mistake::common_denominator, "common_denominator", "通分のまちがい",
     "分母をそろえたら、分子にも同じ数をかけよう。", fits_common_denominator},
    {Mistake::wrong_flip, "wrong_flip", "わり算で逆数にする分数のまちがい",
     "わり算は、わる数（うしろの数）をひっくりかえしてかけよう。", fits_wrong_flip},
    {Mistake::reciprocal, "reciprocal", "分母と分子が逆", "分母と分子が入れかわっているよ。下が分母、上が分子だよ。",
     fits_reciprocal},
    {Mistake::whole_slip, "whole_slip", "整数の部分のまちがい（くり上がり・くり下がり）",
     "分数の部分はあっているよ。くり上がりやくり下がりを見なおそう。", fits_whole_slip},
    {Mistake::one_slot, "one_slot", "計算の小さなミス", "おしい！　一つのところだけちがうよ。計算を見なおそう。",
     fits_one_slot},
    {Mistake::other, "other", "そのほかのまちがい", "もういちど、ゆっくり計算してみよう。", fits_anything},
}};

std::optional<Written> read_written(std::string_view whole, std::string_view den, std::string_view num) {
  const auto w = read_slot(whole), d = read_slot(den), n = read_slot(num);
  if (!w || !d || !n) return std::nullopt;
  const auto blank = [](std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; };
  return Written{*w, *d, *n, blank(whole) && blank(den) && blank(num)};
}

std::optional<Operands> operands_of(int syurui, const Problem& p) {
  const auto e = exercise(syurui);
  if (!e) return std::nullopt;
  Operands out;
  const auto set = [&](int i, std::int64_t whole, std::int64_t den, std::int64_t num) {
    const auto v = Fraction::of_mixed(whole, den, num);
    if (!v) return false;
    out.value[static_cast<std::size_t>(i)] = *v;
    out.as_written[static_cast<std::size_t>(i)] = Mixed{whole, den, num};
    return true;
  };
  if (is_three_term(e->operation)) {
    out.count = 3;
    for (int i = 0; i < 3; ++i) {
      const std::int64_t num = p.mon[static_cast<std::size_t>(2 * i)];
      const std::int64_t den = p.mon[static_cast<std::size_t>(2 * i + 1)];
      if (den == 0 || !set(i, 0, den, num)) return std::nullopt;
    }
    return out;
  }
  out.count = 2;
  if (!set(0, p.mon[0], p.mon[1], p.mon[2])) return std::nullopt;
  const bool whole_second = e->second == OperandKind::whole_number;
  if (!(whole_second ? set(1, p.mon[5], 0, 0) : set(1, p.mon[3], p.mon[4], p.mon[5]))) return std::nullopt;
  return out;
}

Mistake classify_mistake(int syurui, const Problem& problem, bool judged_right, std::string_view whole,
                         std::string_view den, std::string_view num) {
  if (judged_right) return Mistake::none;
  const auto written = read_written(whole, den, num);
  if (!written) return Mistake::other;
  if (written->empty) return Mistake::blank;
  const MistakeCase c{syurui, problem, *written};
  for (const MistakePattern& p : mistake_patterns)
    if (p.fits(c)) return p.mistake;
  return Mistake::other;
}

const MistakePattern& pattern_of(Mistake mistake) {
  if (mistake == Mistake::none) return right_row;
  if (mistake == Mistake::blank) return blank_row;
  for (const MistakePattern& p : mistake_patterns)
    if (p.mistake == mistake) return p;
  return mistake_patterns.back();
}

std::optional<Mistake> mistake_from_key(std::string_view key) {
  if (key == right_row.key) return Mistake::none;
  if (key == blank_row.key) return Mistake::blank;
  for (const MistakePattern& p : mistake_patterns)
    if (p.key == key) return p.mistake;
  return std::nullopt;
}

}  // namespace bunsu
