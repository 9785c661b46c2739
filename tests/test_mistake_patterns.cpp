// SPDX-License-Identifier: GPL-3.0-or-later
// The mistake patterns: a worked case of every pattern on a real problem line,
// and answers that look close to a pattern but must not be named as one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bank/problem_line.h"
#include "rules/mistake_patterns.h"

namespace bunsu {
namespace {

struct Case {
  const char* what;
  int syurui;
  const char* line;
  const char* whole;
  const char* den;
  const char* num;
  Mistake expected;
};

// 1/4 + 3/7 = 19/28 (type 3), 1/7 + 4/7 = 5/7 (type 0), 4 4/5 + 1 3/5 = 6 2/5
// (type 1), 2 5/9 - 1 1/9 = 1 4/9 and 5 - 4 1/4 = 3/4 (type 7),
// 1/7 ÷ 1/2 = 2/7 (type 18), 1/6 ÷ 5 = 1/30 (type 16), 1/6 × 1/2 = 1/12
// (type 14), 1/3 × 8 = 2 2/3 (type 12), 5/12 + 1/3 - 2/3 = 1/12 (type 20).
constexpr const char* add_diff = "00 04 01 00 07 03 00 28 19 00 00";
constexpr const char* add_same = "00 07 01 00 07 04 00 07 05 00 00";
constexpr const char* add_mixed = "04 05 04 01 05 03 06 05 02 00 00";
constexpr const char* sub_mixed = "02 09 05 01 09 01 01 09 04 00 00";
constexpr const char* sub_borrow = "05 00 00 04 04 01 00 04 03 00 00";
constexpr const char* div_frac = "00 07 01 00 02 01 00 07 02 00 00";
constexpr const char* div_whole = "00 06 01 00 00 05 00 30 01 00 00";
constexpr const char* mul_frac = "00 06 01 00 02 01 00 12 01 00 00";
constexpr const char* mul_whole = "00 03 01 00 00 08 02 03 02 00 00";
constexpr const char* three_add = "12 05 03 01 03 02 00 12 01 00 01";

const Case worked[] = {
    {"numerators and denominators added", 3, add_diff, "", "11", "4", Mistake::straight_across},
    {"same denominators added too", 0, add_same, "", "14", "5", Mistake::straight_across},
    {"mixed numbers added straight across", 1, add_mixed, "5", "10", "7", Mistake::straight_across},
    {"three terms straight across", 20, three_add, "", "12", "4", Mistake::straight_across},
    {"right value, not reduced", 3, add_diff, "", "56", "38", Mistake::not_reduced},
    {"right value, not reduced (same denominators)", 0, add_same, "", "14", "10", Mistake::not_reduced},
    {"three terms, not reduced", 20, three_add, "", "24", "2", Mistake::not_reduced},
    {"right value, improper", 1, add_mixed, "5", "5", "7", Mistake::improper},
    {"right value, all improper", 12, mul_whole, "", "3", "8", Mistake::improper},
    {"whole part with n/n", 1, add_mixed, "4", "5", "12", Mistake::improper},
    {"carry forgotten", 1, add_mixed, "5", "5", "2", Mistake::whole_slip},
    {"whole part dropped", 7, sub_mixed, "", "9", "4", Mistake::whole_slip},
    {"borrow forgotten", 7, sub_borrow, "1", "4", "3", Mistake::whole_slip},
    {"whole part one too many", 7, sub_mixed, "2", "9", "4", Mistake::whole_slip},
    {"common denominator, numerators unchanged", 3, add_diff, "", "28", "4", Mistake::common_denominator},
    {"common denominator, one numerator changed", 3, add_diff, "", "28", "10", Mistake::common_denominator},
    {"a larger common denominator, numerators unchanged", 3, add_diff, "", "56", "4", Mistake::common_denominator},
    {"division multiplied as it stands", 18, div_frac, "", "14", "1", Mistake::wrong_flip},
    {"division, the first turned over", 18, div_frac, "3", "2", "1", Mistake::wrong_flip},
    {"division by a whole number multiplied", 16, div_whole, "", "6", "5", Mistake::wrong_flip},
    {"answer upside down", 3, add_diff, "1", "19", "9", Mistake::reciprocal},
    {"product upside down", 14, mul_frac, "12", "", "", Mistake::reciprocal},
    {"one slot off", 3, add_diff, "", "28", "18", Mistake::one_slot},
    {"whole part two off", 1, add_mixed, "8", "5", "2", Mistake::one_slot},
    {"nothing like a pattern", 3, add_diff, "", "5", "3", Mistake::other},
    {"nothing written", 3, add_diff, "", "", "", Mistake::blank},
};

// Close to a pattern, but not it.
const Case not_a_pattern[] = {
    // A multiplication worked as a division is not the division's slip.
    {"multiplication divided instead", 14, mul_frac, "", "3", "1", Mistake::one_slot},
    // A different value in a common denominator is a counting slip.
    {"common denominator, numerator miscounted", 3, add_diff, "", "28", "20", Mistake::one_slot},
    // The improper form of a wrong value is not the improper pattern.
    {"improper and wrong", 1, add_mixed, "6", "5", "8", Mistake::one_slot},
    // A reduced-looking wrong value is not "not reduced".
    {"unreduced and wrong", 3, add_diff, "", "56", "36", Mistake::other},
    // Straight across on a subtraction of equal denominators leaves no denominator.
    {"subtraction, denominator 0", 7, sub_mixed, "1", "", "4", Mistake::one_slot},
    // Multiplying both parts by the whole number is no division slip here.
    {"both parts multiplied", 12, mul_whole, "", "24", "8", Mistake::other},
    // Only the whole part written, far off.
    {"whole number far off", 18, div_frac, "9", "", "", Mistake::other},
    // A slot too long to count with.
    {"an overlong slot", 3, add_diff, "", "12345678", "1", Mistake::other},
};

void check(const Case& c) {
  const Problem p = decode_problem(c.line, c.syurui);
  EXPECT_EQ(classify_mistake(c.syurui, p, false, c.whole, c.den, c.num), c.expected)
      << c.what << ": " << c.whole << " " << c.num << "/" << c.den << " for type " << c.syurui;
}

TEST(MistakePatterns, WorkedCaseOfEveryPattern) {
  std::set<Mistake> seen;
  for (const Case& c : worked) {
    check(c);
    seen.insert(c.expected);
  }
  for (const MistakePattern& p : mistake_patterns) EXPECT_TRUE(seen.count(p.mistake)) << p.key << " has no worked case";
}

TEST(MistakePatterns, AnswersThatAreNoPattern) {
  for (const Case& c : not_a_pattern) check(c);
}

TEST(MistakePatterns, RightAnswerIsNoMistakeWhateverItLooksLike) {
  // Judged right by the drill's own comparison: the record never calls it a
  // mistake, even where the slots would fit a pattern.
  const Problem p = decode_problem(add_diff, 3);
  EXPECT_EQ(classify_mistake(3, p, true, "", "28", "19"), Mistake::none);
  EXPECT_EQ(classify_mistake(3, p, true, "", "11", "4"), Mistake::none);
}

TEST(MistakePatterns, EveryPatternHasItsWordsAndAKeyOfItsOwn) {
  std::set<std::string> keys;
  for (Mistake m : {Mistake::none, Mistake::blank}) keys.insert(std::string(pattern_of(m).key));
  for (const MistakePattern& p : mistake_patterns) {
    EXPECT_FALSE(p.parent_name.empty()) << p.key;
    EXPECT_FALSE(p.child_line.empty()) << p.key;
    EXPECT_TRUE(keys.insert(std::string(p.key)).second) << "key used twice: " << p.key;
    EXPECT_EQ(mistake_from_key(p.key), p.mistake);
    EXPECT_EQ(&pattern_of(p.mistake), &p);
  }
  EXPECT_EQ(mistake_patterns.back().mistake, Mistake::other);
  EXPECT_FALSE(mistake_from_key("no_such_pattern"));
}

TEST(MistakePatterns, OperandsOfBothLayouts) {
  const auto two = operands_of(1, decode_problem(add_mixed, 1));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->count, 2);
  EXPECT_EQ(two->value[0], *Fraction::of(24, 5));
  EXPECT_EQ(two->value[1], *Fraction::of(8, 5));
  const auto whole = operands_of(16, decode_problem(div_whole, 16));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->value[1], Fraction(5));
  const auto three = operands_of(20, decode_problem(three_add, 20));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->count, 3);
  EXPECT_EQ(three->value[0], *Fraction::of(5, 12));
  EXPECT_EQ(three->value[2], *Fraction::of(2, 3));
  // A line with a zero denominator gives no operands, and every answer to it is "other".
  const char* broken = "00 00 01 00 07 03 00 28 19 00 00";
  EXPECT_FALSE(operands_of(3, decode_problem(broken, 3)));
  EXPECT_EQ(classify_mistake(3, decode_problem(broken, 3), false, "", "11", "4"), Mistake::other);
}

}  // namespace
}  // namespace bunsu
