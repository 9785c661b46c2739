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

}  // namespace

// Everything a pattern looks at, worked out once.
struct MistakeFacts {
  int syurui = 0;
  Operation op{};
  Operands in;
  std::array<int, 2> codes{};  // three-term: the two operator codes
  Fraction correct;
  Mixed correct_slots;  // as the file gives the answer
  Written w;
  std::optional<Fraction> value;  // what the written slots are worth
};

namespace {

std::optional<MistakeFacts> facts_of(int syurui, const Problem& p, const Written& w) {
  const auto e = exercise(syurui);
  const auto in = operands_of(syurui, p);
  if (!e || !in) return std::nullopt;
  const Answer& a = p.answer;
  const auto correct = Fraction::of_mixed(a.seisu, a.bunbo, a.bunsi);
  if (!correct) return std::nullopt;
  return MistakeFacts{syurui, e->operation, *in, {p.hojo1, p.hojo2}, *correct, Mixed{a.seisu, a.bunbo, a.bunsi}, w,
                      Fraction::of_mixed(w.whole, w.den, w.num)};
}

using Facts = MistakeFacts;

bool same_value(const Facts& f) { return f.value && *f.value == f.correct; }

// The written value is `v`, and `v` is a wrong answer.
bool worth(const Facts& f, std::optional<Fraction> v) { return v && f.value && *v == *f.value && *v != f.correct; }

bool is_add_sub(Operation op) { return op == Operation::add || op == Operation::sub || op == Operation::three_add_sub; }
bool is_mul_div(Operation op) { return op == Operation::mul || op == Operation::div || op == Operation::three_mul_div; }
bool is_two_term(const Facts& f) { return f.in.count == 2; }

const Mixed& term(const Facts& f, int i) { return f.in.as_written[static_cast<std::size_t>(i)]; }
Fraction value_of(const Facts& f, int i) { return f.in.value[static_cast<std::size_t>(i)]; }

bool has_whole(const Mixed& m) { return m.whole > 0; }
bool has_fraction(const Mixed& m) { return m.den > 0 && m.num > 0; }
bool is_mixed(const Mixed& m) { return has_whole(m) && has_fraction(m); }
Fraction fraction_part(const Mixed& m) { return has_fraction(m) ? *Fraction::of(m.num, m.den) : Fraction(0); }

std::int64_t lcm(std::int64_t a, std::int64_t b) { return a / std::gcd(a, b) * b; }

// The sign of each term: +1 or -1; the first is always +1.
int sign_of(const Facts& f, int i) {
  if (i == 0) return 1;
  if (f.op == Operation::sub) return -1;
  if (f.op == Operation::three_add_sub) return f.codes[static_cast<std::size_t>(i - 1)] == 1 ? -1 : 1;
  return 1;
}

// The operator code before term i (i = 1, 2): 0 +, 1 -, 2 x, 3 /.
int code_before(const Facts& f, int i) {
  switch (f.op) {
    case Operation::add: return 0;
    case Operation::sub: return 1;
    case Operation::mul: return 2;
    case Operation::div: return 3;
    case Operation::three_add_sub:
    case Operation::three_mul_div: break;
  }
  return f.codes[static_cast<std::size_t>(i - 1)];
}

std::optional<Fraction> apply(int code, Fraction a, Fraction b) {
  switch (code) {
    case 0: return a + b;
    case 1: return a - b;
    case 2: return a * b;
    case 3: return a / b;
    default: return std::nullopt;
  }
}

// The terms worked left to right with the operator codes given.
std::optional<Fraction> worked_with(const Facts& f, const std::array<Fraction, 3>& terms, const std::array<int, 2>& codes) {
  std::optional<Fraction> v = terms[0];
  for (int i = 1; i < f.in.count && v; ++i) v = apply(codes[static_cast<std::size_t>(i - 1)], *v, terms[static_cast<std::size_t>(i)]);
  return v;
}

std::array<int, 2> codes_of(const Facts& f) { return {code_before(f, 1), f.in.count == 3 ? code_before(f, 2) : 0}; }

// A whole part beside a fraction part worth the written fraction: for the
// patterns that look at the fraction part alone.
bool fraction_part_is(const Facts& f, Fraction part) {
  if (f.w.den <= 0) return part == Fraction(0) && f.w.num == 0;
  return *Fraction::of(f.w.num, f.w.den) == part && f.w.num < f.w.den;
}

bool fits_not_reduced(const Facts& f) {
  if (!same_value(f) || f.w.den == 0 || f.w.num >= f.w.den) return false;
  return std::gcd(f.w.den, f.w.num) > 1;
}

bool fits_fraction_part_over_one(const Facts& f) {
  return same_value(f) && f.w.den != 0 && f.w.num >= f.w.den && f.w.whole > 0;
}

bool fits_improper(const Facts& f) { return same_value(f) && f.w.den != 0 && f.w.num >= f.w.den; }

// The right numbers in swapped slots: the answer as an improper fraction
// written upside down, 1/n for a whole n, n for 1/n.
bool swapped_slots(const Facts& f) {
  const Fraction r = f.correct;
  if (!r.positive() || r == Fraction(1)) return false;
  if (f.w.whole == 0 && f.w.den == r.num() && f.w.num == r.den()) return true;
  return r.num() == 1 && f.w.whole == r.den() && f.w.den == 0 && f.w.num == 0;
}

bool has_division(const Facts& f) {
  return f.op == Operation::div || (f.op == Operation::three_mul_div && (f.codes[0] == 3 || f.codes[1] == 3));
}

bool fits_reciprocal(const Facts& f) {
  if (swapped_slots(f)) return true;
  // In a division the first operand turned over gives the upside-down value
  // too: only the swapped slots tell the two apart there.
  if (has_division(f) || !f.value || !f.correct.positive() || !f.value->positive()) return false;
  return f.correct != Fraction(1) && f.value->reciprocal() == f.correct;
}

bool fits_straight_across(const Facts& f) {
  if (!is_add_sub(f.op)) return false;
  std::int64_t whole = 0, num = 0, den = 0;
  for (int i = 0; i < f.in.count; ++i) {
    const Mixed& m = term(f, i);
    // A whole number has no denominator to take across.
    if (!has_fraction(m)) return false;
    whole += sign_of(f, i) * m.whole;
    num += sign_of(f, i) * m.num;
    den += sign_of(f, i) * m.den;
  }
  // Numerators and denominators taken the larger from the smaller, as a
  // child does who sees two whole numbers to subtract.
  num = num < 0 ? -num : num;
  den = den < 0 ? -den : den;
  if (whole < 0) return false;
  // Equal denominators subtracted leave nothing under the line.
  if (den == 0) return num != 0 && f.w.den == 0 && f.w.num == num && f.w.whole == whole;
  return worth(f, Fraction::of_mixed(whole, den, num));
}

bool fits_common_denominator(const Facts& f) {
  if (!is_add_sub(f.op)) return false;
  // A fraction part written exactly as the answer's was worked over the right
  // denominator with the right numerators, whatever its whole part says.
  if (f.correct_slots.den != 0 && f.w.den == f.correct_slots.den && f.w.num == f.correct_slots.num) return false;
  std::int64_t product = 1, common = 1, whole = 0;
  bool differ = false;
  for (int i = 0; i < f.in.count; ++i) {
    const Mixed& m = term(f, i);
    if (m.den <= 0) return false;
    differ = differ || m.den != term(f, 0).den;
    product *= m.den;
    common = lcm(common, m.den);
    whole += sign_of(f, i) * m.whole;
  }
  if (!differ) return false;
  std::array<std::int64_t, 3> dens{common, product, f.w.den};
  const std::uint32_t all = (1u << f.in.count) - 1;
  for (const std::int64_t d : dens) {
    if (d <= 0) continue;
    bool common_multiple = true;
    for (int i = 0; i < f.in.count; ++i) common_multiple = common_multiple && d % term(f, i).den == 0;
    if (!common_multiple) continue;
    std::int64_t right = 0;
    for (int i = 0; i < f.in.count; ++i) right += sign_of(f, i) * term(f, i).num * (d / term(f, i).den);
    // Over the common denominator, the numerators left as they were or only
    // some of them made to match.
    for (std::uint32_t scaled = 0; scaled < all; ++scaled) {
      std::int64_t n = 0;
      for (int i = 0; i < f.in.count; ++i) {
        const Mixed& m = term(f, i);
        n += sign_of(f, i) * m.num * ((scaled >> i) & 1u ? d / m.den : 1);
      }
      if (n == right || n <= 0) continue;
      // The whole part is not looked at where the fraction part shows it.
      if (f.w.den == d && f.w.num == n) return true;
      if (whole >= 0 && worth(f, Fraction::of_mixed(whole, d, n))) return true;
    }
  }
  return false;
}

// A two-term subtraction of mixed numbers whose first fraction part is the
// smaller: the numerators over their common denominator.
struct Borrow {
  std::int64_t whole_a, whole_b, den, num_a, num_b;
};
std::optional<Borrow> borrow_of(const Facts& f) {
  if (f.op != Operation::sub) return std::nullopt;
  const Mixed& a = term(f, 0);
  const Mixed& b = term(f, 1);
  if (!has_fraction(a) || !has_fraction(b)) return std::nullopt;
  const std::int64_t d = lcm(a.den, b.den);
  const Borrow out{a.whole, b.whole, d, a.num * (d / a.den), b.num * (d / b.den)};
  if (out.num_a >= out.num_b || out.whole_a <= out.whole_b) return std::nullopt;
  return out;
}

// The borrowed one counted as ten: worth as much as another slip for some
// denominators, so its own slots are what tells it apart.
std::optional<Mixed> borrowed_ten(const Borrow& b) {
  if (b.num_a + 10 <= b.num_b) return std::nullopt;
  return Mixed{b.whole_a - 1 - b.whole_b, b.den, b.num_a + 10 - b.num_b};
}

bool writes(const Facts& f, const Mixed& m) { return f.w.whole == m.whole && f.w.den == m.den && f.w.num == m.num; }

bool fits_smaller_from_larger(const Facts& f) {
  const auto b = borrow_of(f);
  if (!b) return false;
  const auto ten = borrowed_ten(*b);
  if (ten && writes(f, *ten)) return false;
  return worth(f, Fraction::of_mixed(b->whole_a - b->whole_b, b->den, b->num_b - b->num_a));
}

bool fits_borrow_ten(const Facts& f) {
  const auto b = borrow_of(f);
  const auto ten = b ? borrowed_ten(*b) : std::nullopt;
  return ten && worth(f, Fraction::of_mixed(ten->whole, ten->den, ten->num));
}

bool fits_whole_minus_mixed(const Facts& f) {
  if (f.op != Operation::sub) return false;
  const Mixed& a = term(f, 0);
  const Mixed& b = term(f, 1);
  if (has_fraction(a) || !has_fraction(b) || a.whole <= b.whole) return false;
  return worth(f, Fraction(a.whole - b.whole) + fraction_part(b));
}

// Something carries: the fraction parts of an addition make 1 or more, or
// the first fraction part of a subtraction is too small to take from.
bool carries(const Facts& f) {
  if (!is_two_term(f)) return false;
  const Fraction fa = fraction_part(term(f, 0)), fb = fraction_part(term(f, 1));
  if (f.op == Operation::add) return fa + fb >= Fraction(1);
  if (f.op == Operation::sub) return fa < fb;
  return false;
}

bool fits_whole_slip(const Facts& f) {
  if (!carries(f)) return false;
  const Mixed& r = f.correct_slots;
  if (r.den == 0 || !fraction_part_is(f, *Fraction::of(r.num, r.den))) return false;
  // The carry not added to the whole part, or the borrow not taken from it.
  return f.w.whole == r.whole + (f.op == Operation::add ? -1 : 1);
}

bool fits_whole_dropped(const Facts& f) {
  const Mixed& r = f.correct_slots;
  return r.whole > 0 && r.den > 0 && f.w.whole == 0 && fraction_part_is(f, *Fraction::of(r.num, r.den));
}

bool is_two_term_mul_div(const Facts& f) { return f.op == Operation::mul || f.op == Operation::div; }

bool fits_part_by_part(const Facts& f) {
  if (!is_two_term_mul_div(f)) return false;
  const Mixed& a = term(f, 0);
  const Mixed& b = term(f, 1);
  if (!is_mixed(a) || !is_mixed(b)) return false;
  const int code = code_before(f, 1);
  const auto wholes = apply(code, Fraction(a.whole), Fraction(b.whole));
  const auto parts = apply(code, fraction_part(a), fraction_part(b));
  return wholes && parts && worth(f, *wholes + *parts);
}

bool fits_whole_part_only(const Facts& f) {
  if (!is_two_term_mul_div(f)) return false;
  const Mixed& a = term(f, 0);
  const Mixed& b = term(f, 1);
  const int code = code_before(f, 1);
  // A mixed number and a whole number: the whole number met the whole part
  // alone, the fraction part came down as it stood.
  if (is_mixed(a) && !has_fraction(b) && b.whole > 0) {
    const auto w = apply(code, Fraction(a.whole), Fraction(b.whole));
    return w && worth(f, *w + fraction_part(a));
  }
  if (!has_fraction(a) && a.whole > 0 && is_mixed(b)) {
    const auto w = apply(code, Fraction(a.whole), Fraction(b.whole));
    return w && worth(f, *w + fraction_part(b));
  }
  return false;
}

bool fits_mixed_conversion(const Facts& f) {
  if (!is_two_term_mul_div(f)) return false;
  for (int i = 0; i < 2; ++i) {
    const Mixed& m = term(f, i);
    if (!is_mixed(m)) continue;
    // Whole and numerator added; whole times numerator plus denominator;
    // the right numerator over the denominator multiplied by the whole too.
    const std::array<std::optional<Fraction>, 3> wrong{Fraction::of(m.whole + m.num, m.den),
                                                       Fraction::of(m.whole * m.num + m.den, m.den),
                                                       Fraction::of(m.whole * m.den + m.num, m.whole * m.den)};
    for (const auto& v : wrong) {
      if (!v || *v == value_of(f, i)) continue;
      std::array<Fraction, 3> terms = f.in.value;
      terms[static_cast<std::size_t>(i)] = *v;
      if (worth(f, worked_with(f, terms, codes_of(f)))) return true;
    }
  }
  return false;
}

bool whole_second(const Facts& f) { return is_two_term(f) && !has_fraction(term(f, 1)) && term(f, 1).whole > 0; }

bool fits_whole_times_denominator(const Facts& f) {
  if (f.op != Operation::mul || !whole_second(f)) return false;
  const Fraction a = value_of(f, 0);
  const std::int64_t n = term(f, 1).whole;
  // Numerator and denominator both multiplied leave the value as it was;
  // the denominator alone divides it.
  return worth(f, a) || worth(f, a / Fraction(n));
}

bool fits_whole_divides_denominator(const Facts& f) {
  if (f.op != Operation::div || !whole_second(f)) return false;
  const Fraction a = value_of(f, 0);
  const std::int64_t n = term(f, 1).whole;
  if (worth(f, a)) return true;
  // The denominator alone divided: worth as much as the numerator
  // multiplied, told apart by the smaller denominator written.
  return f.w.den > 0 && f.w.den * n == term(f, 0).den && worth(f, a * Fraction(n));
}

bool fits_wrong_flip(const Facts& f) {
  if (f.op == Operation::div) {
    const Fraction a = value_of(f, 0), b = value_of(f, 1);
    if (!a.positive() || !b.positive()) return false;
    // Multiplied as it stands, the first turned over instead of the second, or both.
    const std::array<Fraction, 3> slips{a * b, a.reciprocal() * b, a.reciprocal() * b.reciprocal()};
    return std::any_of(slips.begin(), slips.end(), [&](Fraction s) { return worth(f, s); });
  }
  if (f.op != Operation::three_mul_div) return false;
  // One division or both worked as multiplications.
  for (int mask = 1; mask < 4; ++mask) {
    std::array<int, 2> codes = f.codes;
    bool changed = false;
    for (int k = 0; k < 2; ++k)
      if ((mask >> k) & 1 && codes[static_cast<std::size_t>(k)] == 3) {
        codes[static_cast<std::size_t>(k)] = 2;
        changed = true;
      }
    if (changed && worth(f, worked_with(f, f.in.value, codes))) return true;
  }
  return false;
}

bool fits_denominator_kept(const Facts& f) {
  if (f.op != Operation::mul || whole_second(f)) return false;
  const Mixed& a = term(f, 0);
  const Mixed& b = term(f, 1);
  if (a.den <= 0 || b.den <= 0) return false;
  // The numerators (of the improper forms) multiplied over the common
  // denominator, as an addition is worked.
  const std::int64_t d = lcm(a.den, b.den);
  const std::int64_t na = (a.whole * a.den + a.num) * (d / a.den), nb = (b.whole * b.den + b.num) * (d / b.den);
  return f.w.den == d && worth(f, Fraction::of(na * nb, d));
}

bool fits_cancel_same_side(const Facts& f) {
  if (!is_mul_div(f.op)) return false;
  // The product the answer is worked from, each divisor turned over.
  std::array<std::int64_t, 3> nums{}, dens{};
  for (int i = 0; i < f.in.count; ++i) {
    const Mixed& m = term(f, i);
    std::int64_t n = m.den > 0 ? m.whole * m.den + m.num : m.whole, d = m.den > 0 ? m.den : 1;
    if (i > 0 && code_before(f, i) == 3) std::swap(n, d);
    if (n <= 0 || d <= 0) return false;
    nums[static_cast<std::size_t>(i)] = n;
    dens[static_cast<std::size_t>(i)] = d;
  }
  const auto product = [&](const std::array<std::int64_t, 3>& n, const std::array<std::int64_t, 3>& d) {
    std::int64_t top = 1, bottom = 1;
    for (int i = 0; i < f.in.count; ++i) {
      top *= n[static_cast<std::size_t>(i)];
      bottom *= d[static_cast<std::size_t>(i)];
    }
    return *Fraction::of(top, bottom);
  };
  for (int i = 0; i < f.in.count; ++i)
    for (int j = i + 1; j < f.in.count; ++j)
      for (auto* side : {&nums, &dens}) {
        auto& s = *side;
        const std::int64_t g = std::gcd(s[static_cast<std::size_t>(i)], s[static_cast<std::size_t>(j)]);
        if (g <= 1) continue;
        auto n = nums, d = dens;
        auto& t = side == &nums ? n : d;
        t[static_cast<std::size_t>(i)] /= g;
        t[static_cast<std::size_t>(j)] /= g;
        if (worth(f, product(n, d))) return true;
      }
  return false;
}

bool fits_wrong_operation(const Facts& f) {
  const auto right = codes_of(f);
  if (is_two_term(f)) {
    for (int code = 0; code < 4; ++code) {
      // A division multiplied is the turning over forgotten, not another sign.
      if (code == right[0] || (right[0] == 3 && code == 2)) continue;
      const auto v = apply(code, value_of(f, 0), value_of(f, 1));
      if (v && v->positive() && worth(f, v)) return true;
    }
    return false;
  }
  // One sign of a three-term problem or both taken for its partner: + for -,
  // - for +, / for x (x for / is the turning over forgotten).
  for (int mask = 1; mask < 4; ++mask) {
    std::array<int, 2> codes = right;
    bool changed = false;
    for (int k = 0; k < 2; ++k) {
      if (!((mask >> k) & 1)) continue;
      int& c = codes[static_cast<std::size_t>(k)];
      if (c == 0 || c == 1) c = 1 - c;
      else if (c == 2) c = 3;
      else continue;
      changed = true;
    }
    if (!changed) continue;
    const auto v = worked_with(f, f.in.value, codes);
    if (v && v->positive() && worth(f, v)) return true;
  }
  return false;
}

// Off by a little: by one or two, or in one digit of a number of two or more.
bool a_little_off(std::int64_t written, std::int64_t right) {
  const std::int64_t diff = written > right ? written - right : right - written;
  if (diff <= 2) return true;
  if (written < 10 || right < 10) return false;
  int digits_differ = 0;
  for (; written > 0 || right > 0; written /= 10, right /= 10) digits_differ += written % 10 != right % 10;
  return digits_differ == 1;
}

bool fits_one_slot(const Facts& f) {
  const Mixed& r = f.correct_slots;
  const std::array<std::pair<std::int64_t, std::int64_t>, 3> slots{
      {{f.w.whole, r.whole}, {f.w.den, r.den}, {f.w.num, r.num}}};
  int differ = 0;
  bool little = true;
  for (const auto& [written, right] : slots) {
    if (written == right) continue;
    ++differ;
    little = a_little_off(written, right);
  }
  return differ == 1 && little;
}

bool fits_anything(const Facts&) { return true; }

constexpr MistakePattern right_row{Mistake::none, "none", "正かい", "よくできました。", nullptr};
constexpr MistakePattern blank_row{Mistake::blank, "blank", "答えを書かなかった", "答えを書いてから「たしかめる」をおそう。",
                                   nullptr};

}  // namespace

