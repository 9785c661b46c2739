// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a whole problem file keeps: twenty problems in lines 1 to 20, no
// problem twice, enough different denominators, every operator of a
// three-term file used, lines that end where the drill sees them end. Also
// the drill's own question before it plays a file: is every row it can draw
// a problem?
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/line_rules.h"
#include "bank/problem_file.h"

namespace bunsu {

inline constexpr int problems_per_file = 20;

// Fewest different denominators a file of 20 problems should use.
inline constexpr int fewest_denominators = 4;

// The first row a drill could draw (lines 1 to 20) that decodes to no
// problem (see unusable_reason); line 0 means the file has fewer than 20
// lines. Such a file is refused: an empty answer would score on that row.
std::optional<Finding> first_unusable_line(int syurui, const ProblemLines& problems);

// What the drill says of such a file, naming it, the line and, when given,
// the folder it was taken from.
std::string unusable_line_message(const std::string& file_name, const Finding& finding, const std::string& folder = {});

// The lines of one file: each of lines 1 to 20 by itself, then the rules
// across them. Lines from 21 on are never drawn: a note says so, and they
// are not checked. Findings come ordered by line.
std::vector<Finding> check_problem_lines(int syurui, const ProblemLines& problems);

// Lines of the raw bytes that end in a CR alone, which ends no line for the
// drill: the next line runs on into this one. Any other line end (CR LF, LF,
// none after the last line) the drill reads as meant, and says nothing of.
std::vector<Finding> check_line_ends(std::string_view bytes);

// One file on disk, read the way the drill reads it. A file the drill cannot
// read gets one finding that names the cause.
std::vector<Finding> check_problem_file(int syurui, const std::string& path);

// The same for a file's bytes in memory (a file a browser was given), and
// for the start of a file as read.
std::vector<Finding> check_problem_bytes(int syurui, std::string_view bytes);
std::vector<Finding> check_problem_head(int syurui, const FileHead& head);

}  // namespace bunsu
