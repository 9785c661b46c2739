// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/problem_maker.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>

#include "bank/problem_check.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "base/fraction.h"

namespace bunsu {

static_assert(std::all_of(catalogue.begin(), catalogue.end(), [](const Exercise& e) {
  return e.least_max_denominator >= smallest_max_denominator && e.least_max_denominator <= largest_max_denominator;
}));

namespace {

// splitmix64: the same numbers from a seed with every compiler and library,
// which the standard distributions do not promise.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // lo to hi, both included.
  int between(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(next() % span);
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  int pick(const std::vector<int>& from) { return from[static_cast<std::size_t>(between(0, static_cast<int>(from.size()) - 1))]; }
  template <typename T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(between(0, static_cast<int>(i) - 1))]);
  }

 private:
  std::uint64_t state_;
};

using Fields = std::array<int, field_count>;

struct Written {
  int whole = 0, den = 0, num = 0;
};

std::optional<Fraction> value_of(const Written& w) { return Fraction::of_mixed(w.whole, w.den, w.num); }

// A numerator that makes a proper fraction in lowest terms over `den`.
int proper_numerator(Draw& draw, int den) {
  std::vector<int> coprime;
  for (int n = 1; n < den; ++n)
    if (std::gcd(n, den) == 1) coprime.push_back(n);
  return draw.pick(coprime);
}

bool fits_two_digits(const Mixed& m) { return m.whole <= 99 && m.den <= 99 && m.num <= 99; }

std::string line_of(const Fields& f) {
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i > 0) line += ' ';
    line += static_cast<char>('0' + f[i] / 10 % 10);
    line += static_cast<char>('0' + f[i] % 10);
  }
  return line;
}

std::vector<int> range_of(int lo, int hi) {
  std::vector<int> v;
  for (int d = lo; d <= hi; ++d) v.push_back(d);
  return v;
}

// ---------------------------------------------------------------------------
// Two-term problems.

struct Limits {
  NumberRange range;
  int common;  // largest common denominator of unlike denominators
};

std::optional<Fields> two_term(Draw& draw, const Exercise& e, const Limits& limits, int den) {
  const bool multiplying = e.operation == Operation::mul || e.operation == Operation::div;
  const NumberRange& r = limits.range;

  Written a;
  if (e.first == OperandKind::mixed_or_whole && draw.chance(12))
    a = {draw.between(2, 5), 0, 0};
  else if (e.first == OperandKind::proper)
    a = {0, den, proper_numerator(draw, den)};
  else
    a = {draw.between(1, r.highest_whole), den, proper_numerator(draw, den)};

  Written b;
  if (e.second == OperandKind::whole_number) {
    b = {0, 0, draw.between(2, r.highest_number)};
  } else {
    int d2 = 0;
    if (e.denominators == Denominators::same && a.den != 0) {
      d2 = a.den;
    } else {
      std::vector<int> choices = range_of(2, r.highest_other_denominator);
      if (e.denominators == Denominators::different) std::erase(choices, a.den);
      d2 = draw.pick(choices);
    }
    b = {e.second == OperandKind::proper ? 0 : draw.between(1, r.highest_whole), d2, proper_numerator(draw, d2)};
  }

  if (e.denominators == Denominators::different && std::lcm(std::max(a.den, 1), b.den) > limits.common)
    return std::nullopt;

  const std::optional<Fraction> va = value_of(a);
  const std::optional<Fraction> vb =
      e.second == OperandKind::whole_number ? std::optional<Fraction>(Fraction(b.num)) : value_of(b);
  if (!va || !vb) return std::nullopt;
  // Compared as values: a whole number is written {w, 0, 0} first and
  // {0, 0, n} second, so the written fields of 2 ÷ 2 differ.
  if (e.operation == Operation::div && *va == *vb) return std::nullopt;
  std::optional<Fraction> result;
  switch (e.operation) {
    case Operation::add: result = *va + *vb; break;
    case Operation::sub: result = *va - *vb; break;
    case Operation::mul: result = *va * *vb; break;
    case Operation::div: result = *va / *vb; break;
    case Operation::three_add_sub:
    case Operation::three_mul_div: return std::nullopt;
  }
  if (!result || !result->positive()) return std::nullopt;
  const Mixed answer = result->mixed();
  if (!fits_two_digits(answer) || answer.whole > largest_answer_whole) return std::nullopt;
  if (multiplying && answer.den > largest_product_denominator) return std::nullopt;
  // 3 2/7 - 1 2/7 leaves nothing to reduce or borrow: not worth a problem.
  if (e.operation == Operation::sub && result->is_whole()) return std::nullopt;

  int cancel1 = 0, cancel2 = 0;
  if (multiplying) {
    // The product form a/b x c/d, a divisor turned upside down.
    const std::int64_t an = a.den == 0 ? a.whole : a.whole * a.den + a.num;
    const std::int64_t ad = a.den == 0 ? 1 : a.den;
    const std::int64_t bn = e.second == OperandKind::whole_number ? b.num : b.whole * b.den + b.num;
    const std::int64_t bd = e.second == OperandKind::whole_number ? 1 : b.den;
    const Cancelling c = cancelling_factors({an, ad}, {bn, bd}, e.operation == Operation::div);
    cancel1 = static_cast<int>(c.across);
    cancel2 = static_cast<int>(c.along);
    // About half the problems cancel, the rest do not.
    if (cancel1 == 0 && cancel2 == 0 && draw.chance(50)) return std::nullopt;
  }
  return Fields{a.whole, a.den, a.num, b.whole, b.den, b.num, static_cast<int>(answer.whole),
                static_cast<int>(answer.den), static_cast<int>(answer.num), cancel1, cancel2};
}

