// Checking problem files: the form of each line, the arithmetic of each
// problem with exact fractions, what kind of problem each exercise type asks
// for, and the rules across a whole file. Used by the tests of the shipped
// files and by mondai_check, which teachers run on files they wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/problem_file.h"

namespace bunsu {

inline constexpr int problems_per_file = 20;

// Fewest different denominators a file of 20 problems should use.
inline constexpr int fewest_denominators = 4;

struct Finding {
  int line = 0;      // 1-based line of the file; 0 for the file as a whole
  std::string what;  // the broken rule, in words a teacher reads
  bool operator==(const Finding&) const = default;
};

// Every rule that one line of exercise type `syurui` breaks, one message per
// rule. A line whose fields cannot be read as numbers only gets its form fault.
std::vector<std::string> check_problem_line(int syurui, std::string_view line);

// The lines of one file: each line by itself, then the rules across lines
// (20 problems, no problem twice, enough different denominators, every
// operator of a three-term file used). Findings come ordered by line.
std::vector<Finding> check_problem_lines(int syurui, const ProblemLines& problems);

// The raw bytes of a file: every line, the last one too, ends in CR LF.
std::vector<Finding> check_line_ends(std::string_view bytes);

// One file on disk, read the way the drill reads it, plus its line ends.
std::vector<Finding> check_problem_file(int syurui, const std::string& path);

// Whether a file of the catalogue that is not in the folder is a fault: it is
// for a folder of the whole set, not for a teacher's own folder, which holds
// only the files that take the place of shipped ones.
enum class MissingFiles { fault, skipped };

// Every problem file the catalogue names, looked for in `folder`, in the
// catalogue's order, then the two sounds. Each finding reads "file:line:
// what", or "file: what" for one about the whole file (a missing file, too
// few lines, a sound the player would not take...).
std::vector<std::string> check_problem_folder(const std::string& folder, MissingFiles missing = MissingFiles::fault);

}  // namespace bunsu
