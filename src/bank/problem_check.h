// Checking problem files: the form of each line, the arithmetic of each
// problem with exact fractions, what kind of problem each exercise type asks
// for, and the rules across a whole file. Used by the tests of the shipped
// files and by mondai_check, which teachers run on files they wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/problem_file.h"

namespace bunsu {

inline constexpr int problems_per_file = 20;

// Fewest different denominators a file of 20 problems should use.
inline constexpr int fewest_denominators = 4;

struct Finding {
  int line = 0;       // 1-based line of the file; 0 for the file as a whole
  std::string what;   // the broken rule, in words a teacher reads
  bool note = false;  // worth knowing, but the drill reads the file as meant
  bool operator==(const Finding&) const = default;
};

// Every rule that one line of exercise type `syurui` breaks, one message per
// rule. A line whose fields cannot be read as numbers only gets its form fault.
std::vector<std::string> check_problem_line(int syurui, std::string_view line);

// The first row a drill could draw (lines 1 to 20) that decodes to no
// problem: a blank line, a field the type reads that is not a number, all
// fields 0, a number with nothing written, a numerator over a denominator of
// 0, or an answer of nothing at all, which an empty answer would match. Such
// a line is a fault of the file, not a problem; the finding is in the
// checker's words, and line 0 means the file has fewer than 20 lines.
std::optional<Finding> first_unusable_line(int syurui, const ProblemLines& problems);

// What the drill says of such a file, naming it, the line and, when given,
// the folder it was taken from.
std::string unusable_line_message(const std::string& file_name, const Finding& finding, const std::string& folder = {});

// The lines of one file: each line by itself, then the rules across lines
// (20 problems, no problem twice, enough different denominators, every
// operator of a three-term file used). Findings come ordered by line.
std::vector<Finding> check_problem_lines(int syurui, const ProblemLines& problems);

// The raw bytes of a file: every line, the last one too, ends in CR LF. A CR
// alone, which ends no line for the drill, is a fault; an LF alone and a last
// line without an end, which the drill reads as meant, are notes.
std::vector<Finding> check_line_ends(std::string_view bytes);

// One file on disk, read the way the drill reads it, plus its line ends.
std::vector<Finding> check_problem_file(int syurui, const std::string& path);

// One finding of a folder, as mondai_check prints it: "file:line: what", or
// "file: what" for one about the whole file (a missing file, too few lines,
// a sound the player would not take...); a note says so before its words.
struct FolderFinding {
  std::string text;
  bool note = false;
};

// Whether a file of the catalogue that is not in the folder is a fault: it is
// for a folder of the whole set, not for a teacher's own folder, which holds
// only the files that take the place of shipped ones.
enum class MissingFiles { fault, skipped };

// Every problem file the catalogue names, looked for in `folder`, in the
// catalogue's order, then the two sounds.
std::vector<FolderFinding> check_problem_folder(const std::string& folder, MissingFiles missing = MissingFiles::fault);

}  // namespace bunsu
