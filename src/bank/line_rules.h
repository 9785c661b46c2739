// SPDX-License-Identifier: GPL-3.0-or-later
// The rules one line of a problem file keeps: its form, the arithmetic of its
// problem worked with exact fractions, and the kind of problem its exercise
// type asks for. Also the narrower question the drill asks before it plays a
// file: does the line decode to a problem at all?
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bunsu {

struct Finding {
  int line = 0;       // 1-based line of the file; 0 for the file as a whole
  std::string what;   // the broken rule, in words a teacher reads
  bool note = false;  // worth knowing, but the drill reads the file as meant
  bool operator==(const Finding&) const = default;
};

// Every rule that one line of exercise type `syurui` breaks, one finding per
// rule, with line 0 (the caller knows where the line stands). A line whose
// fields cannot be read as meant gets only the fault that names why.
std::vector<Finding> check_problem_line(int syurui, std::string_view line);

// Why a line of type `syurui` decodes to no problem the drill can play, in
// the checker's words: a blank line, characters that read as something else
// than meant (full-width digits or spaces, numbers out of their columns), a
// field the type reads that is not a number, operands with nothing written,
// or a fraction over a denominator of 0. A problem whose answer is 0 is a
// problem: an empty answer, or 0, is right.
std::optional<std::string> unusable_reason(int syurui, std::string_view line);

}  // namespace bunsu
