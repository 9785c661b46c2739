/*
 * Checks problem files, line by line and as whole files, and returns what breaks the rules in
 * words for a teacher. A file's bytes are read once. Line ends are checked on the raw bytes, while
 * the decoded lines go through form, unusable and field checks, then the two-term or three-term
 * arithmetic for their exercise type. That arithmetic works the problem again with exact reduced
 * fractions and compares the result with the written answer. File-wide checks then look for
 * repeats, variety of denominators and operator signs. A separate, narrower route stops at the
 * first line that cannot be used, and the folder check runs the file check over the catalogue and
 * adds the sound files.
 */
#include "bank/problem_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "bank/shuffle.h"
#include "bank/sound_files.h"
#include "bank/wav_header.h"

namespace bunsu {

namespace {

// ---------------------------------------------------------------------------
// Exact fractions. Every number of a file has two digits, so 64 bits never
// come close to overflowing, even after three operations.

struct Rational {
  std::int64_t num = 0;
  std::int64_t den = 1;  // always > 0, and gcd(|num|, den) == 1
  // Comparing the two members is enough only because a value has a single reduced form with a
  // positive denominator. A Rational built by hand instead of through ratio() could break that.
  bool operator==(const Rational&) const = default;
};

// Brings a fraction to lowest terms with the sign on the numerator. The denominator must not be 0.
// A zero numerator gives gcd(0, den) == den, so 0/7 becomes 0/1 and zero also has one form.
Rational ratio(std::int64_t num, std::int64_t den) {
  // Dividing by a negative value puts the minus sign in the denominator. It has to move up here,
  // or positive() and below_one(), which look at the numerator against a positive denominator,
  // would answer wrongly.
  if (den < 0) { num = -num; den = -den; }
  const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
  return {num / g, den / g};
}

// The operators multiply across without looking for a common denominator and leave the reducing to
// ratio(): 1/4 + 1/4 is worked as 8/16 and comes back as 1/2.
Rational operator+(Rational a, Rational b) { return ratio(a.num * b.den + b.num * a.den, a.den * b.den); }
Rational operator-(Rational a, Rational b) { return ratio(a.num * b.den - b.num * a.den, a.den * b.den); }
Rational operator*(Rational a, Rational b) { return ratio(a.num * b.num, a.den * b.den); }
// Only called with b != 0.
Rational operator/(Rational a, Rational b) { return ratio(a.num * b.den, a.den * b.num); }

bool positive(Rational r) { return r.num > 0; }
// Negative values and 0 count as below one too, so callers test positive() first.
bool below_one(Rational r) { return r.num < r.den; }
bool is_whole(Rational r) { return r.den == 1; }

// A number as a file writes it: whole part, denominator, numerator, with
// 0 0 for "no fraction part".
struct Written {
  std::int64_t whole = 0, den = 0, num = 0;
  // Compares the writing and not the value: 0 4 2 and 0 2 1 are different here, which is how
  // check_answer notices an unreduced answer.
  bool operator==(const Written&) const = default;
};

// The mixed number in lowest terms of a positive value.
Written mixed(Rational r) {
  // For 7/3 the rest is 1 and the whole part 2, giving 2 1/3. The value must be positive, since
  // the remainder of a negative numerator would be negative. As r is reduced, the rest over r.den
  // is in lowest terms as well.
  const std::int64_t rest = r.num % r.den;
  if (rest == 0) return {r.num / r.den, 0, 0};
  return {r.num / r.den, r.den, rest};
}

bool fits_two_digits(const Written& w) { return w.whole <= 99 && w.den <= 99 && w.num <= 99; }

std::string text_of(const Written& w) {
  if (w.den == 0) return std::to_string(w.whole);
  const std::string fraction = std::to_string(w.num) + "/" + std::to_string(w.den);
  return w.whole == 0 ? fraction : std::to_string(w.whole) + " " + fraction;
}

// Keeps only the last two decimal digits and pads with a zero, so 7 gives "07". The value must not
// be negative.
std::string two_digits(std::int64_t v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// ---------------------------------------------------------------------------
// What each exercise type asks for comes from the catalogue's columns.

using Kind = OperandKind;
using TypeRule = Exercise;

// The two operator codes a three-term file uses.
std::array<int, 2> operator_codes(Operation op) {
  // The first code is the one for add or multiply and the second the one for subtract or divide,
  // matching the switch in check_three_term.
  return op == Operation::three_add_sub ? std::array<int, 2>{0, 1} : std::array<int, 2>{2, 3};
}

// ---------------------------------------------------------------------------
// Form of a line: "NN NN NN NN NN NN NN NN NN NN NN", nothing after.

constexpr std::size_t line_width = 3 * field_count - 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns only the first fault, scanning from the left. The strict form is judged here;
// read_fields is more lenient, so a line can have a form fault and still get its arithmetic
// checked.
std::optional<std::string> form_fault(std::string_view line) {
  const std::string head = "欄の書き方がちがいます（";
  for (std::size_t i = 0; i < std::min(line.size(), line_width); ++i) {
    // Columns repeat in threes: two digits, then a blank. Column 4 therefore belongs to field 4 /
    // 3 + 1 = 2, and column 5 must be the blank after it.
    const bool separator = i % 3 == 2;
    if (separator && line[i] != ' ') return head + "欄と欄のあいだは空白1つにします）";
    if (!separator && !is_digit(line[i]))
      return head + std::to_string(i / 3 + 1) + "番目の欄が2けたの数字ではありません）";
  }
  // The length is judged last, so a wrong character inside the columns is named before a missing
  // or surplus end.
  if (line.size() < line_width) return head + "欄が11個そろっていません）";
  if (line.size() > line_width) return head + "11番目の欄のあとに何か書かれています）";
  return std::nullopt;
}

// Fields 1 to 11 as numbers (index 0 unused), when every field holds one or
// two digits with at most blanks around them; otherwise nothing.
std::optional<std::array<int, field_count + 1>> read_fields(std::string_view line) {
  // One character less than the full width is accepted because the last field may hold a single
  // digit. It also guarantees that the last field's start lies inside the line, so the substr
  // below cannot throw.
  if (line.size() < line_width - 1) return std::nullopt;
  std::array<int, field_count + 1> f{};
  for (int n = 1; n <= field_count; ++n) {
    const std::size_t at = static_cast<std::size_t>(3 * n - 3);
    std::string_view two = line.substr(at, std::min<std::size_t>(2, line.size() - at));
    while (!two.empty() && two.front() == ' ') two.remove_prefix(1);
    while (!two.empty() && two.back() == ' ') two.remove_suffix(1);
    // The empty test is needed because all_of is true for no characters, and stoi would throw on
    // an empty string. With at most two digits left, stoi cannot overflow.
    if (two.empty() || !std::all_of(two.begin(), two.end(), is_digit)) return std::nullopt;
    f[static_cast<std::size_t>(n)] = std::stoi(std::string(two));
  }
  return f;
}

// ---------------------------------------------------------------------------
// Operands.

struct Operand {
  int whole = 0, den = 0, num = 0;
  bool has_fraction() const { return den != 0 && num != 0; }
  bool no_fraction() const { return den == 0 && num == 0; }
  // Exactly one of denominator and numerator is 0. Such an operand has no value, and value()
  // returns nothing for it, so the arithmetic is skipped instead of dividing by 0.
  bool half_written() const { return !has_fraction() && !no_fraction(); }
  bool improper() const { return has_fraction() && num >= den; }
  bool unreduced() const { return has_fraction() && std::gcd(num, den) != 1; }
  // The value, unless the fraction part is only half written.
  std::optional<Rational> value() const {
    if (half_written()) return std::nullopt;
    if (no_fraction()) return ratio(whole, 1);
    // 2 3/4 becomes (2 * 4 + 3) / 4 = 11/4. An improper fraction part such as 5/4 is still given
    // its value, so the rest of the line can be judged.
    return ratio(static_cast<std::int64_t>(whole) * den + num, den);
  }
  // Numerator and denominator of the improper form, as written (not reduced):
  // a whole number n is n/1.
  std::pair<std::int64_t, std::int64_t> improper_form() const {
    if (no_fraction()) return {whole, 1};
    return {static_cast<std::int64_t>(whole) * den + num, den};
  }
};

// Looks only at which fields are filled. Proper does not test that the numerator is smaller than
// the denominator; callers check improper() separately. For a whole number the value is expected
// in num with den left 0.
bool kind_holds(Kind kind, const Operand& o) {
  switch (kind) {
    case Kind::none: return true;
    case Kind::proper: return o.whole == 0 && o.has_fraction();
    case Kind::mixed: return o.whole >= 1 && o.has_fraction();
    case Kind::mixed_or_whole: return o.whole >= 1 && (o.has_fraction() || o.no_fraction());
    case Kind::whole_number: return o.whole == 0 && o.den == 0 && o.num >= 2;
  }
  return false;
}

// Gives the words for a kind that kind_holds refused. The empty string for none is not reported,
// since kind_holds accepts any operand of that kind.
std::string kind_fault(Kind kind, const char* which) {
  const std::string head = std::string(which) + "の数が";
  switch (kind) {
    case Kind::proper: return head + "真分数ではありません";
    case Kind::mixed: return head + "帯分数ではありません";
    case Kind::mixed_or_whole: return head + "帯分数でも1以上の整数でもありません";
    case Kind::whole_number: return head + "2以上の整数ではありません（4番目と5番目の欄は00にします）";
    case Kind::none: break;
  }
  return {};
}


// ---------------------------------------------------------------------------
// The answer, common to both layouts.

void check_answer(std::optional<Rational> result, const Written& written, std::vector<std::string>& out) {
  // No result means that the operands could not be worked out, so there is nothing to compare the
  // answer with. The callers report the operand's fault themselves.
  if (!result) return;
  if (!positive(*result)) {
    out.push_back("答えが0より大きくなりません");
    return;
  }
  const Written right = mixed(*result);
  // This comes before the comparison because a result such as 1/144 has no right way to be written
  // in two-digit fields.
  if (!fits_two_digits(right)) {
    out.push_back("答えが2けたの数で書けません（正しくは " + text_of(right) + "）");
    return;
  }
  if (written == right) return;
  const Operand as_operand{static_cast<int>(written.whole), static_cast<int>(written.den),
                           static_cast<int>(written.num)};
  const auto written_value = as_operand.value();
  // Separates a right value in the wrong form from a wrong value. For 3/2, the fields 00 04 06
  // have the value 6/4 and get the message about writing, while 00 04 05 get the one about a wrong
  // answer.
  if (written_value && *written_value == *result)
    out.push_back("答えの書き方がちがいます（正しくは " + text_of(right) + " と書きます）");
  else
    out.push_back("答えが正しくありません（正しくは " + text_of(right) + "）");
}

void check_answer_class(AnswerClass want, std::optional<Rational> result, std::vector<std::string>& out) {
  // A result that is not positive has already been reported by check_answer, so its class is not
  // judged as well.
  if (!result || !positive(*result)) return;
  switch (want) {
    case AnswerClass::any: break;
    case AnswerClass::below_one:
      if (!below_one(*result)) out.push_back("答えが1より小さくなりません（答えは真分数の問題です）");
      break;
    case AnswerClass::whole_and_fraction:
      // Both tests are needed: 2/3 has no whole part and 3 has no fraction part, while 5/3 = 1 2/3
      // passes.
      if (below_one(*result) || is_whole(*result))
        out.push_back("答えが帯分数になりません（答えは帯分数の問題です）");
      break;
    case AnswerClass::has_fraction:
      if (is_whole(*result)) out.push_back("答えが整数になります（答えに分数のある問題です）");
      break;
  }
}

// ---------------------------------------------------------------------------
// Two-term lines.

void check_two_term(const TypeRule& rule, const std::array<int, field_count + 1>& f,
                    std::vector<std::string>& out) {
  const Operand a{f[1], f[2], f[3]};
  // A whole-number second operand sits in field 6 alone; it is kept in `num`
  // so that kind_holds still sees fields 4 and 5.
  const Operand b{f[4], f[5], f[6]};
  // With its value in num and den 0, a whole-number operand looks half written. It is therefore
  // kept out of the fraction tests below, and its value is taken from num and not through value().
  const bool b_is_number = rule.second == Kind::whole_number;

  // Fraction parts: both numbers written or neither, proper, in lowest terms.
  std::vector<const Operand*> fractions{&a};
  if (!b_is_number) fractions.push_back(&b);
  // Runs one test over the operands that carry fractions, so a fault shared by both operands gives
  // one finding and not two.
  const auto any = [&](bool (Operand::*test)() const) {
    return std::any_of(fractions.begin(), fractions.end(), [&](const Operand* o) { return (o->*test)(); });
  };
  if (any(&Operand::half_written)) out.push_back("分母と分子のどちらかだけが00になっている数があります");
  if (any(&Operand::improper)) out.push_back("分子が分母と同じか大きい分数があります（真分数にします）");
  if (any(&Operand::unreduced)) out.push_back("約分されていない分数があります");

  if (!kind_holds(rule.first, a)) out.push_back(kind_fault(rule.first, "1つめ"));
  if (!kind_holds(rule.second, b)) out.push_back(kind_fault(rule.second, "2つめ"));

  // A denominator of 0 stands for no fraction part, so an operand without one is not compared.
  if (rule.denominators != Denominators::any && a.den != 0 && b.den != 0) {
    if (rule.denominators == Denominators::same && a.den != b.den)
      out.push_back("分母がそろっていません（通分なしの問題です）");
    if (rule.denominators == Denominators::different && a.den == b.den)
      out.push_back("分母が同じです（通分ありの問題です）");
  }

  const auto va = a.value();
  const auto vb = b_is_number ? std::optional<Rational>(ratio(b.num, 1)) : b.value();
  std::optional<Rational> result;
  if (va && vb) {
    switch (rule.operation) {
      case Operation::add: result = *va + *vb; break;
      case Operation::sub: result = *va - *vb; break;
      case Operation::mul: result = *va * *vb; break;
      case Operation::div:
        // A zero divisor leaves result empty, and the answer checks then stay silent.
        if (vb->num != 0) result = *va / *vb;
        break;
      case Operation::three_add_sub:
      case Operation::three_mul_div: break;
    }
  }

  // Whether the raw result over the common denominator needs reducing: the
  // result times the least common denominator is a whole number M, and M/D
  // is in lowest terms exactly when gcd(M, D) == 1. A whole result has
  // gcd(M, D) == D: 5/5 -> 1 is reducing too.
  if (rule.reducing != Reducing::any && result && positive(*result)) {
    // For 1/4 + 1/4 the common denominator d is 4, the result 1/2 gives m = 1 * (4 / 2) = 2, and
    // gcd(2, 4) = 2 shows that 2/4 needed reducing. An operand without a denominator counts as
    // over 1, which also keeps lcm from returning 0.
    const std::int64_t d = std::lcm(std::max(a.den, 1), std::max(b.den, 1));
    // With d == 1 both operands are whole and there is no fraction to reduce, so neither rule
    // applies.
    if (d > 1) {
      const std::int64_t m = result->num * (d / result->den);
      const bool needs = std::gcd(m, d) != 1;
      if (rule.reducing == Reducing::never && needs)
        out.push_back("答えを出すのに約分がいります（約分なしの問題です）");
      if (rule.reducing == Reducing::always && !needs)
        out.push_back("答えを出すのに約分がいりません（約分ありの問題です）");
    }
  }

  check_answer(result, {f[7], f[8], f[9]}, out);
  check_answer_class(rule.answer, result, out);

  // Cancelling factors of the product form a/b x c/d (a divisor turned upside
  // down): field 10 cancels b with c, field 11 cancels a with d; 1 is 00.
  if (rule.operation == Operation::mul || rule.operation == Operation::div) {
    // Without both values, or with a zero second operand, there are no factors to work out, and
    // fields 10 and 11 are left unjudged.
    if (!va || !vb || vb->num == 0) return;
    // The factors come from the fractions as written, not from the reduced Rational, because they
    // describe what is cancelled on the page.
    const auto [an, ad] = a.improper_form();
    auto [bn, bd] = b_is_number ? std::pair<std::int64_t, std::int64_t>{b.num, 1} : b.improper_form();
    // Swapping after the improper form is made turns the whole mixed number over: dividing by 1
    // 1/2 becomes multiplying by 2/3.
    if (rule.operation == Operation::div) std::swap(bn, bd);
    const auto factor = [](std::int64_t x, std::int64_t y) {
      const std::int64_t g = std::gcd(x, y);
      return g == 1 ? std::int64_t{0} : g;
    };
    // For 3/4 x 2/9, g1 = gcd(4, 2) = 2 and g2 = gcd(3, 9) = 3, so the fields must read 02 03. For
    // 1/2 x 1/3 both gcds are 1 and the fields must read 00 00.
    const std::int64_t g1 = factor(ad, bn), g2 = factor(an, bd);
    if (f[10] != g1 || f[11] != g2)
      out.push_back("約分の数が正しくありません（10番目と11番目の欄は " + two_digits(g1) + " " + two_digits(g2) +
                    " にします）");
  } else if (f[10] != 0 || f[11] != 0) {
    out.push_back("10番目と11番目の欄は 00 00 にします");
  }
}

// ---------------------------------------------------------------------------
// Three-term lines: three proper fractions, each written denominator first,
// two operator codes, worked left to right.

void check_three_term(const TypeRule& rule, const std::array<int, field_count + 1>& f,
                      std::vector<std::string>& out) {
  std::array<Operand, 3> terms{};
  // Fields 1 and 2 are the first term's denominator and numerator, 3 and 4 the second's, 5 and 6
  // the third's. The whole part is set to 0 because this layout has no field for it.
  for (std::size_t i = 0; i < 3; ++i) terms[i] = {0, f[2 * i + 1], f[2 * i + 2]};
  const auto any = [&](auto test) { return std::any_of(terms.begin(), terms.end(), test); };
  // kind_holds only sees that both parts are filled; improper() adds that the numerator must be
  // the smaller one. Together they also cover half-written terms.
  if (any([](const Operand& o) { return !kind_holds(Kind::proper, o) || o.improper(); }))
    out.push_back("真分数でない分数があります");
  if (any([](const Operand& o) { return o.unreduced(); })) out.push_back("約分されていない分数があります");

  const auto codes = operator_codes(rule.operation);
  const auto allowed = [&](int c) { return c == codes[0] || c == codes[1]; };
  const bool codes_ok = allowed(f[10]) && allowed(f[11]);
  if (!codes_ok)
    out.push_back("記号の番号が正しくありません（" + std::to_string(codes[0]) + " か " + std::to_string(codes[1]) +
                  " にします）");
  std::optional<Rational> result;
  // This condition makes the dereferences of value() below valid: a term with both parts written
  // has a value, and it is never 0.
  if (codes_ok && !any([](const Operand& o) { return !o.has_fraction(); })) {
    const auto apply = [](Rational x, int code, Rational y) -> std::optional<Rational> {
      switch (code) {
        case 0: return x + y;
        case 1: return x - y;
        case 2: return x * y;
        case 3:
          if (y.num == 0) return std::nullopt;
          return x / y;
      }
      return std::nullopt;
    };
    const auto first = apply(*terms[0].value(), f[10], *terms[1].value());
    if (first && !positive(*first)) {
      // 1/4 - 1/2 + 3/4 ends at 1/2 but passes through -1/4, so it is refused here. result stays
      // empty, which keeps check_answer from adding a second finding about the same line.
      out.push_back("とちゅうの答えが0より大きくなりません");
    } else if (first) {
      result = apply(*first, f[11], *terms[2].value());
    }
  }
  check_answer(result, {f[7], f[8], f[9]}, out);
}

// A count that reaches stored_lines is worded as "that many or more", since the count may have
// stopped there.
std::string line_count_text(int count) {
  if (count >= stored_lines) return std::to_string(stored_lines) + "行以上あります";
  return std::to_string(count) + "行あります";
}

std::string sign_name(int code) { return std::string(operator_sign(code)); }

// ---------------------------------------------------------------------------
// Lines that decode to no problem at all. Only the fields the type reads
// count, read as the drill reads them: blanks around the digits are fine.

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Returns the first reason found, in a fixed order: blank line, unreadable field, all fields zero,
// operands, then answer. The order lets the later tests rely on f holding numbers.
std::optional<std::string> unusable_reason(const TypeRule& rule, std::string_view line) {
  if (std::all_of(line.begin(), line.end(), is_blank)) return "問題が書かれていません（空の行です）";
  const bool reads_last_two = is_three_term(rule.operation) || rule.operation == Operation::mul ||
                              rule.operation == Operation::div;
  // Addition and subtraction with two terms do not read fields 10 and 11, so bad characters there
  // do not make the line unusable, though form_fault still reports them.
  const int fields_read = reads_last_two ? field_count : field_count - 2;
  std::array<int, field_count + 1> f{};
  for (int n = 1; n <= fields_read; ++n) {
    const std::size_t at = static_cast<std::size_t>(3 * n - 3);
    // A field beyond the end of the line is taken as empty instead of letting substr throw. An
    // empty field passes the digit test and stays 0.
    std::string_view two = at < line.size() ? line.substr(at, 2) : std::string_view{};
    while (!two.empty() && is_blank(two.front())) two.remove_prefix(1);
    while (!two.empty() && is_blank(two.back())) two.remove_suffix(1);
    if (!std::all_of(two.begin(), two.end(), is_digit))
      return "欄の書き方がちがいます（" + std::to_string(n) + "番目の欄が2けたの数字ではありません）";
    for (const char c : two) f[static_cast<std::size_t>(n)] = f[static_cast<std::size_t>(n)] * 10 + (c - '0');
  }
  if (std::all_of(f.begin(), f.end(), [](int v) { return v == 0; })) return "すべての欄が00です（問題になっていません）";
  const std::string zero_denominator = "分母が00の分数があります";
  if (is_three_term(rule.operation)) {
    if (f[1] == 0 || f[3] == 0 || f[5] == 0) return zero_denominator;
  } else {
    const Operand a{f[1], f[2], f[3]};
    const bool b_is_number = rule.second == Kind::whole_number;
    // The whole number goes into the whole part here, unlike in check_two_term. This keeps it from
    // looking like a numerator over 0 in the test below, and fields 4 and 5 play no part.
    const Operand b = b_is_number ? Operand{f[6], 0, 0} : Operand{f[4], f[5], f[6]};
    const auto nothing = [](const Operand& o) { return o.whole == 0 && o.den == 0 && o.num == 0; };
    if (nothing(a)) return "1つめの数が書かれていません";
    if (nothing(b)) return "2つめの数が書かれていません";
    // A denominator with a numerator of 0 is let through here; check_two_term reports it as half
    // written.
    if ((a.den == 0 && a.num != 0) || (b.den == 0 && b.num != 0)) return zero_denominator;
  }
  if (f[7] == 0 && f[8] == 0 && f[9] == 0) return "答えが書かれていません（答えの欄がすべて00です）";
  if (f[8] == 0 && f[9] != 0) return "答えの分母が00です";
  return std::nullopt;
}

}  // namespace

std::vector<std::string> check_problem_line(int syurui, std::string_view line) {
  std::vector<std::string> out;
  // An unknown type gives no findings, so an empty list is not proof that the line is right. The
  // test must come before catalogue is indexed.
  if (syurui < 0 || syurui >= exercise_count) return out;
  const TypeRule& rule = catalogue[static_cast<std::size_t>(syurui)];
  if (const auto fault = form_fault(line)) out.push_back(*fault);
  // Both checks word a non-digit field identically, so the second copy is dropped. If the texts
  // are changed, they must be changed together or the same fault will appear twice.
  if (const auto why = unusable_reason(rule, line); why && (out.empty() || out.back() != *why)) out.push_back(*why);
  const auto fields = read_fields(line);
  // Fields that cannot be read leave nothing to calculate with, so only the findings about form
  // and usability are returned.
  if (!fields) return out;
  if (is_three_term(rule.operation))
    check_three_term(rule, *fields, out);
  else
    check_two_term(rule, *fields, out);
  return out;
}

std::optional<Finding> first_unusable_line(int syurui, const ProblemLines& problems) {
  if (syurui < 0 || syurui >= exercise_count) return std::nullopt;
  const TypeRule& rule = catalogue[static_cast<std::size_t>(syurui)];
  for (int i = 0; i < bank_rows; ++i) {
    // A file that runs short is reported when the loop reaches the first missing row, so an
    // unusable line before that point is named first. The test also keeps the loop from reading
    // rows that were not filled.
    if (i >= problems.count) return Finding{0, "問題が" + std::to_string(problems_per_file) + "行ではありません（" +
                                                   line_count_text(problems.count) + "）"};
    if (auto why = unusable_reason(rule, problems.lines[static_cast<std::size_t>(i)])) return Finding{i + 1, *why};
  }
  return std::nullopt;
}

std::string unusable_line_message(const std::string& file_name, const Finding& finding, const std::string& folder) {
  const std::string named = "問題のファイル「" + file_name + "」" + (folder.empty() ? "" : "（フォルダ「" + folder + "」）");
  const std::string where = finding.line == 0 ? "" : "の" + std::to_string(finding.line) + "行目";
  return named + where + "がまちがっています。\n" + finding.what + "\nはじめの画面にもどります。";
}

std::vector<Finding> check_problem_lines(int syurui, const ProblemLines& problems) {
  std::vector<Finding> out;
  if (syurui < 0 || syurui >= exercise_count) return out;
  const TypeRule& rule = catalogue[static_cast<std::size_t>(syurui)];
  // Limits the loop to the lines that problems can hold, even when the count says more.
  const int count = std::min(problems.count, stored_lines);
  if (count != problems_per_file)
    out.push_back({0, "問題が" + std::to_string(problems_per_file) + "行ではありません（" +
                          line_count_text(count) + "）"});

  std::map<std::vector<int>, int> first_line_of;  // the question's fields -> where it first came
  std::set<int> denominators;
  std::set<int> codes_used;
  for (int i = 0; i < count; ++i) {
    const std::string& line = problems.lines[static_cast<std::size_t>(i)];
    for (auto& what : check_problem_line(syurui, line)) out.push_back({i + 1, std::move(what)});
    const auto f = read_fields(line);
    // The line's own findings are already in out. It only drops out of the file-wide comparisons,
    // which need its fields.
    if (!f) continue;
    // The range covers fields 1 to 6, the operands without the answer. Two lines asking the same
    // thing therefore count as a repeat even if their answers differ.
    std::vector<int> question(f->begin() + 1, f->begin() + 7);
    if (is_three_term(rule.operation)) {
      // The signs are part of a three-term question: the same three fractions with other signs are
      // a different problem.
      question.push_back((*f)[10]);
      question.push_back((*f)[11]);
      for (const int n : {1, 3, 5}) denominators.insert((*f)[static_cast<std::size_t>(n)]);
      codes_used.insert((*f)[10]);
      codes_used.insert((*f)[11]);
    } else {
      denominators.insert((*f)[2]);
      if (rule.second != Kind::whole_number) denominators.insert((*f)[5]);
    }
    const auto [at, fresh] = first_line_of.emplace(question, i + 1);
    if (!fresh) out.push_back({i + 1, std::to_string(at->second) + "行目と同じ問題です"});
  }
  // 0 marks an operand without a fraction part and must not count as a kind of denominator.
  denominators.erase(0);
  // Variety is judged only when the file has its full number of lines, because a short file would
  // naturally show fewer denominators.
  if (count >= problems_per_file && static_cast<int>(denominators.size()) < fewest_denominators)
    out.push_back({0, "分母の種類が少なすぎます（" + std::to_string(denominators.size()) + "種類。" +
                          std::to_string(fewest_denominators) + "種類以上にします）"});
  if (is_three_term(rule.operation) && count > 0) {
    for (const int code : operator_codes(rule.operation))
      if (!codes_used.contains(code)) out.push_back({0, "記号「" + sign_name(code) + "」を使う問題がありません"});
  }
  std::stable_sort(out.begin(), out.end(), [](const Finding& x, const Finding& y) { return x.line < y.line; });
  return out;
}

// Line numbers go up only at LF, so a lone CR is reported on the line that it runs into. CR LF
// pairs give no finding.
std::vector<Finding> check_line_ends(std::string_view bytes) {
  std::vector<Finding> out;
  int line = 1;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n')) {
      // The drill ends no line at a CR alone: the next line runs on into this one.
      if (at + 1 < bytes.size() && (out.empty() || out.back().line != line))
        out.push_back({line, "行の終わりが CR だけです（CR LF にします）"});
    } else if (bytes[at] == '\n') {
      if (at == 0 || bytes[at - 1] != '\r')
        out.push_back({line, "行の終わりが LF だけです（ドリルは読めます。CR LF がふつうです）", true});
      ++line;
    }
  }
  // A file written with LF throughout gets one note, not one a line.
  const auto lf_only = [](const Finding& f) { return f.note; };
  // For "a\nb\n" line ends at 3 with two notes, and 2 == 3 - 1 means that no LF had a CR before
  // it. A file with a single LF keeps its own note. The note on a missing last line end is added
  // afterwards so that it does not upset this count.
  if (line > 2 && std::count_if(out.begin(), out.end(), lf_only) == line - 1) {
    std::erase_if(out, lf_only);
    out.insert(out.begin(), {0, "行の終わりがすべて LF だけです（ドリルは読めます。CR LF がふつうです）", true});
  }
  if (!bytes.empty() && bytes.back() != '\n')
    out.push_back({line, "最後の行に行の終わりがありません（ドリルは読めます）", true});
  return out;
}

