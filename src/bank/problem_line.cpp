// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/problem_line.h"

#include "bank/catalogue.h"
#include "base/numbers.h"

namespace bunsu {

namespace {

// Turns the numbered fields of one line into a Problem: 1 to 6 are the operands, 7 to 9 the
// answer, 10 and 11 hojo1 and hojo2. decode_problem picks the layout from the type's screen, and
// both layouts fill their operands through set_operand. A value to_int16 cannot give becomes 0 and
// is not reported.
std::int16_t field_int(std::string_view line, int n) {
  // Two characters always fit: the widest is "99" or "-9".
  return to_int16(field_value(line, n)).value_or(0);
}

Answer answer_of(std::string_view line) {
  return {field_int(line, 7), field_int(line, 8), field_int(line, 9)};
}

void set_operand(Problem& p, int label, double value) {
  const auto k = static_cast<std::size_t>(label);
  p.captions[k] = plain_text(value);
  p.mon[k] = to_int16(value).value_or(0);
  // Follows the caption, not `mon`, where 0 can also stand for a number that did not fit.
  p.written[k] = p.captions[k] != "0";
}

}  // namespace

Problem decode_two_term(std::string_view line, int syurui) {
  Problem p;
  for (int k = 0; k < 6; ++k) set_operand(p, k, field_value(line, k + 1));
  p.answer = answer_of(line);
  // Other types leave hojo1 and hojo2 as Problem sets them, whatever fields 10 and 11 hold.
  if (has_cancelling(syurui)) {
    p.hojo1 = field_int(line, 10);
    p.hojo2 = field_int(line, 11);
  }
  return p;
}

Problem decode_three_term(std::string_view line) {
  // Label of fields 1 to 6: the file writes denominator, numerator.
  static constexpr std::array<int, 6> label_of_field{1, 0, 3, 2, 5, 4};
  Problem p;
  // A line beginning "06 01" puts 6 at label 1 and 1 at label 0.
  for (int f = 0; f < 6; ++f) set_operand(p, label_of_field[static_cast<std::size_t>(f)], field_value(line, f + 1));
  p.answer = answer_of(line);
  p.hojo1 = field_int(line, 10);
  p.hojo2 = field_int(line, 11);
  return p;
}

Problem decode_problem(std::string_view line, int syurui) {
  return drill_screen(syurui) == Screen::three_term ? decode_three_term(line) : decode_two_term(line, syurui);
}

std::string_view operator_sign(int code) {
  static constexpr std::array<std::string_view, 4> signs{"＋", "－", "×", "÷"};
  if (code < 0 || code > 3) return {};
  return signs[static_cast<std::size_t>(code)];
}

}  // namespace bunsu
