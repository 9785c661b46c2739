// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/file_rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "bank/catalogue.h"
#include "bank/line_fields.h"
#include "bank/problem_line.h"
#include "bank/shuffle.h"

namespace bunsu {

namespace {

std::string too_few_lines(int count) {
  return "問題が" + std::to_string(problems_per_file) + "行ありません（" + std::to_string(count) + "行です）";
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The sort has to be stable: several findings on one line stay in the order the checks made them.
void by_line(std::vector<Finding>& out) {
  std::stable_sort(out.begin(), out.end(), [](const Finding& x, const Finding& y) { return x.line < y.line; });
}

}  // namespace

std::optional<Finding> first_unusable_line(int syurui, const ProblemLines& problems) {
  // The type number indexes the catalogue, so one out of range ends here with nothing found.
  if (syurui < 0 || syurui >= exercise_count) return std::nullopt;
  for (int i = 0; i < bank_rows; ++i) {
    // A short file is reported only when the loop steps past its last line, so an unusable line
    // before that point is named instead of the shortage.
    if (i >= problems.count) return Finding{0, too_few_lines(problems.count)};
    if (auto why = unusable_reason(syurui, problems.lines[static_cast<std::size_t>(i)])) return Finding{i + 1, *why};
  }
  return std::nullopt;
}

std::string unusable_line_message(const std::string& file_name, const Finding& finding, const std::string& folder) {
  const std::string named = "問題のファイル「" + file_name + "」" + (folder.empty() ? "" : "（フォルダ「" + folder + "」）");
  const std::string where = finding.line == 0 ? "" : "の" + std::to_string(finding.line) + "行目";
  return named + where + "がまちがっています。\n" + finding.what + "\nはじめの画面にもどります。";
}

std::vector<Finding> check_problem_lines(int syurui, const ProblemLines& problems) {
  std::vector<Finding> out;
  if (syurui < 0 || syurui >= exercise_count) return out;
  const Exercise& rule = catalogue[static_cast<std::size_t>(syurui)];
  // Caps the lines checked at 20; whatever follows gets at most the one note below.
  const int count = std::min(problems.count, problems_per_file);
  if (count < problems_per_file) out.push_back({0, too_few_lines(count)});
  for (int i = problems_per_file; i < problems.count; ++i) {
    if (is_blank_line(problems.lines[static_cast<std::size_t>(i)])) continue;
    out.push_back({problems_per_file + 1, "21行目から先はドリルでは使われません（使われるのは1行目から20行目です）", true});
    break;
  }

  std::map<std::vector<int>, int> first_line_of;  // the question's fields -> where it first came
  std::set<int> denominators;
  std::set<int> codes_used;
  for (int i = 0; i < count; ++i) {
    const std::string& line = problems.lines[static_cast<std::size_t>(i)];
    for (Finding& f : check_problem_line(syurui, line)) {
      // check_problem_line knows no line numbers and returns 0 in each finding; the real one,
      // counted from 1, is set here.
      f.line = i + 1;
      out.push_back(std::move(f));
    }
    // Unusable lines stay out of the rules across lines; otherwise two empty lines would count as
    // the same problem.
    if (unusable_reason(syurui, line)) continue;
    const auto f = read_fields(line, FieldMode::digits_in_blanks);
    // This can still fail after unusable_reason has passed: for adding and subtracting types that
    // looks at nine fields only, while all eleven are read here.
    if (!f) continue;
    // Fields 1 to 6 are the question. The answer is left out, so two lines that ask the same but
    // give different answers still count as a repeat.
    std::vector<int> question(f->begin() + 1, f->begin() + 7);
    if (is_three_term(rule.operation)) {
      // Operator codes belong to the question: the same three fractions with other signs are
      // another problem.
      question.push_back((*f)[10]);
      question.push_back((*f)[11]);
      // Three-term lines put the denominator first in each pair, hence fields 1, 3 and 5.
      for (const int n : {1, 3, 5}) denominators.insert((*f)[static_cast<std::size_t>(n)]);
      codes_used.insert((*f)[10]);
      codes_used.insert((*f)[11]);
    } else {
      denominators.insert((*f)[2]);
      // With a whole number as second operand, field 5 holds no denominator.
      if (rule.second != OperandKind::whole_number) denominators.insert((*f)[5]);
    }
    // emplace leaves an existing entry alone, so a third copy also points back to the first line,
    // not to the second.
    const auto [at, fresh] = first_line_of.emplace(question, i + 1);
    if (!fresh) out.push_back({i + 1, std::to_string(at->second) + "行目と同じ問題です"});
  }
  // 0 stands for a number without a fraction part, which is no denominator.
  denominators.erase(0);
  // A short file is not measured for variety: it already has its own finding, and few lines
  // naturally hold few denominators.
  if (count >= problems_per_file && static_cast<int>(denominators.size()) < fewest_denominators)
    out.push_back({0, "分母の種類が少なすぎます（" + std::to_string(denominators.size()) + "種類。" +
                          std::to_string(fewest_denominators) + "種類以上にします）"});
  if (is_three_term(rule.operation) && count > 0) {
    for (const int code : operator_codes(rule.operation))
      if (!codes_used.contains(code))
        out.push_back({0, "記号「" + std::string(operator_sign(code)) + "」を使う問題がありません"});
  }
  by_line(out);
  return out;
}

std::vector<Finding> check_line_ends(std::string_view bytes) {
  std::vector<Finding> out;
  int line = 1;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n') {
      ++line;
    } else if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] != '\n' &&
               (out.empty() || out.back().line != line)) {
      out.push_back({line, "行の終わりの改行をドリルが読めません（CR だけの改行です。ふつうの改行で保存しなおします）"});
    }
  }
  return out;
}

