// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/fraction.h"

namespace bunsu {
namespace {

Fraction f(std::int64_t num, std::int64_t den) { return *Fraction::of(num, den); }

TEST(Fraction, AlwaysInLowestTermsWithAPositiveDenominator) {
  const struct {
    std::int64_t num, den, want_num, want_den;
  } cases[] = {
      {6, 4, 3, 2}, {6, -4, -3, 2}, {-6, -4, 3, 2}, {0, 7, 0, 1}, {0, -7, 0, 1}, {21, 7, 3, 1}, {5, 1, 5, 1},
  };
  for (const auto& c : cases) {
    const Fraction x = f(c.num, c.den);
    EXPECT_EQ(x.num(), c.want_num) << c.num << "/" << c.den;
    EXPECT_EQ(x.den(), c.want_den) << c.num << "/" << c.den;
  }
  EXPECT_EQ(Fraction::of(3, 0), std::nullopt);
  EXPECT_EQ(f(2, 4), f(1, 2));
  EXPECT_EQ(f(-3, 6).reciprocal(), Fraction(-2));
}

TEST(Fraction, ReadAndShownAsAMixedNumber) {
  const struct {
    Mixed written;
    std::optional<Fraction> value;
    Mixed shown;  // in lowest terms
  } cases[] = {
      {{2, 3, 1}, f(7, 3), {2, 3, 1}},     {{0, 4, 2}, f(1, 2), {0, 2, 1}},
      {{1, 4, 6}, f(5, 2), {2, 2, 1}},  // improper and unreduced as written
      {{3, 0, 0}, Fraction(3), {3, 0, 0}}, {{1, 3, 3}, Fraction(2), {2, 0, 0}},
      {{0, 0, 0}, Fraction(0), {0, 0, 0}}, {{2, 0, 5}, std::nullopt, {}},  // a numerator over no denominator
  };
  for (const auto& c : cases) {
    const auto value = Fraction::of_mixed(c.written.whole, c.written.den, c.written.num);
    SCOPED_TRACE(std::to_string(c.written.whole) + " " + std::to_string(c.written.num) + "/" +
                 std::to_string(c.written.den));
    ASSERT_EQ(value, c.value);
    if (value) {
      EXPECT_EQ(value->mixed(), c.shown);
    }
  }
}

TEST(Fraction, ArithmeticAndOrderAreExact) {
  EXPECT_EQ(f(1, 2) + f(1, 3), f(5, 6));
  EXPECT_EQ(f(3, 4) - f(1, 4), f(1, 2));
  EXPECT_EQ(f(1, 4) - f(3, 4), f(-1, 2));
  EXPECT_EQ(f(2, 3) * f(3, 4), f(1, 2));
  EXPECT_EQ(f(1, 2) / f(1, 4), Fraction(2));
  EXPECT_EQ(f(1, 2) / Fraction(0), std::nullopt);
  // 1/3 + 1/3 + 1/3 is 1 exactly, where single precision is not.
  EXPECT_TRUE((f(1, 3) + f(1, 3) + f(1, 3)).is_whole());
  EXPECT_LT(f(1, 3), f(1, 2));
  EXPECT_LT(f(-1, 2), Fraction(0));
  EXPECT_GT(f(32767, 32766), Fraction(1));
  EXPECT_TRUE(f(32766, 32767).below_one());
  EXPECT_FALSE(Fraction(1).below_one());
  EXPECT_TRUE(f(1, 5).positive());
  EXPECT_FALSE(Fraction(0).positive());
  // The largest 16-bit numbers stay exact through a product and a sum.
  EXPECT_EQ(f(32767, 32766) * f(32765, 32767) + f(1, 32766), Fraction(1));
}

}  // namespace
}  // namespace bunsu

namespace bunsu {
namespace {

// 2/3 x 9/4: 3 cancels 3 with 9, 2 cancels 2 with 4; a divisor is turned
// upside down first; a factor of 1 is written 0.
TEST(Fraction, CancellingFactorsOfTheProductForm) {
  const struct {
    ImproperForm first, second;
    bool dividing;
    Cancelling factors;
  } cases[] = {
      {{2, 3}, {9, 4}, false, {3, 2}},
      {{3, 4}, {3, 8}, true, {4, 3}},    // 3/4 x 8/3
      {{5, 7}, {2, 3}, false, {0, 0}},
      {{5, 6}, {3, 1}, false, {3, 0}},   // 5/6 x 3
      {{4, 9}, {6, 1}, true, {0, 2}},    // 4/9 x 1/6
      {{16, 3}, {9, 8}, false, {3, 8}},  // 5 1/3 x 1 1/8
  };
  for (const auto& c : cases)
    EXPECT_EQ(cancelling_factors(c.first, c.second, c.dividing), c.factors)
        << c.first.num << "/" << c.first.den << (c.dividing ? " ÷ " : " x ") << c.second.num << "/" << c.second.den;
}

}  // namespace
}  // namespace bunsu