std::vector<Finding> check_problem_file(int syurui, const std::string& path) {
  // The checker looks at the bytes the drill looks at, and no more.
  const FileHead head = read_file_head(path);
  // Bytes are decoded only when reading succeeded; otherwise the read error is carried on, so the
  // switch below handles both sources in one place.
  const ReadResult read =
      head.error != ReadError::none ? ReadResult{{}, head.error, false} : read_problem_bytes(head.bytes, head.cut);
  std::vector<Finding> ends = check_line_ends(head.bytes);
  // Lines past what the drill reads are not looked at, their ends neither.
  std::erase_if(ends, [](const Finding& f) { return f.line > stored_lines; });
  switch (read.error) {
    case ReadError::none: break;
    case ReadError::missing: return {{0, "ファイルが見つかりません"}};
    case ReadError::unreadable: return {{0, "ファイルを読めませんでした"}};
    case ReadError::folder: return {{0, "ファイルではなくフォルダです"}};
    case ReadError::empty: return {{0, "問題が書かれていません"}};
    case ReadError::not_text:
      // A CR that ends no line is the usual cause: name it where it is.
      std::erase_if(ends, [](const Finding& f) { return f.note; });
      // With the notes removed, what remains are the lone CRs. If there are none, the general
      // message about non-text content is used.
      if (!ends.empty()) return ends;
      return {{0, "文字でないものがまじっています（問題のファイルの形ではありません）"}};
    case ReadError::too_large:
      return {{0, "大きすぎます（はじめの " + std::to_string(largest_read / 1024 / 1024) + " MB に20行の問題がありません）"}};
  }
  std::vector<Finding> out = check_problem_lines(syurui, read.problems);
  if (read.byte_order_mark) out.push_back({0, "先頭に BOM（UTF-8 のしるし）があります（ドリルは読みとばします）", true});
  out.insert(out.end(), ends.begin(), ends.end());
  // The line findings arrive sorted, but the byte order mark and the line ends were appended after
  // them, so the whole list is sorted again. Within one line, the content findings stay ahead of
  // those on line ends.
  std::stable_sort(out.begin(), out.end(), [](const Finding& x, const Finding& y) { return x.line < y.line; });
  return out;
}

