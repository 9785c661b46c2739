// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a problem file: one problem per line, at most 31 lines kept.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr int stored_lines = 31;

// Far more than the 32 columns a line uses; a longer line is cut here.
inline constexpr std::size_t kept_line_length = 256;

// No more of a file than this is ever read: 31 lines of any sensible length
// fit many times over, and a file of a gigabyte costs no more than this.
inline constexpr std::size_t largest_read = 1024 * 1024;

enum class ReadError {
  none,
  missing,
  unreadable,
  empty,
  not_text,          // not a text file at all: control characters, NUL bytes
  utf16,             // text, but saved as UTF-16
  unknown_encoding,  // text, but neither UTF-8 nor Shift_JIS
  lone_cr,           // a CR alone inside a line, which ends no line
  too_large,
  folder,
  not_a_file,  // a named pipe, a device: nothing a file is read from
};

struct ProblemLines {
  std::array<std::string, stored_lines> lines;  // rows past the file's end stay empty
  int count = 0;                                // lines actually read
};

struct ReadResult {
  ProblemLines problems;
  ReadError error = ReadError::none;
  bool byte_order_mark = false;  // the file began with one, which was skipped
};

// The start of a file, as far as the reader looks: up to the end of line 31,
// and never past largest_read bytes.
struct FileHead {
  std::string bytes;
  bool cut = false;  // the file goes on past largest_read
  ReadError error = ReadError::none;
};

FileHead read_file_head(const std::string& path);

// The same start of a file whose bytes are all in memory.
FileHead file_head_of(std::string_view bytes);

// The lines of a file's first bytes. Lines end in CR LF or LF; the line end
// is never part of a line, and a UTF-8 byte-order mark before line 1 is
// skipped. A line is text in UTF-8 or in Shift_JIS; bytes saved as UTF-16
// are named as such before anything else, as the likeliest mistake. Only 31 lines are kept, each cut at kept_line_length, so no file
// can make the store grow. `cut` says the bytes stop at the size cap: a file
// whose twenty problems do not all lie within it is too large.
ReadResult read_problem_bytes(std::string_view bytes, bool cut = false);

// read_file_head, then read_problem_bytes.
ReadResult read_problem_file(const std::string& path);

// What the child (or the teacher beside them) is told when a file cannot be
// used, naming the file and, when given, the folder it was taken from (a
// teacher's own file lies somewhere else than the shipped ones).
std::string read_error_message(ReadError error, const std::string& file_name, const std::string& folder = {});

}  // namespace bunsu
