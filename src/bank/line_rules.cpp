// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/line_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

#include "bank/catalogue.h"
#include "bank/line_fields.h"
#include "base/fraction.h"

namespace bunsu {

namespace {

using Kind = OperandKind;
using Found = std::vector<Finding>;

// The line number is left at 0, because these checks see one line without knowing where it stands;
// check_problem_lines fills it in.
void fault(Found& out, std::string what) { out.push_back({0, std::move(what), false}); }
void note(Found& out, std::string what) { out.push_back({0, std::move(what), true}); }

// Notes do not count, so a line that has only notes still passes as right.
bool has_fault(const Found& found) {
  return std::any_of(found.begin(), found.end(), [](const Finding& f) { return !f.note; });
}

// Gives null for a type outside the catalogue; the two public functions then report nothing.
const Exercise* rule_of(int syurui) {
  if (syurui < 0 || syurui >= exercise_count) return nullptr;
  return &catalogue[static_cast<std::size_t>(syurui)];
}

// Tells whether fields 10 and 11 mean anything for the type: operator codes in three-term lines,
// cancelling factors in multiplication and division. For the other types unusable_reason leaves
// them unread.
bool reads_cancelling(const Exercise& rule) {
  return is_three_term(rule.operation) || rule.operation == Operation::mul || rule.operation == Operation::div;
}

// A denominator of 0 marks a whole number. 1 3/4 is written "1 3/4", and with a whole part of 0
// just "3/4".
std::string text_of(const Mixed& w) {
  if (w.den == 0) return std::to_string(w.whole);
  const std::string fraction = std::to_string(w.num) + "/" + std::to_string(w.den);
  return w.whole == 0 ? fraction : std::to_string(w.whole) + " " + fraction;
}

// 7 becomes "07". Only the last two digits are kept, so a value above 99 would lose its front.
std::string two_digits(std::int64_t v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Tests the upper end only; check_answer turns negative results away before it gets here.
bool fits_two_digits(const Mixed& w) { return w.whole <= 99 && w.den <= 99 && w.num <= 99; }

// ---------------------------------------------------------------------------
// What a line says when it cannot be read as its writer meant.

const std::string field_not_number_head = "欄の書き方がちがいます（";

// check_form and unusable_reason both take their words from here, and check_problem_line compares
// whole messages to avoid saying a thing twice, so the text must stay identical for both.
std::string field_not_number(int n) { return field_not_number_head + std::to_string(n) + "番目の欄が2けたの数字ではありません）"; }

std::optional<std::string> misread_reason(const LineLook& look) {
  switch (look.shape) {
    // Nothing to object to yet: the caller goes on to read the fields.
    case LineShape::columns: return std::nullopt;
    case LineShape::blank: return "問題が書かれていません（空の行です）";
    case LineShape::full_width_digit: return "全角の数字が使われています（数字は半角の 0〜9 で書きます）";
    case LineShape::full_width_space: return "全角の空白が使われています（欄と欄のあいだは半角の空白1つにします）";
    case LineShape::out_of_columns:
      if (look.one_digit.empty()) return "数が欄の位置からずれています（数はすべて2けた、あいだは空白1つで書きます）";
      return "1けたの数があります（数はすべて2けたで書きます: " + look.one_digit + " → 0" + look.one_digit + "）";
  }
  return std::nullopt;
}

// Form of a line: "NN NN NN NN NN NN NN NN NN NN NN". A field of one digit
// beside a blank, and words after the last field, the drill reads as meant.
void check_form(std::string_view line, Found& out) {
  // The separators stand at index 2, 5, 8 and so on up to 29. One finding covers them all.
  for (std::size_t i = 2; i < std::min(line.size(), line_width); i += 3) {
    if (line[i] != ' ') {
      fault(out, field_not_number_head + "欄と欄のあいだは空白1つにします）");
      break;
    }
  }
  for (int n = 1; n <= field_count; ++n) {
    // When one field is missing, so are those after it, hence a single finding and the end of the
    // loop.
    if (field_text(line, n).empty()) {
      fault(out, field_not_number_head + "欄が11個そろっていません）");
      break;
    }
    // Three grades: two digits pass in silence, one digit or blanks that the drill still reads get
    // a note, anything else is a fault.
    if (read_field(line, n, FieldMode::two_digits)) continue;
    if (const auto v = read_field(line, n, FieldMode::digits_in_blanks)) {
      const std::string d = std::to_string(static_cast<int>(*v));
      note(out, std::to_string(n) + "番目の欄は2けたで書きます（" + d + " → " + two_digits(static_cast<int>(*v)) +
                    "。ドリルは読めます）");
    } else {
      fault(out, field_not_number(n));
    }
  }
  if (line.size() > line_width) {
    const std::string_view rest = line.substr(line_width);
    if (rest.find_first_not_of(" \t") != std::string_view::npos)
      note(out, "11番目の欄のあとに何か書かれています（ドリルは読みません）");
  }
}

// ---------------------------------------------------------------------------
// Operands.

struct Operand {
  // Kept in the order of the fields, whole, denominator, numerator, which the brace initialisers
  // rely on. Both fraction parts at 0 mean that there is no fraction.
  int whole = 0, den = 0, num = 0;
  bool has_fraction() const { return den != 0 && num != 0; }
  bool no_fraction() const { return den == 0 && num == 0; }
  // One part is 0 and the other is not, as in 00 03 or 04 00.
  bool half_written() const { return !has_fraction() && !no_fraction(); }
  // 5/5 counts as improper too, since a proper fraction has to be below 1.
  bool improper() const { return has_fraction() && num >= den; }
  bool unreduced() const { return has_fraction() && std::gcd(num, den) != 1; }
  bool nothing() const { return whole == 0 && no_fraction(); }
  // The value, unless the fraction part is only half written.
  std::optional<Fraction> value() const {
    if (half_written()) return std::nullopt;
    return Fraction::of_mixed(whole, den, num);
  }
  // Numerator and denominator of the improper form, as written (not reduced):
  // a whole number n is n/1.
  std::pair<std::int64_t, std::int64_t> improper_form() const {
    // Three-term checks never come here; for two terms the caller first makes sure that both
    // values exist, which keeps a denominator of 0 out of the pair.
    if (no_fraction()) return {whole, 1};
    // 2 3/4 gives 2 * 4 + 3 = 11 over 4. It is widened before multiplying, to match the type of
    // the result.
    return {static_cast<std::int64_t>(whole) * den + num, den};
  }
};

bool kind_holds(Kind kind, const Operand& o) {
  switch (kind) {
    case Kind::none: return true;
    // The numerator is not compared with the denominator here; improper() is tested separately, so
    // that 5/4 gets the words that fit it.
    case Kind::proper: return o.whole == 0 && o.has_fraction();
    case Kind::mixed: return o.whole >= 1 && o.has_fraction();
    // In effect a whole part of at least 1 with a fraction that is not half written.
    case Kind::mixed_or_whole: return o.whole >= 1 && (o.has_fraction() || o.no_fraction());
    // Expects the number in `num`, as check_two_term stores it, with fields 4 and 5 at 00. 1 is
    // refused as well as 0.
    case Kind::whole_number: return o.whole == 0 && o.den == 0 && o.num >= 2;
  }
  return false;
}

std::string kind_fault(Kind kind, const char* which) {
  const std::string head = std::string(which) + "の数が";
  switch (kind) {
    case Kind::proper: return head + "真分数ではありません";
    case Kind::mixed: return head + "帯分数ではありません";
    case Kind::mixed_or_whole: return head + "帯分数でも1以上の整数でもありません";
    case Kind::whole_number: return head + "2以上の整数ではありません（4番目と5番目の欄は00にします）";
    // Never asked for in practice: kind_holds accepts everything for `none`.
    case Kind::none: break;
  }
  return {};
}

// ---------------------------------------------------------------------------
// The answer, common to both layouts. A result of 0 is a problem like any
// other: the child leaves the slots empty or writes 0.

void check_answer(const Exercise& rule, std::optional<Fraction> result, const Mixed& written, Found& out) {
  // There is no result when an operand or a code could not be used, and without one there is
  // nothing to compare the written answer with.
  if (!result) return;
  if (*result < Fraction(0)) {
    fault(out, "答えが0より小さくなります");
    return;
  }
  const Mixed right = result->mixed();
  // Stops here, because no written answer could match: 99 times 2 would need three digits.
  if (!fits_two_digits(right)) {
    fault(out, "答えが2けたの数で書けません（正しくは " + text_of(right) + "）");
    return;
  }
  // Compares the form and not just the value. 2/4 where 1/2 is right has the correct value, so the
  // words below speak of how it is written; a different value is called wrong.
  if (written != right) {
    const auto written_value = Fraction::of_mixed(written.whole, written.den, written.num);
    if (written_value && *written_value == *result)
      fault(out, "答えの書き方がちがいます（正しくは " + text_of(right) + " と書きます）");
    else
      fault(out, "答えが正しくありません（正しくは " + text_of(right) + "）");
  }
  // 0 is neither clearly inside nor outside a class of answers or a reducing rule, so a type with
  // such a rule gets a note rather than a fault.
  if (*result == Fraction(0) && (rule.answer != AnswerClass::any || rule.reducing != Reducing::any))
    note(out, "答えが0になる問題です（「" + std::string(rule.menu_text) +
                  "」にあうか確かめてください。ドリルでは答えを書かないか0と書くと正解です）");
}

void check_answer_class(AnswerClass want, std::optional<Fraction> result, Found& out) {
  // 0 and negative results are dealt with in check_answer, so they are not judged a second time
  // here.
  if (!result || !result->positive()) return;
  switch (want) {
    case AnswerClass::any: break;
    case AnswerClass::below_one:
      if (!result->below_one()) fault(out, "答えが1より小さくなりません（答えは真分数の問題です）");
      break;
    case AnswerClass::whole_and_fraction:
      // Both 3/4 and 2 fail: the answer needs a whole part and a fraction.
      if (result->below_one() || result->is_whole()) fault(out, "答えが帯分数になりません（答えは帯分数の問題です）");
      break;
    case AnswerClass::has_fraction:
      // 3/4 and 1 3/4 both pass; only a whole result such as 2 fails.
      if (result->is_whole()) fault(out, "答えが整数になります（答えに分数のある問題です）");
      break;
  }
}

// ---------------------------------------------------------------------------
// Two-term lines.

const std::string dividing_by_itself = "同じ数でわっています（答えがいつも1になる問題です）";

// Checks the operands first, as written, then works out the result and holds the answer and the
// cancelling fields against it. Findings accumulate, so one line can get several; the result is
// simply missing when an operand has no value, and the checks that need it skip themselves.
void check_two_term(const Exercise& rule, const Fields& f, Found& out) {
  const Operand a{f[1], f[2], f[3]};
  // A whole-number second operand sits in field 6 alone; it is kept in `num`
  // so that kind_holds still sees fields 4 and 5.
  const Operand b{f[4], f[5], f[6]};
  const bool b_is_number = rule.second == Kind::whole_number;

  // Fraction parts: both numbers written or neither, proper, in lowest terms.
  std::vector<const Operand*> fractions{&a};
  // A whole-number operand must stay out of this list: 00 00 05 has a numerator without a
  // denominator and would be called half written.
  if (!b_is_number) fractions.push_back(&b);
  const auto any = [&](bool (Operand::*test)() const) {
    return std::any_of(fractions.begin(), fractions.end(), [&](const Operand* o) { return (o->*test)(); });
  };
  if (any(&Operand::half_written)) fault(out, "分母と分子のどちらかだけが00になっている数があります");
  if (any(&Operand::improper)) fault(out, "分子が分母と同じか大きい分数があります（真分数にします）");
  if (any(&Operand::unreduced)) fault(out, "約分されていない分数があります");

  if (!kind_holds(rule.first, a)) fault(out, kind_fault(rule.first, "1つめ"));
  if (!kind_holds(rule.second, b)) fault(out, kind_fault(rule.second, "2つめ"));

  // An operand without a fraction has no denominator to compare, so 2 + 1/3 is held to neither
  // rule.
  if (rule.denominators != Denominators::any && a.den != 0 && b.den != 0) {
    if (rule.denominators == Denominators::same && a.den != b.den) fault(out, "分母がそろっていません（通分なしの問題です）");
    if (rule.denominators == Denominators::different && a.den == b.den) fault(out, "分母が同じです（通分ありの問題です）");
  }

  const auto va = a.value();
  // The whole number sits in `num`, so value() would see a half-written fraction and give nothing.
  const auto vb = b_is_number ? std::optional<Fraction>(Fraction(b.num)) : b.value();
  std::optional<Fraction> result;
  if (va && vb) {
    switch (rule.operation) {
      case Operation::add: result = *va + *vb; break;
      case Operation::sub: result = *va - *vb; break;
      case Operation::mul: result = *va * *vb; break;
      case Operation::div: result = *va / *vb; break;
      // Three-term types go through check_three_term; these cases only make the switch complete.
      case Operation::three_add_sub:
      case Operation::three_mul_div: break;
    }
  }

  // 3/4 ÷ 3/4 or 2 ÷ 2: the answer is 1 whatever the numbers, nothing to work.
  if (rule.operation == Operation::div && va && vb && *va == *vb) fault(out, dividing_by_itself);

  // Whether the raw result over the common denominator needs reducing: the
  // result times the least common denominator is a whole number M, and M/D
  // is in lowest terms exactly when gcd(M, D) == 1. A whole result has
  // gcd(M, D) == D: 5/5 -> 1 is reducing too. A result of 0 has nothing to
  // reduce.
  if (rule.reducing != Reducing::any && result && result->positive()) {
    // A number without a fraction counts as something over 1, which also keeps 0 out of lcm. For
    // 1/4 + 1/4, d is 4.
    const std::int64_t d = std::lcm(std::max(a.den, 1), std::max(b.den, 1));
    // A common denominator of 1 means two whole numbers, with nothing to reduce.
    if (d > 1) {
      // 1/4 + 1/4 = 1/2 gives m = 1 * (4 / 2) = 2, and gcd(2, 4) = 2 says that 2/4 has to be
      // reduced. 1/2 + 1/3 gives m = 5 over 6, which does not.
      const std::int64_t m = result->num() * (d / result->den());
      const bool needs = std::gcd(m, d) != 1;
      if (rule.reducing == Reducing::never && needs) fault(out, "答えを出すのに約分がいります（約分なしの問題です）");
      if (rule.reducing == Reducing::always && !needs) fault(out, "答えを出すのに約分がいりません（約分ありの問題です）");
    }
  }

  // The answer fields follow the operand order: whole, denominator, numerator.
  check_answer(rule, result, {f[7], f[8], f[9]}, out);
  check_answer_class(rule.answer, result, out);

  // Cancelling factors of the product form a/b x c/d (a divisor turned upside
  // down): field 10 cancels b with c, field 11 cancels a with d; 1 is 00.
  if (rule.operation == Operation::mul || rule.operation == Operation::div) {
    // Without two values, or with a second number of 0, there is no product form to cancel in, so
    // fields 10 and 11 are left unjudged.
    if (!va || !vb || vb->num() == 0) return;
    const auto [an, ad] = a.improper_form();
    const auto [bn, bd] = b_is_number ? std::pair<std::int64_t, std::int64_t>{b.num, 1} : b.improper_form();
    // For 3/4 x 2/9, 4 and 2 share 2, and 3 and 9 share 3, so the fields should read 02 03. 3/4 ÷
    // 9/2 turns into the same product and expects the same.
    const Cancelling c = cancelling_factors({an, ad}, {bn, bd}, rule.operation == Operation::div);
    const std::int64_t g1 = c.across, g2 = c.along;
    if (f[10] != g1 || f[11] != g2)
      fault(out, "約分の数が正しくありません（10番目と11番目の欄は " + two_digits(g1) + " " + two_digits(g2) + " にします）");
  } else if (f[10] != 0 || f[11] != 0) {
    fault(out, "10番目と11番目の欄は 00 00 にします");
  }
}

// ---------------------------------------------------------------------------
// Three-term lines: three proper fractions, each written denominator first,
// two operator codes, worked left to right.

Found check_three_term(const Exercise& rule, const Fields& f) {
  // A list of its own rather than the caller's, because check_problem_line runs this twice on one
  // line and keeps only one outcome.
  Found out;
  std::array<Operand, 3> terms{};
  // Fields 1, 3 and 5 go to the denominators and 2, 4 and 6 to the numerators; the whole part is
  // always 0.
  for (std::size_t i = 0; i < 3; ++i) terms[i] = {0, f[2 * i + 1], f[2 * i + 2]};
  const auto any = [&](auto test) { return std::any_of(terms.begin(), terms.end(), test); };
  // kind_holds does not compare numerator with denominator, so improper() is asked as well.
  if (any([](const Operand& o) { return !kind_holds(Kind::proper, o) || o.improper(); }))
    fault(out, "真分数でない分数があります");
  if (any([](const Operand& o) { return o.unreduced(); })) fault(out, "約分されていない分数があります");

  const auto codes = operator_codes(rule.operation);
  // The two codes depend on the type, so a multiplication sign in an adding type is refused
  // although apply below knows it.
  const auto allowed = [&](int c) { return c == codes[0] || c == codes[1]; };
  const bool codes_ok = allowed(f[10]) && allowed(f[11]);
  if (!codes_ok)
    fault(out, "記号の番号が正しくありません（" + std::to_string(codes[0]) + " か " + std::to_string(codes[1]) + " にします）");
  std::optional<Fraction> result;
  // All three terms must have both parts before their values are dereferenced below.
  if (codes_ok && !any([](const Operand& o) { return !o.has_fraction(); })) {
    // Gives the codes their meaning: 0 adds, 1 subtracts, 2 multiplies, 3 divides. operator_codes
    // has to use the same numbers.
    const auto apply = [](Fraction x, int code, Fraction y) -> std::optional<Fraction> {
      switch (code) {
        case 0: return x + y;
        case 1: return x - y;
        case 2: return x * y;
        case 3: return x / y;
      }
      return std::nullopt;
    };
    if (f[10] == 3 && *terms[0].value() == *terms[1].value()) fault(out, dividing_by_itself);
    const auto first = apply(*terms[0].value(), f[10], *terms[1].value());
    // A step below 0 is a fault even when the end is positive, as in 1/4 - 1/2 + 3/4. The result
    // then stays empty, so check_answer adds nothing on top.
    if (first && *first < Fraction(0)) {
      fault(out, "とちゅうの答えが0より小さくなります");
    } else if (first) {
      result = apply(*first, f[11], *terms[2].value());
    }
  }
  check_answer(rule, result, {f[7], f[8], f[9]}, out);
  return out;
}

// The three fractions written numerator first: each pair of fields swapped.
Fields numerator_first(Fields f) {
  // Swaps fields 1 and 2, 3 and 4, 5 and 6. `f` is a copy, so the caller keeps the fields as
  // written.
  for (std::size_t n = 1; n <= 5; n += 2) std::swap(f[n], f[n + 1]);
  return f;
}

}  // namespace

// Goes from the most basic trouble to the finest: the look of the line, its form, whether it is a
// problem at all, then its arithmetic. Each stage that leaves nothing to work with ends the check.
std::vector<Finding> check_problem_line(int syurui, std::string_view line) {
  Found out;
  const Exercise* rule = rule_of(syurui);
  if (rule == nullptr) return out;
  // A line misread as a whole gets this one cause; checking its fields would only add misleading
  // findings.
  if (const auto why = misread_reason(look_at_line(line))) {
    fault(out, *why);
    return out;
  }
  check_form(line, out);
  // check_form may already have named the same field in the same words, so the reason is added
  // only when it is new.
  if (const auto why = unusable_reason(syurui, line);
      why && std::none_of(out.begin(), out.end(), [&](const Finding& f) { return f.what == *why; }))
    fault(out, *why);
  // Reads all eleven fields, so junk in field 10 stops the check here even for a type whose usable
  // lines need only nine.
  const auto fields = read_fields(line, FieldMode::digits_in_blanks);
  if (!fields) return out;
  if (is_three_term(rule->operation)) {
    Found terms = check_three_term(*rule, *fields);
    // The swapped reading is believed only when the line is wrong as written and has no fault when
    // swapped. A line that works both ways is taken as it stands.
    if (has_fault(terms) && !has_fault(check_three_term(*rule, numerator_first(*fields)))) {
      const Fields& f = *fields;
      // Replaces all earlier arithmetic findings with the one cause. For fields 01 03 the message
      // says that 1/3 is written 03 01.
      terms = {{0, "分数が分子から書かれています（３口の問題は分母を先に書きます: " + std::to_string(f[1]) + "/" +
                       std::to_string(f[2]) + " は " + two_digits(f[2]) + " " + two_digits(f[1]) + "）"}};
    }
    out.insert(out.end(), terms.begin(), terms.end());
  } else {
    check_two_term(*rule, *fields, out);
  }
  return out;
}

// Asks only whether a line can be played, not whether it is right: a wrong answer or an unreduced
// fraction passes here and is left to check_problem_line. The first reason found is returned.
std::optional<std::string> unusable_reason(int syurui, std::string_view line) {
  const Exercise* rule = rule_of(syurui);
  if (rule == nullptr) return std::nullopt;
  // The same look as in check_problem_line, so both give the same words for the same line.
  if (auto why = misread_reason(look_at_line(line))) return why;
  // Only the fields the type reads count, read as the drill reads them.
  const int fields_read = reads_cancelling(*rule) ? field_count : field_count - 2;
  const auto read = read_fields(line, FieldMode::digits_in_blanks, fields_read);
  if (!read) {
    // read_fields tells only that some field failed, so the fields are read again one by one to
    // find its number.
    int n = 1;
    while (n < fields_read && read_field(line, n, FieldMode::digits_in_blanks)) ++n;
    return field_not_number(n);
  }
  const Fields& f = *read;
  // Index 0 and the fields that were not read are 0 as well, so they cannot hide an empty problem.
  if (std::all_of(f.begin(), f.end(), [](int v) { return v == 0; })) return "すべての欄が00です（問題になっていません）";
  const std::string zero_denominator = "分母が00の分数があります";
  if (is_three_term(rule->operation)) {
    // Only the denominators are tested; a numerator of 00 is left to check_three_term.
    if (f[1] == 0 || f[3] == 0 || f[5] == 0) return zero_denominator;
  } else {
    const Operand a{f[1], f[2], f[3]};
    // Here the whole number goes into `whole`, unlike in check_two_term: kept in `num` beside a
    // denominator of 0 it would trip the test for a zero denominator below. Fields 4 and 5 are not
    // looked at.
    const Operand b = rule->second == Kind::whole_number ? Operand{f[6], 0, 0} : Operand{f[4], f[5], f[6]};
    if (a.nothing()) return "1つめの数が書かれていません";
    if (b.nothing()) return "2つめの数が書かれていません";
    // A numerator without a denominator cannot be worked. The reverse, 04 00, passes here and is
    // reported by check_two_term as half written.
    if ((a.den == 0 && a.num != 0) || (b.den == 0 && b.num != 0)) return zero_denominator;
  }
  // An answer of 00 00 00 passes, since 0 is a possible result; only a numerator over a
  // denominator of 0 is refused.
  if (f[8] == 0 && f[9] != 0) return "答えの分母が00です";
  return std::nullopt;
}

}  // namespace bunsu
