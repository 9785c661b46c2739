// SPDX-License-Identifier: GPL-3.0-or-later
// The mistake patterns: a worked case of every pattern on a real problem line,
// and answers that look close to a pattern but must not be named as one.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "rules/mistake_patterns.h"
#include "teacher_table.h"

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
    {"right value, a fraction part of 1 or more", 1, add_mixed, "5", "5", "7", Mistake::fraction_part_over_one},
    {"right value, all improper", 12, mul_whole, "", "3", "8", Mistake::improper},
    {"whole part with more than n/n", 1, add_mixed, "4", "5", "12", Mistake::fraction_part_over_one},
    {"carry forgotten", 1, add_mixed, "5", "5", "2", Mistake::whole_slip},
    {"whole part dropped", 7, sub_mixed, "", "9", "4", Mistake::whole_dropped},
    {"borrow forgotten", 7, sub_borrow, "1", "4", "3", Mistake::whole_slip},
    {"whole part one too many, nothing borrowed", 7, sub_mixed, "2", "9", "4", Mistake::one_slot},
    {"subtraction straight across, denominator 0", 7, sub_mixed, "1", "", "4", Mistake::straight_across},
    {"multiplication added instead", 14, mul_frac, "", "3", "2", Mistake::wrong_operation},
    {"whole number times the denominator too", 12, mul_whole, "", "24", "8", Mistake::whole_times_denominator},
    {"common denominator, numerators unchanged", 3, add_diff, "", "28", "4", Mistake::common_denominator},
    {"common denominator, the first numerator changed", 3, add_diff, "", "28", "10", Mistake::common_denominator},
    {"common denominator, the second numerator changed", 3, add_diff, "", "28", "13", Mistake::common_denominator},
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
    // A different value in a common denominator is a counting slip.
    {"common denominator, numerator miscounted", 3, add_diff, "", "28", "20", Mistake::one_slot},
    // The improper form of a wrong value is not the improper pattern.
    {"improper and wrong", 1, add_mixed, "6", "5", "8", Mistake::other},
    // The fraction right and the whole part off where nothing carries is a
    // slip, not a carrying mistake.
    {"whole part off, no carry", 7, sub_mixed, "2", "9", "4", Mistake::one_slot},
    // One slot far off is no small slip.
    {"numerator far off", 3, add_diff, "", "28", "9", Mistake::other},
    // A reduced-looking wrong value is not "not reduced".
    {"unreduced and wrong", 3, add_diff, "", "56", "36", Mistake::other},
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

