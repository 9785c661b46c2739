// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's table of wrong answers (tests/cases/mistake_diagnoses.txt):
// each row a problem as a child reads it, what the child wrote and the
// pattern a teacher names, turned into the problem line and the three slots
// the drill hands on.
#pragma once

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "base/fraction.h"

namespace bunsu::teacher_table {

// Reads a bar-separated text table into rows, gathering errors beside them instead of stopping at
// the first bad row. read_table hands each row's text to read_row, which splits it into columns,
// parses the terms and operators, and works out the answer itself with Fraction. From these it
// builds a line of two-digit fields and runs that through decode_problem, so a row's problem comes
// out of the same decoder as a line from a problem file.
struct Row {
  int line_no = 0;
  // Counted from 0, one less than the number in the first column.
  int syurui = 0;
  std::string problem_text;
  std::string file_line;
  Problem problem;
  std::array<std::string, 3> written;  // whole, denominator, numerator
  std::string expected;
  std::string diagnosis;
};

inline std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// An empty string gives no parts, and nothing after a last separator adds no part: "a|b|" gives
// two, "a|b| " three.
inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(trim(part));
  return out;
}

// "w", "n/d" or "w n/d" from a list of tokens; "_" an empty slot.
inline std::array<std::string, 3> slots_of(const std::vector<std::string>& tokens) {
  std::array<std::string, 3> out;
  for (const std::string& t : tokens) {
    const auto slash = t.find('/');
    const auto slot = [](const std::string& s) { return s == "_" ? std::string() : s; };
    if (slash == std::string::npos) {
      out[0] = slot(t);
    } else {
      // The numerator is written first but kept last: "1 3/4" becomes {"1", "4", "3"}.
      out[2] = slot(t.substr(0, slash));
      out[1] = slot(t.substr(slash + 1));
    }
  }
  return out;
}

inline Mixed mixed_of(const std::vector<std::string>& tokens) {
  const auto s = slots_of(tokens);
  const auto n = [](const std::string& t) { return t.empty() ? 0 : std::stoll(t); };
  return {n(s[0]), n(s[1]), n(s[2])};
}

// The code doubles as the field written at the end of a three-term line; -1 marks a token that
// belongs to a number.
inline int operator_code(const std::string& t) {
  if (t == "+") return 0;
  if (t == "-") return 1;
  if (t == "×") return 2;
  if (t == "÷") return 3;
  return -1;
}

inline std::optional<Fraction> apply(int code, Fraction a, Fraction b) {
  switch (code) {
    case 0: return a + b;
    case 1: return a - b;
    case 2: return a * b;
    case 3: return a / b;
    default: return std::nullopt;
  }
}

// Pads to at least two digits: 7 gives "07", 123 stays "123".
inline std::string two(std::int64_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

// Nothing, with a reason in `error`, for a row that does not read.
inline std::optional<Row> read_row(const std::string& text, int line_no, std::string& error) {
  const auto cols = split(text, '|');
  if (cols.size() != 5) {
    error = "five columns wanted";
    return std::nullopt;
  }
  Row r;
  r.line_no = line_no;
  r.syurui = std::stoi(cols[0]) - 1;
  r.problem_text = cols[1];
  r.expected = cols[3];
  r.diagnosis = cols[4];
  r.written = slots_of(split(cols[2], ' '));
  const auto e = exercise(r.syurui);
  if (!e) {
    error = "no such type";
    return std::nullopt;
  }
  std::vector<Mixed> terms;
  std::vector<int> codes;
  std::vector<std::string> pending;
  for (const std::string& t : split(cols[1], ' ')) {
    if (t.empty()) continue;
    if (operator_code(t) >= 0) {
      terms.push_back(mixed_of(pending));
      pending.clear();
      codes.push_back(operator_code(t));
    } else {
      pending.push_back(t);
    }
  }
  // No operator follows the last term, so it is added here; there is thus one more term than there
  // are codes.
  terms.push_back(mixed_of(pending));
  std::optional<Fraction> value = Fraction::of_mixed(terms[0].whole, terms[0].den, terms[0].num);
  // Strictly left to right, with no precedence: 1/5 + 2/5 - 1/5 goes through 3/5 to 2/5. A step
  // without a value ends the loop and is reported below.
  for (std::size_t i = 0; i < codes.size() && value; ++i) {
    const auto b = Fraction::of_mixed(terms[i + 1].whole, terms[i + 1].den, terms[i + 1].num);
    value = b ? apply(codes[i], *value, *b) : std::nullopt;
  }
  if (!value || !value->positive()) {
    error = "the problem has no positive value";
    return std::nullopt;
  }
  const Mixed answer = value->mixed();
  const std::string answer_fields = two(answer.whole) + " " + two(answer.den) + " " + two(answer.num);
  if (is_three_term(e->operation)) {
    if (terms.size() != 3) {
      error = "three terms wanted";
      return std::nullopt;
    }
    // Three-term lines hold no whole parts for the terms, and end with the two operator codes.
    // Both layouts come to eleven fields.
    for (const Mixed& m : terms) r.file_line += two(m.den) + " " + two(m.num) + " ";
    r.file_line += answer_fields + " " + two(codes[0]) + " " + two(codes[1]);
  } else {
    // The count is tested first, since codes[0] exists only when there is a second term.
    if (terms.size() != 2 || operation_sign(e->operation) != operator_sign(codes[0])) {
      error = "two terms with the type's sign wanted";
      return std::nullopt;
    }
    const Mixed& a = terms[0];
    const Mixed& b = terms[1];
    r.file_line = two(a.whole) + " " + two(a.den) + " " + two(a.num) + " ";
    // A whole second number goes in the last of its three fields: 2/7 × 3 gives "00 07 02 00 00
    // 03", then the answer.
    r.file_line += second_is_whole(r.syurui) ? "00 00 " + two(b.whole) : two(b.whole) + " " + two(b.den) + " " + two(b.num);
    r.file_line += " " + answer_fields + " 00 00";
  }
  r.problem = decode_problem(r.file_line, r.syurui);
  return r;
}

// Bad rows appear only in errors, so a caller must check that as well as rows.
struct Table {
  std::vector<Row> rows;
  std::vector<std::string> errors;
};

inline Table read_table(const std::string& path) {
  Table t;
  std::ifstream in(path);
  if (!in) t.errors.push_back("cannot open " + path);
  std::string text;
  // Skipped lines are counted too, so n matches the line in the file. If the file did not open,
  // the loop never runs.
  for (int n = 1; std::getline(in, text); ++n) {
    // A # marks a comment only in the first column.
    if (trim(text).empty() || text[0] == '#') continue;
    std::string error;
    if (auto r = read_row(text, n, error))
      t.rows.push_back(std::move(*r));
    else
      t.errors.push_back("line " + std::to_string(n) + ": " + error);
  }
  return t;
}

}  // namespace bunsu::teacher_table