// ---------------------------------------------------------------------------
// Three-term problems: the adding type draws its denominators from the
// divisors of one common denominator, so the child can find it.

constexpr std::array<int, 10> common_denominators{6, 8, 10, 12, 15, 18, 20, 24, 30, 36};

std::optional<Fields> three_term(Draw& draw, const Exercise& e, const Limits& limits, int den) {
  const bool adding = e.operation == Operation::three_add_sub;
  std::array<int, 3> ds{den, 0, 0};
  if (adding) {
    std::vector<int> commons;
    for (const int c : common_denominators)
      if (c % den == 0) commons.push_back(c);
    if (commons.empty()) return std::nullopt;
    const int common = draw.pick(commons);
    std::vector<int> choices;
    const int other = limits.range.highest_other_denominator;
    for (int d = 2; d <= (other == 0 ? common : std::min(common, other)); ++d)
      if (common % d == 0) choices.push_back(d);
    ds[1] = draw.pick(choices);
    ds[2] = draw.pick(choices);
  } else {
    ds[1] = draw.between(2, limits.range.highest_other_denominator);
    ds[2] = draw.between(2, limits.range.highest_other_denominator);
  }
  if (ds[0] == ds[1] && ds[1] == ds[2]) return std::nullopt;
  std::array<int, 3> ns{};
  for (std::size_t i = 0; i < 3; ++i) ns[i] = proper_numerator(draw, ds[i]);
  const std::array<int, 2> codes = adding ? std::array<int, 2>{0, 1} : std::array<int, 2>{2, 3};
  const int op1 = codes[static_cast<std::size_t>(draw.between(0, 1))];
  const int op2 = codes[static_cast<std::size_t>(draw.between(0, 1))];
  const auto apply = [](Fraction x, int code, Fraction y) -> std::optional<Fraction> {
    switch (code) {
      case 0: return x + y;
      case 1: return x - y;
      case 2: return x * y;
      default: return x / y;
    }
  };
  const auto term = [&](std::size_t i) { return *Fraction::of(ns[i], ds[i]); };
  const std::optional<Fraction> first = apply(term(0), op1, term(1));
  if (!first || !first->positive()) return std::nullopt;
  const std::optional<Fraction> result = apply(*first, op2, term(2));
  if (!result || !result->positive()) return std::nullopt;
  const Mixed answer = result->mixed();
  if (!fits_two_digits(answer) || answer.whole > largest_three_term_whole ||
      answer.den > largest_three_term_denominator)
    return std::nullopt;
  return Fields{ds[0], ns[0], ds[1], ns[1], ds[2], ns[2], static_cast<int>(answer.whole),
                static_cast<int>(answer.den), static_cast<int>(answer.num), op1, op2};
}

