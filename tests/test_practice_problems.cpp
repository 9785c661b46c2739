// SPDX-License-Identifier: GPL-3.0-or-later
// Practice made for a mistake: every line the maker gives for it lets a
// child who makes that mistake make it, and the patterns name it so.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "rules/practice_problems.h"

namespace bunsu {
namespace {

std::string text(std::int64_t v) { return v ? std::to_string(v) : std::string(); }

// What a child with the misconception writes, slot by slot.
using Slots = std::array<std::string, 3>;

Slots straight_across(const Problem& p, int sign) {
  const auto& m = p.mon;
  return {text(m[0] + sign * m[3]), text(std::abs(m[1] + sign * m[4])), text(std::abs(m[2] + sign * m[5]))};
}

// Numerators taken the larger from the smaller over the common denominator.
Slots smaller_from_larger(const Problem& p) {
  const auto& m = p.mon;
  const std::int64_t d = std::lcm<std::int64_t>(m[1], m[4]);
  const std::int64_t a = m[2] * (d / m[1]), b = m[5] * (d / m[4]);
  return {text(m[0] - m[3]), text(d), text(b - a)};
}

// The right value over the denominator worked with, not reduced.
Slots unreduced(const Problem& p, std::int64_t working) {
  const Answer& a = p.answer;
  const std::int64_t k = working / a.bunbo;
  return {text(a.seisu), text(a.bunbo * k), text(a.bunsi * k)};
}

std::int64_t working_denominator(int syurui, const Problem& p) {
  const auto& m = p.mon;
  const Operation op = catalogue[static_cast<std::size_t>(syurui)].operation;
  if (op == Operation::add || op == Operation::sub) return std::lcm<std::int64_t>(m[1], m[4]);
  if (op == Operation::mul) return std::int64_t{m[1] ? m[1] : 1} * (m[4] ? m[4] : 1);
  return 0;
}

TEST(PracticeProblems, EveryLineGivesTheMistakeItsChance) {
  const struct {
    int syurui;
    Mistake mistake;
  } cases[] = {
      {0, Mistake::straight_across},  {3, Mistake::straight_across},  {6, Mistake::straight_across},
      {7, Mistake::straight_across},  {11, Mistake::straight_across}, {7, Mistake::smaller_from_larger},
      {8, Mistake::smaller_from_larger}, {11, Mistake::smaller_from_larger}, {4, Mistake::not_reduced},
      {2, Mistake::not_reduced},      {14, Mistake::not_reduced},     {10, Mistake::not_reduced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(pattern_of(c.mistake).key) + " of type " + std::to_string(c.syurui + 1));
    const Exercise e = catalogue[static_cast<std::size_t>(c.syurui)];
    const PracticeLines made = practice_lines(c.syurui, c.mistake, 7);
    ASSERT_TRUE(made.error.empty()) << made.error;
    ASSERT_EQ(made.lines.size(), 20u);
    EXPECT_EQ(std::set<std::string>(made.lines.begin(), made.lines.end()).size(), 20u) << "a line twice";
    for (const std::string& line : made.lines) {
      const Problem p = decode_problem(line, c.syurui);
      Slots child;
      switch (c.mistake) {
        case Mistake::straight_across: child = straight_across(p, e.operation == Operation::sub ? -1 : 1); break;
        case Mistake::smaller_from_larger: child = smaller_from_larger(p); break;
        default: child = unreduced(p, working_denominator(c.syurui, p)); break;
      }
      EXPECT_EQ(classify_mistake(c.syurui, p, false, child[0], child[1], child[2]), c.mistake)
          << line << ": " << child[0] << " " << child[2] << "/" << child[1];
      // Where the type has unlike denominators, practice has only those.
      if (c.mistake == Mistake::straight_across && e.denominators == Denominators::different) {
        EXPECT_NE(p.mon[1], p.mon[4]) << line;
      }
    }
  }
}

TEST(PracticeProblems, TheSameSeedGivesTheSameLinesAndAnotherOthers) {
  const PracticeLines a = practice_lines(8, Mistake::smaller_from_larger, 11);
  EXPECT_EQ(a.lines, practice_lines(8, Mistake::smaller_from_larger, 11).lines);
  EXPECT_NE(a.lines, practice_lines(8, Mistake::smaller_from_larger, 12).lines);
}

TEST(PracticeProblems, AMistakeTheTypeCannotShowGivesNoDrill) {
  // Adding fractions never divides, and a slip is no mistake to practise.
  for (const auto& [syurui, mistake] : {std::pair{0, Mistake::wrong_flip}, {3, Mistake::borrow_ten},
                                        {12, Mistake::one_slot}, {12, Mistake::other}}) {
    const PracticeLines made = practice_lines(syurui, mistake, 1);
    EXPECT_TRUE(made.lines.empty());
    EXPECT_FALSE(made.error.empty());
  }
}

}  // namespace
}  // namespace bunsu
