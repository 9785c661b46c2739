// Reading a problem file: one problem per line, at most 31 lines kept.
#pragma once

#include <array>
#include <string>

namespace bunsu {

inline constexpr int stored_lines = 31;

enum class ReadError { none, missing, unreadable, empty, not_text };

struct ProblemLines {
  std::array<std::string, stored_lines> lines;  // rows past the file's end stay empty
  int count = 0;                                // lines actually read
};

struct ReadResult {
  ProblemLines problems;
  ReadError error = ReadError::none;
};

// Reads `path`. Lines end in CR LF or LF; the line end is never part of a
// line. A longer file is cut after 31 lines, and a line longer than anything a
// problem needs is cut too, so no file can make the store grow.
ReadResult read_problem_file(const std::string& path);

// What the child (or the teacher beside them) is told when a file cannot be
// used, naming the file and, when given, the folder it was taken from (a
// teacher's own file lies somewhere else than the shipped ones).
std::string read_error_message(ReadError error, const std::string& file_name, const std::string& folder = {});

}  // namespace bunsu