TEST(MistakePatterns, WorkedCasesOnShippedLines) {
  for (const Case& c : worked) check(c);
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

// The teacher's table: every row read and truly wrong, the patterns agreeing
// with the teacher on at least 93 of 100 answers, and no named pattern
// wrong in more than 1 of 20 of the answers it names.
TEST(MistakePatterns, AgreeWithTheTeachersTable) {
  const auto table = teacher_table::read_table(BUNSU_SOURCE_DIR "/tests/cases/mistake_diagnoses.txt");
  for (const std::string& e : table.errors) ADD_FAILURE() << e;
  ASSERT_GE(table.rows.size(), 120u);
  std::set<int> types;
  std::map<std::string, int> expected, named, agreed;
  int agree = 0;
  for (const auto& r : table.rows) {
    types.insert(r.syurui);
    const Answer& a = r.problem.answer;
    const bool right = r.written[0] == (a.seisu ? std::to_string(a.seisu) : "") &&
                       r.written[1] == (a.bunbo ? std::to_string(a.bunbo) : "") &&
                       r.written[2] == (a.bunsi ? std::to_string(a.bunsi) : "");
    EXPECT_FALSE(right) << "line " << r.line_no << " is the right answer";
    EXPECT_TRUE(mistake_from_key(r.expected)) << "line " << r.line_no << ": no pattern " << r.expected;
    const std::string got(pattern_of(classify_mistake(r.syurui, r.problem, false, r.written[0], r.written[1], r.written[2])).key);
    ++expected[r.expected];
    ++named[got];
    if (got == r.expected) {
      ++agree;
      ++agreed[got];
    } else {
      std::cout << "line " << r.line_no << ", type " << r.syurui + 1 << ": " << r.problem_text << " -> " << r.written[0]
                << " " << r.written[2] << "/" << r.written[1] << ": teacher " << r.expected << " (" << r.diagnosis
                << "), named " << got << "\n";
    }
  }
  EXPECT_EQ(types.size(), static_cast<std::size_t>(exercise_count)) << "every type has its rows";
  const double agreement = static_cast<double>(agree) / static_cast<double>(table.rows.size());
  std::cout << "agreement " << agree << " of " << table.rows.size() << " (" << std::fixed << std::setprecision(1)
            << 100 * agreement << " %)\n";
  std::set<std::string> keys;
  for (const auto& [k, n] : expected) keys.insert(k);
  for (const auto& [k, n] : named) keys.insert(k);
  for (const std::string& k : keys) {
    const int tp = agreed[k], p = named[k], t = expected[k];
    std::cout << std::left << std::setw(28) << k << " teacher " << std::setw(3) << t << " named " << std::setw(3) << p
              << " precision " << (p ? 100.0 * tp / p : 0.0) << " % recall " << (t ? 100.0 * tp / t : 0.0) << " %\n";
    if (k != "other") {
      EXPECT_LE((p - tp) * 20, p) << k << " is wrong in " << p - tp << " of its " << p << " uses";
    }
  }
  for (const MistakePattern& p : mistake_patterns) EXPECT_GT(expected[std::string(p.key)], 0) << p.key << " has no row";
  EXPECT_GE(agreement, 0.93);
}

// Every shipped problem of the addition and subtraction types: the answer
// worked straight across (numerators and denominators each taken together,
// the larger from the smaller) is named so, even where equal denominators
// subtracted leave the denominator empty. And the fraction part right with
// the whole part one off in the carry's direction is a carrying mistake
// exactly where the fraction parts carry or borrow.
TEST(MistakePatterns, ShippedAdditionsAndSubtractions) {
  int straight = 0, carried = 0, not_carried = 0;
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const Exercise e = catalogue[static_cast<std::size_t>(syurui)];
    if (e.operation != Operation::add && e.operation != Operation::sub) continue;
    const ReadResult read = read_problem_file(std::string(BUNSU_SOURCE_DIR "/data/") + std::string(e.file));
    ASSERT_EQ(read.error, ReadError::none) << e.file;
    const int sign = e.operation == Operation::sub ? -1 : 1;
    for (int i = 0; i < read.problems.count; ++i) {
      const std::string& line = read.problems.lines[static_cast<std::size_t>(i)];
      const Problem p = decode_problem(line, syurui);
      const auto& m = p.mon;
      const Answer& a = p.answer;
      const auto text = [](std::int64_t v) { return v ? std::to_string(v) : std::string(); };
      if (m[1] > 0 && m[4] > 0) {
        const std::int64_t whole = m[0] + sign * m[3];
        const std::int64_t den = std::abs(m[1] + sign * m[4]), num = std::abs(m[2] + sign * m[5]);
        const auto across = Fraction::of_mixed(whole, den, num);
        const auto right = Fraction::of_mixed(a.seisu, a.bunbo, a.bunsi);
        if (!across || across != right) {
          ++straight;
          EXPECT_EQ(classify_mistake(syurui, p, false, text(whole), text(den), text(num)), Mistake::straight_across)
              << e.file << ": " << line;
        }
      }
      if (a.bunbo == 0) continue;
      // Fraction parts over the common denominator, the whole numbers as 0.
      const std::int64_t da = m[1] ? m[1] : 1, db = m[4] ? m[4] : 1;
      const std::int64_t fa = m[2] * db, fb = m[5] * da;
      const bool carry = e.operation == Operation::add ? fa + fb >= da * db : fa < fb;
      const std::int64_t off = a.seisu + (e.operation == Operation::add ? -1 : 1);
      if (off < 0) continue;
      const Mistake got = classify_mistake(syurui, p, false, text(off), text(a.bunbo), text(a.bunsi));
      if (carry) {
        // Where the denominator is twice the numerators' difference, the
        // same answer comes from taking the numerators the other way round.
        ++carried;
        EXPECT_TRUE(got == Mistake::whole_slip || got == Mistake::smaller_from_larger) << e.file << ": " << line;
      } else {
        ++not_carried;
        EXPECT_NE(got, Mistake::whole_slip) << e.file << ": " << line;
      }
    }
  }
  EXPECT_GT(straight, 200);
  EXPECT_GT(carried, 20);
  EXPECT_GT(not_carried, 20);
}

TEST(MistakePatterns, TheChildsLinesSayWhatIsTrue) {
  // 2 3/4 + 1 3/4 = 4 1/2 written 3 6/4: the value is right, the fraction
  // part is too big, and the line says just that.
  const Problem p = decode_problem("02 04 03 01 04 03 04 02 01 00 00", 2);
  const Mistake m = classify_mistake(2, p, false, "3", "4", "6");
  EXPECT_EQ(m, Mistake::fraction_part_over_one);
  EXPECT_NE(pattern_of(m).child_line.find("分数の部分を1より小さくしよう"), std::string_view::npos);
  // The words a child reads: 答え in kanji, as on the drill's own screens.
  for (Mistake k : {Mistake::none, Mistake::blank}) EXPECT_EQ(pattern_of(k).child_line.find("こたえ"), std::string_view::npos);
  for (const MistakePattern& row : mistake_patterns)
    EXPECT_EQ(row.child_line.find("こたえ"), std::string_view::npos) << row.key;
}

}  // namespace
}  // namespace bunsu