std::vector<FolderFinding> check_problem_folder(const std::string& folder, MissingFiles missing) {
  std::vector<FolderFinding> out;
  const auto add = [&](const std::string& file, const Finding& f) {
    const std::string where = f.line == 0 ? file + ": " : file + ":" + std::to_string(f.line) + ": ";
    out.push_back({where + (f.note ? "注意: " : "") + f.what, f.note});
  };
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const std::string file(catalogue[static_cast<std::size_t>(syurui)].file);
    std::error_code no_throw;
    // The error_code overload returns false on an error instead of throwing, so a path that cannot
    // be examined is skipped like an absent one. When missing files count as faults, the file goes
    // on to check_problem_file, which words the error.
    if (missing == MissingFiles::skipped && !std::filesystem::exists(folder + "/" + file, no_throw)) continue;
    for (const Finding& f : check_problem_file(syurui, folder + "/" + file)) add(file, f);
  }
  for (const std::string_view name : sound_files) {
    const std::string file(name);
    const std::optional<WavVerdict> verdict = check_wav_file(folder + "/" + file);
    // No verdict is treated as a missing file and reported only when missing files are faults. A
    // verdict that is not usable is reported in either mode.
    if (!verdict) {
      if (missing == MissingFiles::fault) add(file, {0, "ファイルが見つかりません"});
    } else if (!verdict->usable()) {
      add(file, {0, "音のファイルとして使えません: " + verdict->fault});
    }
  }
  return out;
}

}  // namespace bunsu
