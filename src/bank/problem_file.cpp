// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/problem_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sys/stat.h>

#include "bank/shuffle.h"
#include "bank/text_bytes.h"

namespace bunsu {

namespace {

// Reads the start of a problem file and turns it into at most 31 checked lines, or one ReadError.
// A path goes through read_file_head, which looks at what kind of file it is and reads blocks up
// to a cap; file_head_of cuts bytes already in memory at the same place. Both hand on `bytes` and
// `cut`, which read_problem_bytes needs together to tell a last line without a line end from one
// the cap broke off. The first fault stops the reading, and read_error_message turns it into the
// text shown.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A UTF-16 file begins with its byte-order mark, or shows its ASCII as every
// other byte zero.
bool looks_like_utf16(std::string_view bytes) {
  // Without a mark the zeros are counted by even and odd position, as ASCII in UTF-16 puts its
  // zero bytes all on one side.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  const std::string_view head = bytes.substr(0, 512);
  std::array<std::size_t, 2> zeros{};
  for (std::size_t i = 0; i < head.size(); ++i)
    if (head[i] == '\0') ++zeros[i % 2];
  const std::size_t all = zeros[0] + zeros[1];
  // A quarter of the bytes must be zero, nine tenths of them on one side: "1 2\n" in little-endian
  // UTF-16 is 8 bytes with 4 zeros, all at odd positions, and passes. Without the minimum of 4
  // bytes, empty input would pass too, as 0 >= 0.
  return head.size() >= 4 && all * 4 >= head.size() && std::max(zeros[0], zeros[1]) * 10 >= all * 9;
}

ReadError line_fault(std::string_view line, bool cut) {
  bool cr = false;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    // The caller has taken off the CR of a CR LF, so one found here ends no line. It is only
    // remembered, because a control character or an unknown encoding later in the line is reported
    // before it.
    if (c == '\r') cr = true;
    else if ((c < 0x20 && c != '\t') || c == 0x7F) return ReadError::not_text;
  }
  if (!valid_utf8(line, cut) && !valid_shift_jis(line, cut)) return ReadError::unknown_encoding;
  return cr ? ReadError::lone_cr : ReadError::none;
}

}  // namespace

FileHead read_file_head(const std::string& path) {
  FileHead head;
  struct stat info {};
  // Asked before opening, since opening a named pipe could wait forever for a writer.
  if (::stat(path.c_str(), &info) != 0) {
    head.error = errno == ENOENT || errno == ENOTDIR ? ReadError::missing : ReadError::unreadable;
    return head;
  }
  if (!S_ISREG(info.st_mode)) {
    head.error = S_ISDIR(info.st_mode) ? ReadError::folder : ReadError::not_a_file;
    return head;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    head.error = ReadError::unreadable;
    return head;
  }
  // Read in blocks until line 31 has ended or the cap is reached.
  constexpr std::size_t block = 16 * 1024;
  int line_ends = 0;
  while (head.bytes.size() < largest_read && line_ends < stored_lines) {
    const std::size_t at = head.bytes.size();
    head.bytes.resize(at + std::min(block, largest_read - at));
    in.read(head.bytes.data() + at, static_cast<std::streamsize>(head.bytes.size() - at));
    head.bytes.resize(at + static_cast<std::size_t>(in.gcount()));
    // Counting starts at `at`, so line ends of earlier blocks are not counted twice.
    for (std::size_t i = at; i < head.bytes.size(); ++i) {
      if (head.bytes[i] == '\n' && ++line_ends == stored_lines) {
        head.bytes.resize(i + 1);
        break;
      }
    }
    // A short last block also sets the fail state, so this is the normal end of a small file;
    // bad() below picks out real read errors.
    if (!in) break;
  }
  if (in.bad()) {
    head.error = ReadError::unreadable;
    return head;
  }
  // The peek separates a file of exactly largest_read bytes, which is whole, from a longer one.
  head.cut = head.bytes.size() == largest_read && line_ends < stored_lines && in.peek() != std::char_traits<char>::eof();
  return head;
}

