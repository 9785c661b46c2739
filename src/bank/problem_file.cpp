#include "bank/problem_file.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace bunsu {

namespace {

// Far more than the 32 columns a line uses; keeps a runaway line bounded.
constexpr std::size_t kept_line_length = 256;

bool valid_utf8(const std::string& s) {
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

bool is_text(const std::string& line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t') return false;
    if (c == 0x7F) return false;
  }
  return valid_utf8(line);
}

}  // namespace

ReadResult read_problem_file(const std::string& path) {
  ReadResult result;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    result.error = errno == ENOENT || errno == ENOTDIR ? ReadError::missing : ReadError::unreadable;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = ReadError::unreadable;
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = ReadError::unreadable;
    return result;
  }
  std::string line;
  bool at_line_start = true;
  char ch = 0;
  while (result.problems.count < stored_lines && in.get(ch)) {
    at_line_start = false;
    if (ch == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!is_text(line)) { result.error = ReadError::not_text; return result; }
      result.problems.lines[static_cast<std::size_t>(result.problems.count++)] = std::move(line);
      line.clear();
      at_line_start = true;
    } else if (line.size() < kept_line_length) {
      line.push_back(ch);
    }
  }
  if (in.bad()) {
    result.error = ReadError::unreadable;
    return result;
  }
  // The last line may lack its line end.
  if (!at_line_start && result.problems.count < stored_lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_text(line)) { result.error = ReadError::not_text; return result; }
    result.problems.lines[static_cast<std::size_t>(result.problems.count++)] = std::move(line);
  }
  if (result.problems.count == 0) result.error = ReadError::empty;
  return result;
}

std::string read_error_message(ReadError error, const std::string& file_name, const std::string& folder) {
  const std::string named = "問題のファイル「" + file_name + "」" + (folder.empty() ? "" : "（フォルダ「" + folder + "」）");
  switch (error) {
    case ReadError::none: return {};
    case ReadError::missing: return named + "が見つかりません。\nはじめの画面にもどります。";
    case ReadError::unreadable: return named + "を読めませんでした。\nはじめの画面にもどります。";
    case ReadError::empty: return named + "に問題が書かれていません。\nはじめの画面にもどります。";
    case ReadError::not_text: return named + "は問題のファイルの形ではありません。\nはじめの画面にもどります。";
  }
  return {};
}

}  // namespace bunsu