// A key, once in a record, is never renamed: a new way of going wrong gets a
// new key, and the rows already written keep theirs.
const std::array<MistakePattern, 22> mistake_patterns{{
    // The right value in another form.
    {Mistake::not_reduced, "not_reduced", "約分をわすれた", "答えはあっているよ。分母と分子を同じ数でわって、約分しよう。",
     fits_not_reduced},
    {Mistake::fraction_part_over_one, "fraction_part_over_one", "分数の部分が1以上のまま",
     "答えはあっているよ。分数の部分を1より小さくしよう。", fits_fraction_part_over_one},
    {Mistake::improper, "improper", "仮分数のまま", "答えはあっているよ。仮分数は帯分数か整数になおそう。", fits_improper},
    // The right numbers in the wrong slots.
    {Mistake::reciprocal, "reciprocal", "分母と分子が逆", "分母と分子が入れかわっているよ。下が分母、上が分子だよ。",
     fits_reciprocal},
    // Addition and subtraction.
    {Mistake::straight_across, "straight_across", "分母どうしもたした（ひいた）",
     "分母はたしたりひいたりしないよ。分母をそろえて、分子だけを計算しよう。", fits_straight_across},
    {Mistake::common_denominator, "common_denominator", "通分のまちがい",
     "分母をそろえたら、分子にも同じ数をかけよう。", fits_common_denominator},
    {Mistake::smaller_from_larger, "smaller_from_larger", "分子を逆にひいた（くり下げなかった）",
     "分子がひけないときは、整数から1くり下げよう。", fits_smaller_from_larger},
    {Mistake::whole_slip, "whole_slip", "整数の部分のまちがい（くり上がり・くり下がり）",
     "分数の部分はあっているよ。くり上がりやくり下がりを見なおそう。", fits_whole_slip},
    {Mistake::borrow_ten, "borrow_ten", "くり下げた1を10とした",
     "くり下げた1は10ではなく、分母と分子が同じ分数だよ。", fits_borrow_ten},
    {Mistake::whole_minus_mixed, "whole_minus_mixed", "整数から帯分数をひくとき、分数をそのまま下ろした",
     "整数の1を分数になおしてから、分数の部分をひこう。", fits_whole_minus_mixed},
    // Multiplication and division.
    {Mistake::part_by_part, "part_by_part", "帯分数の整数どうし・分数どうしを計算した",
     "帯分数は仮分数になおしてから、かけたりわったりしよう。", fits_part_by_part},
    {Mistake::whole_part_only, "whole_part_only", "帯分数の整数の部分だけを計算した",
     "分数の部分もわすれずに。帯分数は仮分数になおしてから計算しよう。", fits_whole_part_only},
    {Mistake::mixed_conversion, "mixed_conversion", "帯分数を仮分数になおすまちがい",
     "帯分数を仮分数にするときは、分母はそのまま、分子は「整数×分母＋分子」だよ。", fits_mixed_conversion},
    {Mistake::whole_times_denominator, "whole_times_denominator", "かけ算で整数を分母にかけた",
     "分数に整数をかけるときは、分子だけにかけよう。", fits_whole_times_denominator},
    {Mistake::whole_divides_denominator, "whole_divides_denominator", "わり算で分母を整数でわった",
     "分数を整数でわるときは、分母に整数をかけよう。", fits_whole_divides_denominator},
    {Mistake::wrong_flip, "wrong_flip", "わり算で逆数にする分数のまちがい",
     "わり算は、わる数（÷のうしろの数）をひっくりかえしてかけよう。", fits_wrong_flip},
    {Mistake::denominator_kept, "denominator_kept", "かけ算で分母をそのままにした", "かけ算は、分母どうしもかけよう。",
     fits_denominator_kept},
    {Mistake::cancel_same_side, "cancel_same_side", "分子どうし（分母どうし）で約分した",
     "約分は、分子と分母のあいだでするよ。", fits_cancel_same_side},
    // Any type.
    {Mistake::whole_dropped, "whole_dropped", "整数の部分を書きわすれた",
     "分数の部分はあっているよ。整数の部分もわすれずに書こう。", fits_whole_dropped},
    {Mistake::wrong_operation, "wrong_operation", "ちがう計算をした（＋－×÷）",
     "＋、－、×、÷ のしるしをよく見て計算しよう。", fits_wrong_operation},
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
  const auto facts = facts_of(syurui, problem, *written);
  if (!facts) return Mistake::other;
  for (const MistakePattern& p : mistake_patterns)
    if (p.fits(*facts)) return p.mistake;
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
