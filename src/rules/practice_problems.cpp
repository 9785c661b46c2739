// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/practice_problems.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "bank/problem_maker.h"

namespace bunsu {

namespace {

// Finds generated problems on which a given mistake could show itself. practice_lines draws
// batches from the problem maker and puts each decoded line to gives_the_chance, which gathers the
// exercise, operands and right answer into one Look. chance then picks the test for the mistake,
// built from the small helpers on terms, carries and denominators. The tests see the problem
// alone, with no written answer, so they are the counterpart of the fits tests that name a mistake
// afterwards. Nothing is kept between calls.
struct Look {
  Exercise e;
  Operands in;
  Fraction correct;
  int syurui;
  // codes[i - 1] stands before term i, and 3 means division; read only for three-term types.
  std::array<int, 2> codes;
};

bool add_sub(const Look& l) {
  return l.e.operation == Operation::add || l.e.operation == Operation::sub || l.e.operation == Operation::three_add_sub;
}
bool two_term_mul_div(const Look& l) { return l.e.operation == Operation::mul || l.e.operation == Operation::div; }
const Mixed& term(const Look& l, int i) { return l.in.as_written[static_cast<std::size_t>(i)]; }
bool fraction_in(const Mixed& m) { return m.den > 0 && m.num > 0; }
bool mixed(const Mixed& m) { return m.whole > 0 && fraction_in(m); }
// A whole number counts as 0 here, so borrows and carries can compare terms without a special
// case.
Fraction part(const Mixed& m) { return fraction_in(m) ? *Fraction::of(m.num, m.den) : Fraction(0); }

bool every_term_a_fraction(const Look& l) {
  for (int i = 0; i < l.in.count; ++i)
    if (!fraction_in(term(l, i))) return false;
  return true;
}
// A whole number has denominator 0 and would count as unlike, so callers ask every_term_a_fraction
// first.
bool unlike_denominators(const Look& l) {
  for (int i = 1; i < l.in.count; ++i)
    if (term(l, i).den != term(l, 0).den) return true;
  return false;
}
bool divides(const Look& l) {
  return l.e.operation == Operation::div ||
         (l.e.operation == Operation::three_mul_div && (l.codes[0] == 3 || l.codes[1] == 3));
}
// True for 3 1/4 - 1 3/4, and also for 5 - 1 2/3, where the first part is 0; a test that needs two
// numerators must check the first term as well.
bool borrows(const Look& l) {
  return l.e.operation == Operation::sub && fraction_in(term(l, 1)) && part(term(l, 0)) < part(term(l, 1));
}
// Parts making exactly 1 carry too, as 1/3 + 2/3.
bool carries(const Look& l) {
  return l.e.operation == Operation::add && part(term(l, 0)) + part(term(l, 1)) >= Fraction(1);
}

// The denominator a child works the answer over before reducing it: the
// common one of an addition, the product of a multiplication (a divisor
// turned over).
std::int64_t working_denominator(const Look& l) {
  // 1 is neutral for both the lcm and the product. 1/6 + 1/4 gives 12; 2/3 / 4/5 gives 3 x 4 = 12.
  std::int64_t d = 1;
  for (int i = 0; i < l.in.count; ++i) {
    const Mixed& m = term(l, i);
    const bool turned = i > 0 && (l.e.operation == Operation::div || (l.e.operation == Operation::three_mul_div &&
                                                                      l.codes[static_cast<std::size_t>(i - 1)] == 3));
    const std::int64_t den = m.den > 0 ? m.den : 1;
    const std::int64_t num = m.den > 0 ? m.whole * m.den + m.num : m.whole;
    if (add_sub(l))
      d = std::lcm(d, den);
    else
      d *= turned ? num : den;
  }
  return d;
}

// Whether two numerators or two denominators share a factor once terms are improper and divisors
// turned over. 2/3 x 4/5 does (2 and 4); 2/3 / 4/5 becomes 2/3 x 5/4 and does not.
bool same_side_factor(const Look& l) {
  std::vector<std::int64_t> nums, dens;
  for (int i = 0; i < l.in.count; ++i) {
    const Mixed& m = term(l, i);
    std::int64_t n = m.den > 0 ? m.whole * m.den + m.num : m.whole, d = m.den > 0 ? m.den : 1;
    if (i > 0 && divides(l) && (l.e.operation == Operation::div || l.codes[static_cast<std::size_t>(i - 1)] == 3))
      std::swap(n, d);
    nums.push_back(n);
    dens.push_back(d);
  }
  for (const auto* side : {&nums, &dens})
    for (std::size_t i = 0; i < side->size(); ++i)
      for (std::size_t j = i + 1; j < side->size(); ++j)
        if (std::gcd((*side)[i], (*side)[j]) > 1) return true;
  return false;
}

bool chance(Mistake m, const Look& l) {
  switch (m) {
    case Mistake::straight_across:
      // Where the type has unlike denominators, on those: the denominators
      // then differ as well as add up.
      return add_sub(l) && every_term_a_fraction(l) && (l.e.denominators == Denominators::same || unlike_denominators(l));
    case Mistake::common_denominator: return add_sub(l) && every_term_a_fraction(l) && unlike_denominators(l);
    case Mistake::smaller_from_larger:
    case Mistake::borrow_ten: return borrows(l) && fraction_in(term(l, 0));
    case Mistake::whole_minus_mixed: return l.e.operation == Operation::sub && !fraction_in(term(l, 0));
    case Mistake::whole_slip: return borrows(l) || carries(l);
    case Mistake::whole_dropped: return l.correct.mixed().whole > 0 && l.correct.mixed().den > 0;
    // Something is left to cancel when the working denominator exceeds the reduced one: 1/6 + 1/3
    // is worked over 6, the answer is 1/2.
    case Mistake::not_reduced: return !l.correct.is_whole() && working_denominator(l) > l.correct.den();
    case Mistake::improper: return l.correct > Fraction(1);
    case Mistake::fraction_part_over_one: return l.correct > Fraction(1) && !l.correct.is_whole();
    // 1 turned over is still 1, so the slip would not show.
    case Mistake::reciprocal: return l.correct != Fraction(1);
    case Mistake::wrong_flip: return divides(l);
    case Mistake::part_by_part: return two_term_mul_div(l) && mixed(term(l, 0)) && mixed(term(l, 1));
    case Mistake::whole_part_only:
      return two_term_mul_div(l) && ((mixed(term(l, 0)) && !fraction_in(term(l, 1))) ||
                                     (!fraction_in(term(l, 0)) && mixed(term(l, 1))));
    case Mistake::mixed_conversion: return two_term_mul_div(l) && (mixed(term(l, 0)) || mixed(term(l, 1)));
    case Mistake::whole_times_denominator: return l.e.operation == Operation::mul && !fraction_in(term(l, 1));
    case Mistake::whole_divides_denominator: return l.e.operation == Operation::div && !fraction_in(term(l, 1));
    case Mistake::denominator_kept: return l.e.operation == Operation::mul && fraction_in(term(l, 1));
    case Mistake::cancel_same_side:
      return (two_term_mul_div(l) || l.e.operation == Operation::three_mul_div) && same_side_factor(l);
    case Mistake::wrong_operation: return true;
    case Mistake::none:
    case Mistake::blank:
    case Mistake::one_slot:
    case Mistake::other: break;
  }
  return false;
}

// A file a seed: how many files the maker is asked for before giving up.
constexpr int files_tried = 60;

}  // namespace

// These four have no test in chance, which answers false for them; let through, they would use up
// every file and still yield no line.
bool can_be_practised(Mistake m) {
  return m != Mistake::none && m != Mistake::blank && m != Mistake::one_slot && m != Mistake::other;
}

bool gives_the_chance(Mistake mistake, int syurui, const Problem& problem) {
  const auto e = exercise(syurui);
  const auto in = operands_of(syurui, problem);
  const Answer& a = problem.answer;
  const auto correct = Fraction::of_mixed(a.seisu, a.bunbo, a.bunsi);
  if (!e || !in || !correct) return false;
  return chance(mistake, Look{*e, *in, *correct, syurui, {problem.hojo1, problem.hojo2}});
}

// Returns either exactly fewest_made_lines different lines and no error, or an error and no lines.
PracticeLines practice_lines(int syurui, Mistake mistake, std::uint64_t seed) {
  PracticeLines out;
  if (!exercise(syurui) || !can_be_practised(mistake)) {
    out.error = "このまちがいのれんしゅうはつくれません。";
    return out;
  }
  // Kept across files, since another seed can make the same line again.
  std::set<std::string> taken;
  for (int k = 0; k < files_tried && static_cast<int>(out.lines.size()) < fewest_made_lines; ++k) {
    MakeOptions options;
    options.count = most_made_lines;
    // The first file uses the seed itself. The step is odd and unsigned arithmetic wraps, so each
    // k gets a different seed, and the same call asks for the same series.
    options.seed = seed + static_cast<std::uint64_t>(k) * std::uint64_t{0x9E3779B97F4A7C15};
    const MadeProblems made = make_problems(syurui, options);
    for (const std::string& line : made.lines) {
      if (static_cast<int>(out.lines.size()) >= fewest_made_lines) break;
      if (taken.count(line) || !gives_the_chance(mistake, syurui, decode_problem(line, syurui))) continue;
      taken.insert(line);
      out.lines.push_back(line);
    }
  }
  // A set that stays short is thrown away whole, so a caller never gets a partial one.
  if (static_cast<int>(out.lines.size()) < fewest_made_lines) {
    out.lines.clear();
    out.error = "この問題では、このまちがいのれんしゅうはつくれません。";
  }
  return out;
}

}  // namespace bunsu
