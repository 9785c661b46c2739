// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/line_fields.h"

#include <algorithm>

#include "bank/text_bytes.h"
#include "base/numbers.h"

namespace bunsu {

namespace {

// Finds the fixed columns of a problem line and reads numbers from them. field_text cuts out a
// field by byte position, read_field interprets it in the mode asked for, and read_fields collects
// a run of fields or gives up at the first that fails. look_at_line works apart from these: it
// examines the line as a whole, so that a caller can name a cause such as full-width digits before
// reading fields that would only look like garbage.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Full-width digits and the ideographic space, in either encoding a file may
// use: U+FF10 to U+FF19 and U+3000, or their Shift_JIS codes.
bool full_width_digit(std::string_view c, bool utf8) {
  // char may be signed, so a byte such as 0xEF has to be made unsigned before it is compared.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(c[k]); };
  if (utf8) return c.size() == 3 && b(0) == 0xEF && b(1) == 0xBC && b(2) >= 0x90 && b(2) <= 0x99;
  return c.size() == 2 && b(0) == 0x82 && b(1) >= 0x4F && b(1) <= 0x58;
}

bool full_width_space(std::string_view c, bool utf8) {
  return utf8 ? c == "\xE3\x80\x80" : c == "\x81\x40";
}

}  // namespace

std::string_view field_text(std::string_view line, int n) {
  if (n < 1 || n > field_count) return {};
  // Field 4 starts at index 3 * 4 - 3 = 9, which is column 10.
  const auto start = static_cast<std::size_t>(3 * n - 3);
  // substr throws when the start lies beyond the end, so a short line gives an empty field here.
  if (start >= line.size()) return {};
  return line.substr(start, 2);
}

std::optional<double> read_field(std::string_view line, int n, FieldMode mode) {
  const std::string_view text = field_text(line, n);
  switch (mode) {
    case FieldMode::leading_number:
      return leading_number(text);
    case FieldMode::digits_in_blanks: {
      const std::string_view digits = trimmed(text);
      // Signs, points and letters are refused: " 4" and "4 " give 4, "-1" gives nothing.
      if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
      return digits.empty() ? 0.0 : leading_number(digits);
    }
    case FieldMode::two_digits:
      if (text.size() != 2 || !is_digit(text[0]) || !is_digit(text[1])) return std::nullopt;
      return leading_number(text);
  }
  return std::nullopt;
}

// Dereferenced without a test: this relies on the leading_number mode giving a value for any text,
// 0 where there is no number.
double field_value(std::string_view line, int n) { return *read_field(line, n, FieldMode::leading_number); }

std::optional<Fields> read_fields(std::string_view line, FieldMode mode, int count) {
  Fields f{};
  // A larger `count` is cut to the fields there are, which keeps the index inside the array.
  // Fields beyond `count`, and index 0, stay 0.
  for (int n = 1; n <= std::min(count, field_count); ++n) {
    const auto v = read_field(line, n, mode);
    if (!v) return std::nullopt;
    f[static_cast<std::size_t>(n)] = static_cast<int>(*v);
  }
  return f;
}

LineLook look_at_line(std::string_view line) {
  // An empty line counts as blank too, since all_of holds for no characters.
  if (std::all_of(line.begin(), line.end(), is_blank)) return {LineShape::blank, {}};

  // Full-width characters are looked for where the fields would be, counted
  // in characters: words after the last field are the teacher's own.
  const bool utf8 = valid_utf8(line, true);
  std::size_t chars = 0;
  // `at` moves in bytes and `chars` in characters, because a full-width digit takes two or three
  // bytes but one place on the screen.
  for (std::size_t at = 0; at < line.size() && chars < line_width; ++chars) {
    const std::size_t n = char_length(line, at, utf8);
    const std::string_view c = line.substr(at, n);
    if (full_width_digit(c, utf8)) return {LineShape::full_width_digit, {}};
    if (full_width_space(c, utf8)) return {LineShape::full_width_space, {}};
    at += n;
  }

  // The numbers that begin within the field columns, each of which must lie
  // in the columns of its own field.
  LineLook look;
  bool aligned = true;
  int k = 0;
  // `k` counts the numbers, not the columns. In "01 4 03" the third number starts at index 5 where
  // field 3 starts at 6, so the line is out of columns. A field left blank between two numbers
  // shifts the count in the same way.
  for (std::size_t at = 0; at < std::min(line.size(), line_width); ++k) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at >= std::min(line.size(), line_width)) break;
    std::size_t end = at;
    while (end < line.size() && !is_blank(line[end])) ++end;
    const std::string_view token = line.substr(at, end - at);
    // With anything but digits the line is left to the field checks, which can name the field at
    // fault.
    if (!std::all_of(token.begin(), token.end(), is_digit)) return {};
    // Keeps the first one-digit number but prefers one other than 0: after "0" and then "4" the
    // example shown is 4.
    if (token.size() == 1 && (look.one_digit.empty() || look.one_digit == "0")) look.one_digit = std::string(token);
    const auto first = static_cast<std::size_t>(3 * k);
    if (at < first || end > first + 2) aligned = false;
    at = end;
  }
  // A fresh result is returned so that `one_digit` stays empty for any shape but out_of_columns.
  if (aligned) return {};
  look.shape = LineShape::out_of_columns;
  return look;
}

}  // namespace bunsu
