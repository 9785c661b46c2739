#include "bank/problem_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sys/stat.h>

#include "bank/shuffle.h"

namespace bunsu {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
    else if ((c & 0xF0) == 0xE0) extra = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= s.size()) {
      // Only a sequence cut by the line limit may end early.
      return s.size() >= kept_line_length;
    }
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool is_text(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t') return false;
    if (c == 0x7F) return false;
  }
  return valid_utf8(line);
}

}  // namespace

FileHead read_file_head(const std::string& path) {
  FileHead head;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    head.error = errno == ENOENT || errno == ENOTDIR ? ReadError::missing : ReadError::unreadable;
    return head;
  }
  if (!S_ISREG(info.st_mode)) {
    head.error = S_ISDIR(info.st_mode) ? ReadError::folder : ReadError::unreadable;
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
    for (std::size_t i = at; i < head.bytes.size(); ++i) {
      if (head.bytes[i] == '\n' && ++line_ends == stored_lines) {
        head.bytes.resize(i + 1);
        break;
      }
    }
    if (!in) break;
  }
  if (in.bad()) {
    head.error = ReadError::unreadable;
    return head;
  }
  head.cut = head.bytes.size() == largest_read && line_ends < stored_lines && in.peek() != std::char_traits<char>::eof();
  return head;
}

ReadResult read_problem_bytes(std::string_view bytes, bool cut) {
  ReadResult result;
  if (bytes.starts_with(byte_order_mark)) {
    bytes.remove_prefix(byte_order_mark.size());
    result.byte_order_mark = true;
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
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = line.substr(0, kept_line_length);
    if (!is_text(line)) {
      result.error = ReadError::not_text;
      return result;
    }
    p.lines[static_cast<std::size_t>(p.count++)] = std::string(line);
  }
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
    case ReadError::folder: return named + "がフォルダになっています。\nはじめの画面にもどります。";
    case ReadError::too_large: return named + "は大きすぎて読めません。\nはじめの画面にもどります。";
  }
  return {};
}

}  // namespace bunsu