// ---------------------------------------------------------------------------
// A whole file.

// What makes two lines the same problem: the question, not its answer.
std::vector<int> question_of(const Exercise& e, const Fields& f) {
  std::vector<int> q(f.begin(), f.begin() + 6);
  if (is_three_term(e.operation)) q.insert(q.end(), f.begin() + 9, f.end());
  return q;
}

struct RareSorts {
  bool whole_first = false;
  bool whole_answer = false;
};

RareSorts rare_sorts(const Exercise& e, const Fields& f) {
  if (is_three_term(e.operation)) return {};
  return {f[1] == 0 && f[2] == 0, f[7] == 0};
}

// How varied the answers of a file must be: `strict` keeps the fewest
// different answers among the rows a drill draws; the cap on one answer
// holds always.
struct Variety {
  bool strict = true;
};

// One attempt at a whole file; nothing when the problems ran out.
std::optional<std::vector<std::string>> make_file(Draw& draw, int syurui, const Exercise& e, const Limits& limits,
                                                  int count, Variety variety) {
  std::vector<int> targets = range_of(2, limits.range.highest_denominator);
  if (e.operation == Operation::three_add_sub)
    std::erase_if(targets, [](int d) {
      return std::none_of(common_denominators.begin(), common_denominators.end(), [d](int c) { return c % d == 0; });
    });
  draw.shuffle(targets);

  std::vector<std::string> lines;
  std::set<std::vector<int>> seen;
  int whole_firsts = 0, whole_answers = 0;
  std::map<std::array<int, 3>, int> times_of_answer;
  int repeats_in_drawn_rows = 0;
  constexpr int most_repeats = fewest_made_lines - fewest_different_answers;
  while (static_cast<int>(lines.size()) < count) {
    // Each line aims at the next denominator in turn, so a file uses many.
    const int aim = targets[lines.size() % targets.size()];
    bool found = false;
    for (int attempt = 0; attempt < 5000 && !found; ++attempt) {
      const int den = attempt < 500 ? aim : draw.pick(targets);
      const std::optional<Fields> f =
          is_three_term(e.operation) ? three_term(draw, e, limits, den) : two_term(draw, e, limits, den);
      if (!f || seen.contains(question_of(e, *f))) continue;
      const RareSorts rare = rare_sorts(e, *f);
      if ((rare.whole_first && whole_firsts >= most_of_a_rare_sort) ||
          (rare.whole_answer && whole_answers >= most_of_a_rare_sort))
        continue;
      const std::array<int, 3> answer{(*f)[6], (*f)[7], (*f)[8]};
      const auto known = times_of_answer.find(answer);
      const int times = known == times_of_answer.end() ? 0 : known->second;
      const bool drawn_row = static_cast<int>(lines.size()) < fewest_made_lines;
      if (times >= most_of_one_answer) continue;
      if (variety.strict && times > 0 && drawn_row && repeats_in_drawn_rows >= most_repeats) continue;
      std::string line = line_of(*f);
      // The file check is the last word on what the type promises.
      if (!check_problem_line(syurui, line).empty()) continue;
      whole_firsts += rare.whole_first;
      whole_answers += rare.whole_answer;
      ++times_of_answer[answer];
      repeats_in_drawn_rows += times > 0 && drawn_row;
      seen.insert(question_of(e, *f));
      lines.push_back(std::move(line));
      found = true;
    }
    if (!found) return std::nullopt;
  }
  return lines;
}

// The rules across lines that the drill's 20 rows must keep.
bool file_holds(int syurui, const std::vector<std::string>& lines) {
  ProblemLines rows;
  const int n = std::min(static_cast<int>(lines.size()), fewest_made_lines);
  for (int i = 0; i < n; ++i) rows.lines[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i)];
  rows.count = n;
  return check_problem_lines(syurui, rows).empty();
}

}  // namespace

