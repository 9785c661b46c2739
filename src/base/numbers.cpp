// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace bunsu {

namespace {

// Turns typed text into numbers, and numbers into text or pixel sizes. Reading is a chain:
// read_int16 calls leading_number, which passes the text through half_width first, and to_int16
// then rounds the value or refuses it. Writing builds sign_space_text on plain_text, and scaling
// builds scaled_px on scaled. drill_factor and scaled_px round through to_int16 too, but replace a
// refusal with a usable value.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain char may be signed, and a negative value would never equal a constant such as 0xEF.
unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

std::string half_width(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each form folded below takes three bytes in UTF-8, so a shorter tail is copied as it is.
    if (i + 2 < text.size()) {
      const unsigned char a = byte_at(text, i), b = byte_at(text, i + 1), c = byte_at(text, i + 2);
      // U+FF01 to U+FF5E stand 0xFEE0 above the characters they are wide forms of.
      if (a == 0xEF && b == 0xBC && c >= 0x81 && c <= 0xBF) {
        // The wide digit 1 ends in byte 0x91: 0x91 - 0x81 + 0x21 = 0x31, a plain 1.
        plain += static_cast<char>(c - 0x81 + 0x21);
        i += 2;
        continue;
      }
      // The same run goes on under the next second byte, from U+FF40 (0x60) to U+FF5E (0x7E).
      if (a == 0xEF && b == 0xBD && c >= 0x80 && c <= 0x9E) {
        plain += static_cast<char>(c - 0x80 + 0x60);
        i += 2;
        continue;
      }
      if (a == 0xE3 && b == 0x80 && c == 0x80) {  // U+3000, the ideographic space
        plain += ' ';
        i += 2;
        continue;
      }
      if (a == 0xE2 && b == 0x88 && c == 0x92) {  // U+2212, what some input methods give for "-"
        plain += '-';
        i += 2;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

double leading_number(std::string_view typed) {
  const std::string plain = half_width(typed);
  const std::string_view text = plain;
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) { ++i; ++digits; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) { ++i; ++digits; }
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers, while
  // "-" or "." alone gives 0.
  if (digits == 0) return 0.0;
  std::size_t end = i;
  // An exponent counts only when at least one digit follows it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead while end stays put, so "3e+" reads as 3.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      end = j;
    }
  }
  // strtod needs a terminated string and would itself accept forms such as hexadecimal; the cut
  // leaves it only what was scanned here.
  const std::string number(text.substr(start, end - start));
  return std::strtod(number.c_str(), nullptr);
}

std::optional<std::int16_t> to_int16(double value) {
  // NaN would pass both range comparisons below and reach the cast.
  if (!std::isfinite(value)) return std::nullopt;
  double whole = std::floor(value);
  const double rest = value - whole;
  // The floor of -2.5 is -3, which is odd, so it goes up to -2; 2.5 stays at 2. The range is
  // tested after this step, so 32767.5 becomes 32768 and is refused.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (whole < std::numeric_limits<std::int16_t>::min() ||
      whole > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(whole);
}

std::optional<std::int16_t> read_int16(std::string_view text) {
  return to_int16(leading_number(text));
}

std::string plain_text(double value) {
  if (value == 0.0) return "0";  // also turns -0 into 0
  // Whole numbers skip %.7G, which would write 12345678 as 1.234568E+07; the bound keeps the cast
  // within long long.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  // %G drops trailing zeros of the fraction by itself.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  return buffer;
}

std::string sign_space_text(double value) {
  const std::string plain = plain_text(value);
  return plain[0] == '-' ? plain : " " + plain;
}

float scaled(float factor, double design) { return factor * static_cast<float>(design); }

float drill_factor(int inner_height) {
  const std::optional<std::int16_t> takasa = to_int16(inner_height);
  if (!takasa || *takasa <= 0) return 1.0f;
  return static_cast<float>(*takasa / 600.0);
}

std::int16_t scaled_px(float factor, double design) {
  const float product = scaled(factor, design);
  // Without a value the product's sign picks the limit.
  if (const auto px = to_int16(product)) return *px;
  return product < 0 ? std::numeric_limits<std::int16_t>::min()
                     : std::numeric_limits<std::int16_t>::max();
}

}  // namespace bunsu
