// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace bunsu {
namespace {

// Pins down the number helpers with tables of inputs and exact results. Text is read leniently: a
// leading number counts, the rest is ignored, and text without one gives 0. Conversion to 16 bits
// rounds ties to even and returns an empty optional when the result does not fit. Scaling rounds
// the same way, but clamps instead of failing.
TEST(LeadingNumber, ReadsWhatTheTextBeginsWith) {
  // An exponent counts only when digits follow it, so "1e" and "1e+" give 1. It takes no fraction,
  // so "1e3.5" stops at 1000.
  const struct { const char* text; double value; } cases[] = {
      {"2.5", 2.5},  {"1e3", 1000}, {" 7", 7},    {"07", 7},    {"7 ", 7},
      {"", 0},       {"abc", 0},    {"-12x", -12}, {"+4", 4},   {"1 2", 1},
      {"1e", 1},     {"1e+", 1},    {"2E-1", 0.2}, {".5", 0.5}, {"-", 0},
      {"\t 9", 9},   {"3.", 3},     {"1e3.5", 1000}, {"--1", 0}, {"00", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
}

// What an input method in full-width mode types reads as its plain form.
TEST(LeadingNumber, ReadsFullWidthFormsAsPlainOnes) {
  // U+FF11 is the bytes EF BC 91, so EF BC alone is a cut-off character and must read as 0.
  const struct { const char* text; double value; } cases[] = {
      {"１２", 12},     {"０７", 7},     {"－５", -5},    {"−５", -5},    {"\u3000９", 9},
      {"\u3000 ８", 8}, {"１2", 12},     {"９９９", 999}, {"１．５", 1.5}, {"１ｅ３", 1000},
      {"１２あ", 12},   {"＋４", 4},     {"あ１", 0},     {"－", 0},      {"\xEF\xBC", 0},
      {"\xEF\xBC\x91", 1}, {"1\xEF", 1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
  // Only the wide forms change; other text stays as it is.
  EXPECT_EQ(half_width("ＡＢｚ～！\u3000と−"), "ABz~! と-");
  EXPECT_EQ(half_width("約数１"), "約数1");
  EXPECT_EQ(half_width("\xEF\xBC"), "\xEF\xBC");
}

TEST(ToInt16, RoundsHalvesToTheEvenNeighbour) {
  // The range applies after rounding: -32768.5 ties to the even -32768 and fits, whereas 32767.5
  // would tie to 32768 and does not.
  const struct { double value; int expected; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
      {2.4999, 2}, {2.5001, 3}, {32767, 32767}, {-32768, -32768}, {32767.4, 32767}, {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    const auto r = to_int16(c.value);
    // ASSERT leaves the test here, because dereferencing an empty optional below would be
    // undefined.
    ASSERT_TRUE(r.has_value()) << c.value;
    EXPECT_EQ(*r, c.expected) << c.value;
  }
}

TEST(ToInt16, SaysSoWhenTheValueDoesNotFit) {
  for (const double v : {32767.5, 32768.0, -32768.6, -40000.0, 1e300,
                         std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(to_int16(v).has_value()) << v;
  // Out-of-range text gives no value, but empty text gives a real 0.
  EXPECT_FALSE(read_int16("99999").has_value());
  EXPECT_FALSE(read_int16("1e9").has_value());
  EXPECT_EQ(read_int16("").value(), 0);
}

TEST(NumberText, PlainAndSignSpaceForms) {
  // Negative zero must lose its sign, and the float third prints seven digits, not the longer tail
  // its double value has.
  const struct { double value; const char* plain; const char* spaced; } cases[] = {
      {0, "0", " 0"},   {7, "7", " 7"},     {-3, "-3", "-3"},   {2.0, "2", " 2"},
      {1.5, "1.5", " 1.5"}, {100, "100", " 100"}, {-0.0, "0", " 0"},
      {static_cast<float>(1.0 / 3.0), "0.3333333", " 0.3333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain_text(c.value), c.plain) << c.value;
    EXPECT_EQ(sign_space_text(c.value), c.spaced) << c.value;
  }
}

TEST(Scaling, MatchesTheWorkedSinglePrecisionValues) {
  const float b768 = static_cast<float>(768 / 600.0);
  const float b540 = static_cast<float>(540 / 600.0);
  const float menu1016 = static_cast<float>(1016 / 800.0);
  EXPECT_EQ(static_cast<double>(b768), 1.2799999713897705);
  EXPECT_EQ(static_cast<double>(b540), 0.8999999761581421);
  EXPECT_EQ(static_cast<double>(menu1016), 1.2699999809265137);
  // The product must be rounded to float before the tie rule: 0.9f x 155 is about 139.499996 in
  // double, which would give 139, but becomes 139.5 in float and so 140. Likewise 127.5 gives 128
  // and 12.5 gives 12.
  const struct { float factor; int design; int px; } cases[] = {
      {1.0f, 25, 25}, {1.0f, 155, 155}, {b768, 25, 32}, {b768, 50, 64}, {b768, 155, 198},
      {b540, 25, 22}, {b540, 50, 45}, {b540, 155, 140}, {menu1016, 25, 32}, {menu1016, 50, 64},
      {menu1016, 155, 197}, {0.5f, 255, 128}, {0.5f, 25, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(scaled_px(c.factor, c.design), c.px) << c.factor << " x " << c.design;
  EXPECT_FLOAT_EQ(scaled(b540, 48), 43.2f);
  EXPECT_EQ(scaled_px(1000.0f, 1000), 32767);
}

TEST(Scaling, TheDrillFactorOfAnInnerHeight) {
  // Zero, negative and 40000 heights fall back to 1.
  const struct { int height; float factor; } cases[] = {
      {600, 1.0f}, {1080, static_cast<float>(1080 / 600.0)}, {768, static_cast<float>(768 / 600.0)},
      {540, static_cast<float>(540 / 600.0)}, {0, 1.0f}, {-5, 1.0f}, {40000, 1.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(drill_factor(c.height), c.factor) << c.height;
}

}  // namespace
}  // namespace bunsu