std::vector<Finding> check_problem_file(int syurui, const std::string& path) {
  // The checker looks at the bytes the drill looks at, and no more.
  return check_problem_head(syurui, read_file_head(path));
}

std::vector<Finding> check_problem_bytes(int syurui, std::string_view bytes) {
  return check_problem_head(syurui, file_head_of(bytes));
}

std::vector<Finding> check_problem_head(int syurui, const FileHead& head) {
  // An error from reading the disk is carried over as it is, so the switch below words both kinds
  // of failure, reading and decoding.
  const ReadResult read =
      head.error != ReadError::none ? ReadResult{{}, head.error, false} : read_problem_bytes(head.bytes, head.cut);
  switch (read.error) {
    case ReadError::none: break;
    case ReadError::missing: return {{0, "ファイルが見つかりません"}};
    case ReadError::unreadable: return {{0, "ファイルを読めませんでした（読む許可がないかもしれません）"}};
    case ReadError::folder: return {{0, "ファイルではなくフォルダです"}};
    case ReadError::not_a_file: return {{0, "ふつうのファイルではありません（名前つきパイプなどは読めません）"}};
    case ReadError::empty: return {{0, "問題が書かれていません（空のファイルです）"}};
    case ReadError::not_text:
      return {{0, "文字のファイルではありません（ワープロや表計算の形のままかもしれません。テキストで保存します）"}};
    case ReadError::utf16:
      return {{0, "UTF-16 で保存されています（ドリルが読めるのは UTF-8 か Shift_JIS のテキストです）"}};
    case ReadError::unknown_encoding:
      return {{0, "UTF-8 でも Shift_JIS でもない文字があります（UTF-8 で保存しなおします）"}};
    case ReadError::lone_cr: {
      std::vector<Finding> ends = check_line_ends(head.bytes);
      // Findings beyond the stored lines are dropped. If that leaves none, the general message
      // below still makes sure the file is not reported as faultless.
      std::erase_if(ends, [](const Finding& f) { return f.line > stored_lines; });
      if (!ends.empty()) return ends;
      return {{0, "行の終わりの改行をドリルが読めません（CR だけの改行です。ふつうの改行で保存しなおします）"}};
    }
    case ReadError::too_large:
      return {{0, "大きすぎます（はじめの " + std::to_string(largest_read / 1024 / 1024) + " MB に20行の問題がありません）"}};
  }
  std::vector<Finding> out = check_problem_lines(syurui, read.problems);
  if (read.byte_order_mark) out.push_back({0, "先頭に BOM（UTF-8 のしるし）があります（ドリルは読みとばします）", true});
  by_line(out);
  return out;
}

}  // namespace bunsu