NumberRange number_range(const Exercise& e) {
  const bool dividing = e.operation == Operation::div || e.operation == Operation::three_mul_div;
  const bool multiplying = e.operation == Operation::mul || e.operation == Operation::div;
  // Two proper fractions over unlike denominators whose result always
  // reduces have only twelve answers up to twelfths, too few to vary; up to
  // fifteenths they have twenty.
  const bool few_answers = e.first == OperandKind::proper && e.denominators == Denominators::different &&
                           e.reducing == Reducing::always;
  const int plain = few_answers ? 15 : 12;
  const int first = dividing ? 9 : plain;
  const int other = e.operation == Operation::three_add_sub ? 0 : e.operation == Operation::three_mul_div ? 9 : plain;
  return {first, other, multiplying ? 2 : 4, e.first == OperandKind::proper ? 9 : 6};
}

MadeProblems make_problems(int syurui, const MakeOptions& options) {
  const std::optional<Exercise> e = exercise(syurui);
  if (!e) return {{}, "問題の種類は 1 から " + std::to_string(exercise_count) + " までの番号です"};
  if (options.count < fewest_made_lines || options.count > most_made_lines)
    return {{}, "問題の数は " + std::to_string(fewest_made_lines) + " から " + std::to_string(most_made_lines) +
                    " までにします（ドリルは20問から10問を選びます）"};
  if (options.max_denominator != 0 &&
      (options.max_denominator < e->least_max_denominator || options.max_denominator > largest_max_denominator))
    return {{}, max_denominator_range_message(syurui)};
  Limits limits{number_range(*e), largest_common_denominator};
  if (options.max_denominator != 0) {
    // Common denominators grow only when the denominators go beyond the type's own.
    if (options.max_denominator > limits.range.highest_denominator)
      limits.common = std::max(largest_common_denominator, 3 * options.max_denominator);
    limits.range.highest_denominator = options.max_denominator;
    limits.range.highest_other_denominator = options.max_denominator;
  }
  Draw draw(options.seed);
  // A file can run into a corner (too few denominators, an operator never
  // drawn); the next attempt goes on from the same seed, so the result is
  // still the seed's own. Small numbers may not give enough different
  // answers: the later rounds let answers repeat more, never more often than
  // the cap on one answer.
  for (int round = 0; round < 20; ++round) {
    std::optional<std::vector<std::string>> lines =
        make_file(draw, syurui, *e, limits, options.count, {.strict = round < 3});
    if (lines && file_holds(syurui, *lines)) return {std::move(*lines), {}};
  }
  return {{}, "この分母の大きさでは、ちがう問題を " + std::to_string(options.count) +
                  " こつくれませんでした（いちばん大きい分母を大きくしてください）"};
}

std::string max_denominator_range_message(int syurui) {
  const std::optional<Exercise> e = exercise(syurui);
  const int least = e ? e->least_max_denominator : smallest_max_denominator;
  const std::string which = e ? "「" + std::string(e->menu_text) + "」の" : std::string();
  return which + "いちばん大きい分母は " + std::to_string(least) + " から " + std::to_string(largest_max_denominator) +
         " までにします（" + std::to_string(least) + " より小さいと、ちがう問題が20こそろいません）";
}

std::string maker_command(int syurui, const MakeOptions& options) {
  std::string command = "mondai_make " + std::to_string(syurui + 1) + " --seed " + std::to_string(options.seed);
  if (options.count != fewest_made_lines) command += " --count " + std::to_string(options.count);
  if (options.max_denominator != 0) command += " --max-denominator " + std::to_string(options.max_denominator);
  return command;
}

std::string problem_file_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

ProblemLines problem_lines_of(const std::vector<std::string>& lines) {
  ProblemLines rows;
  const std::size_t count = std::min(lines.size(), rows.lines.size());
  std::copy_n(lines.begin(), count, rows.lines.begin());
  rows.count = static_cast<int>(count);
  return rows;
}

UnitRandom seeded_unit_random(std::uint64_t seed) {
  auto draw = std::make_shared<Draw>(seed);
  // 24 random bits: every value a multiple of 2^-24, never 1.
  return [draw] { return static_cast<float>(draw->next() >> 40) * (1.0f / 16777216.0f); };
}

}  // namespace bunsu
