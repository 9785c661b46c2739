// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the fields of a problem line: eleven two-character fields, field n
// in columns 3n-2 and 3n-1. The drill, the rule that refuses lines that are
// no problem, and the teachers' checker all read them here, each in its own
// mode, so that they cannot come to disagree about where a field is.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr int field_count = 11;

// Columns a line uses: eleven fields and the ten separators between them.
inline constexpr std::size_t line_width = 3 * field_count - 1;

enum class FieldMode {
  // The drill's reading: the number the two characters begin with, blanks
  // skipped; 0 when they begin with no number or the line ends before them.
  leading_number,
  // One or two digits with at most blanks around them, or nothing at all
  // (0). Anything else cannot be read. The rule that refuses unusable lines
  // reads this way: whatever it takes, the drill reads as written.
  digits_in_blanks,
  // Exactly two digits, as a file should be written.
  two_digits,
};

// The characters of field n (1 to 11): two, or fewer where the line ends.
std::string_view field_text(std::string_view line, int n);

// Field n read in `mode`; nothing when the mode cannot read it.
std::optional<double> read_field(std::string_view line, int n, FieldMode mode);

// The drill's reading of field n.
double field_value(std::string_view line, int n);

// Fields 1 to `count` (index 0 unused) in `mode`, or nothing when one of them
// cannot be read.
using Fields = std::array<int, field_count + 1>;
std::optional<Fields> read_fields(std::string_view line, FieldMode mode, int count = field_count);

// What kind of line it is before its fields are read. A line written with
// full-width characters, or with its numbers out of their columns, reads as
// something else than its writer meant; these are told apart so that the
// message can name the cause.
enum class LineShape {
  columns,           // numbers in their columns, or something that is no number
  blank,             // nothing but blanks
  full_width_digit,  // ０ to ９ where the fields are
  full_width_space,  // an ideographic space where the fields are
  out_of_columns,    // numbers only, but not each in its field's columns
};

struct LineLook {
  LineShape shape = LineShape::columns;
  // For out_of_columns: the first one-digit number, when there is one ("4").
  std::string one_digit;
};

LineLook look_at_line(std::string_view line);

}  // namespace bunsu