FileHead file_head_of(std::string_view bytes) {
  FileHead head;
  std::size_t end = std::min(bytes.size(), largest_read);
  int line_ends = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n' && ++line_ends == stored_lines) {
      end = i + 1;
      break;
    }
  }
  head.bytes = std::string(bytes.substr(0, end));
  head.cut = end == largest_read && line_ends < stored_lines && bytes.size() > largest_read;
  return head;
}

ReadResult read_problem_bytes(std::string_view bytes, bool cut) {
  ReadResult result;
  if (bytes.starts_with(byte_order_mark)) {
    bytes.remove_prefix(byte_order_mark.size());
    result.byte_order_mark = true;
  }
  // Must come before the lines are split: the zero bytes would otherwise be reported as not_text.
  if (looks_like_utf16(bytes)) {
    result.error = ReadError::utf16;
    return result;
  }
  ProblemLines& p = result.problems;
  while (!bytes.empty() && p.count < stored_lines) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos && cut) {
      // A line the cap broke off: only a file with its twenty problems
      // already read can do without it.
      if (p.count < bank_rows) result.error = ReadError::too_large;
      break;
    }
    std::string_view line = bytes.substr(0, end);
    // A last line without a line end still counts, while a final LF adds no empty line after it.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    // Taken off before the length is measured, so 256 characters and a CR LF are not a cut line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool line_cut = line.size() > kept_line_length;
    line = line.substr(0, kept_line_length);
    if (const ReadError fault = line_fault(line, line_cut); fault != ReadError::none) {
      // Lines before the faulty one stay in `problems`, so callers must look at `error` first.
      result.error = fault;
      return result;
    }
    p.lines[static_cast<std::size_t>(p.count++)] = std::string(line);
  }
  // A blank line counts as a line, so only input with no bytes left after the mark is empty.
  if (result.error == ReadError::none && p.count == 0) result.error = ReadError::empty;
  return result;
}

ReadResult read_problem_file(const std::string& path) {
  const FileHead head = read_file_head(path);
  if (head.error != ReadError::none) {
    ReadResult result;
    result.error = head.error;
    return result;
  }
  return read_problem_bytes(head.bytes, head.cut);
}

std::string read_error_message(ReadError error, const std::string& file_name, const std::string& folder) {
  const std::string named = "問題のファイル「" + file_name + "」" + (folder.empty() ? "" : "（フォルダ「" + folder + "」）");
  switch (error) {
    case ReadError::none: return {};
    case ReadError::missing: return named + "が見つかりません。\nはじめの画面にもどります。";
    case ReadError::unreadable: return named + "を読めませんでした。\nはじめの画面にもどります。";
    case ReadError::empty: return named + "に問題が書かれていません。\nはじめの画面にもどります。";
    case ReadError::not_text: return named + "は問題のファイルの形ではありません。\nはじめの画面にもどります。";
    case ReadError::utf16:
      return named + "は UTF-16 で保存されていて読めません。\nUTF-8 か Shift_JIS で保存しなおしてください。\nはじめの画面にもどります。";
    case ReadError::unknown_encoding:
      return named + "は UTF-8 でも Shift_JIS でもない文字で書かれていて読めません。\nはじめの画面にもどります。";
    case ReadError::lone_cr:
      return named + "は行の区切りが読めない形（CR だけ）で保存されています。\nはじめの画面にもどります。";
    case ReadError::not_a_file: return named + "はふつうのファイルではないので読めません。\nはじめの画面にもどります。";
    case ReadError::folder: return named + "がフォルダになっています。\nはじめの画面にもどります。";
    case ReadError::too_large: return named + "は大きすぎて読めません。\nはじめの画面にもどります。";
  }
  return {};
}

}  // namespace bunsu
