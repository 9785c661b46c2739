// SPDX-License-Identifier: GPL-3.0-or-later
// Number rules shared by every window: reading the number a text begins with,
// rounding to a 16-bit integer, the two ways of writing a number, and scaling
// design units by a single-precision factor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bunsu {

// `text` with the full-width forms of the ASCII characters (「１２」, 「－」),
// the ideographic space and the minus sign U+2212 written as their plain
// ASCII forms; everything else as it is. A Japanese input method in
// full-width mode types these.
std::string half_width(std::string_view text);

// The number that `text` begins with: leading blanks skipped, an optional sign,
// digits with an optional decimal point, an optional exponent. Whatever cannot
// continue the number ends it; a text that does not begin with a number gives 0.
// Full-width characters count as their plain forms (half_width).
double leading_number(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Gives nothing when the rounded value does not fit a signed 16-bit integer.
std::optional<std::int16_t> to_int16(double value);

// leading_number followed by to_int16.
std::optional<std::int16_t> read_int16(std::string_view text);

// Plain decimal text: no blank, no leading zero, "-" only when negative; a
// fraction keeps up to seven significant digits, as a single-precision value has.
std::string plain_text(double value);

// The sign-space form: one blank before a number of 0 or more, "-" before a
// negative one.
std::string sign_space_text(double value);

// `factor` x `design` as a single-precision product, unrounded.
float scaled(float factor, double design);

// The drill windows' factor for an inner height in pixels: the height as a
// 16-bit integer (halves to even) over the 600 units of their grid. What
// opens over a drill window (the number tools, the message boxes) scales by
// it too. A height out of range or not above 0 gives 1.
float drill_factor(int inner_height);

// The same product rounded to a pixel value (halves to even). Out-of-range
// products are clamped to the 16-bit limits; layouts never come near them.
std::int16_t scaled_px(float factor, double design);

}  // namespace bunsu
