// SPDX-License-Identifier: GPL-3.0-or-later
// The problem files: the shipped ones keep every rule, each rule catches a
// line that breaks it, and mondai_check reports what teachers need to fix.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "bank/problem_check.h"
#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/sound_files.h"
#include "wav_bytes.h"

namespace bunsu {
namespace {

namespace fs = std::filesystem;

// The WebAssembly build runs these tests under node, which starts no process.
#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_PROCESSES() GTEST_SKIP() << "starts a process, which the WebAssembly build under node cannot"
#else
#define SKIP_WITHOUT_PROCESSES() static_cast<void>(0)
#endif

const std::string data_dir = BUNSU_SOURCE_DIR "/data";

std::string file_of(int syurui) { return std::string(catalogue[static_cast<std::size_t>(syurui)].file); }

ProblemLines shipped(int syurui) {
  const ReadResult read = read_problem_file(data_dir + "/" + file_of(syurui));
  EXPECT_EQ(read.error, ReadError::none) << file_of(syurui);
  return read.problems;
}

ProblemLines from(const std::vector<std::string>& lines) {
  ProblemLines p;
  for (const auto& l : lines) p.lines[static_cast<std::size_t>(p.count++)] = l;
  return p;
}

std::string two(int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

std::string shown(const std::vector<Finding>& findings) {
  std::string s;
  for (const auto& f : findings) s += "\n  " + std::to_string(f.line) + ": " + f.what;
  return s.empty() ? " (none)" : s;
}

// ---------------------------------------------------------------------------

TEST(ShippedProblemFiles, KeepEveryRule) {
  for (const auto& finding : check_problem_folder(data_dir)) ADD_FAILURE() << finding.text;
}

// The files are the program's own maker's, made again by the script beside
// them; a change of the maker's rules shows here until they are made again.
TEST(ShippedProblemFiles, AreWhatTheMakerMakes) {
  SKIP_WITHOUT_PROCESSES();
  const fs::path out = fs::temp_directory_path() / ("bunsu_shipped_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command = std::string("'") + BUNSU_SOURCE_DIR + "/data/gen/make_problems.sh' '" + BUNSU_BIN_DIR +
                              "/mondai_make' '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto bytes_of = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  for (const auto& e : catalogue)
    EXPECT_EQ(bytes_of(out / std::string(e.file)), bytes_of(fs::path(data_dir) / std::string(e.file)))
        << e.file << " is not what data/gen/make_problems.sh makes";
  fs::remove_all(out);
}

// Read apart from the checker: every problem of a mixed-number entry holds a
// fraction, no problem divides a number by itself, and the drill's 20 rows
// have at least 15 different answers, none more than three times.
TEST(ShippedProblemFiles, HoldFractionsAndVariedAnswers) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const Exercise& e = catalogue[static_cast<std::size_t>(syurui)];
    const ProblemLines rows = shipped(syurui);
    std::map<std::string, int> times;
    for (int i = 0; i < problems_per_file; ++i) {
      const std::string& line = rows.lines[static_cast<std::size_t>(i)];
      ++times[line.substr(18, 8)];
      if (is_three_term(e.operation)) continue;
      const auto field = [&](int n) { return std::stoi(line.substr(static_cast<std::size_t>(3 * (n - 1)), 2)); };
      if (e.second == OperandKind::whole_number) {
        // A mixed number is never the whole number it is taken with.
        EXPECT_NE(field(2), 0) << e.file << ':' << i + 1 << " has no fraction: " << line;
      } else if (e.operation == Operation::div) {
        EXPECT_NE(line.substr(0, 8), line.substr(9, 8)) << e.file << ':' << i + 1 << " divides by itself";
      }
    }
    int most = 0;
    for (const auto& [answer, n] : times) most = std::max(most, n);
    EXPECT_GE(times.size(), 15u) << e.file;
    EXPECT_LE(most, 3) << e.file;
  }
}

TEST(ShippedProblemFiles, AreTwentyCanonicalLinesEndedByCrLf) {
  // Read byte by byte, apart from the checker, so that a checker that lets
  // everything through cannot hide a malformed file.
  for (const auto& e : catalogue) {
    std::ifstream in(data_dir + "/" + std::string(e.file), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 20u * 34u) << e.file;
    for (std::size_t i = 0; i < 20; ++i) {
      const std::string line = bytes.substr(i * 34, 34);
      EXPECT_EQ(line.substr(32), "\r\n") << e.file << ':' << i + 1;
      for (std::size_t c = 0; c < 32; ++c)
        EXPECT_TRUE(c % 3 == 2 ? line[c] == ' ' : (line[c] >= '0' && line[c] <= '9')) << e.file << ':' << i + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// One faulty line put into a shipped file: exactly the broken rules are
// reported, on that line, and nothing else in the file.

struct Fault {
  int syurui;
  std::string line;
  std::vector<std::string> expected;  // a piece of each message, in order
};

TEST(ProblemRules, EachRuleCatchesTheLineThatBreaksIt) {
  const std::vector<Fault> faults = {
      // Form of the line.
      {0, "00 05 02 00 05 01 00 05 03 00 00 メモ", {"11番目の欄のあとに何か書かれています（ドリルは読みません）"}},
      {0, "00 05 02 00 05 01 00 05 03 00 00  ", {}},
      {0, "00 05 02 00 05 01 00 05 03 00", {"欄が11個そろっていません"}},
      {0, "00 05 0x 00 05 01 00 05 03 00 00", {"3番目の欄が2けたの数字ではありません"}},
      {0, "00\t05 02 00 05 01 00 05 03 00 00", {"欄と欄のあいだは空白1つにします"}},
      // A field that still reads as a number is a note, and its content is
      // checked too.
      {0, "00  5 02 00 05 01 00 05 04 00 00", {"2番目の欄は2けたで書きます（5 → 05。ドリルは読めます）", "答えが正しくありません（正しくは 3/5）"}},
      // What reads as something else than meant gets the one fault that says why.
      {0, "００ ０５ ０２ ００ ０５ ０１ ００ ０５ ０３ ００ ００", {"全角の数字が使われています（数字は半角の 0〜9 で書きます）"}},
      {0, "\x82\x4f\x82\x4f 05 02 00 05 01 00 05 03 00 00", {"全角の数字が使われています"}},  // Shift_JIS
      {0, "00　05　02　00　05　01　00　05　03　00　00", {"全角の空白が使われています（欄と欄のあいだは半角の空白1つにします）"}},
      {0, "0 5 2 0 5 1 0 5 3 0 0", {"1けたの数があります（数はすべて2けたで書きます: 5 → 05）"}},
      {0, "00 05 002 00 05 01 00 05 03 00 00", {"数が欄の位置からずれています"}},
      {20, "02 05 03 10 07 20 00 20 07 00 01", {"分数が分子から書かれています（３口の問題は分母を先に書きます: 2/5 は 05 02）"}},
      // Fraction parts of the operands.
      {14, "00 04 02 00 03 01 00 06 01 00 00", {"約分されていない分数があります"}},
      {14, "00 03 04 00 02 01 00 03 02 00 02", {"分子が分母と同じか大きい分数があります"}},
      {14, "00 05 00 00 03 01 00 00 00 00 00", {"分母と分子のどちらかだけが00", "1つめの数が真分数ではありません"}},
      // Kinds of operand.
      {14, "01 03 01 00 02 01 00 03 02 00 02", {"1つめの数が真分数ではありません"}},
      {15, "01 02 01 00 03 02 01 00 00 02 03", {"2つめの数が帯分数ではありません"}},
      {1, "03 00 00 01 05 02 04 05 02 00 00", {"1つめの数が帯分数ではありません"}},
      {7, "03 05 00 01 05 02 00 00 00 00 00", {"どちらかだけが00", "1つめの数が帯分数でも1以上の整数でもありません"}},
      {12, "00 03 02 00 00 01 00 03 02 00 00", {"2つめの数が2以上の整数ではありません"}},
      {16, "00 03 02 00 04 03 00 09 02 00 00", {"2つめの数が2以上の整数ではありません"}},
      // A mixed number times or over a whole number: 5 x 2 holds no fraction.
      {13, "05 00 00 00 00 02 10 00 00 00 00", {"1つめの数が帯分数ではありません"}},
      // A number over itself, however it is written: 5 / 5, 2/3 / 2/3, three terms.
      {17, "05 00 00 00 00 05 01 00 00 00 05", {"1つめの数が帯分数ではありません", "同じ数でわっています"}},
      {18, "00 03 02 00 03 02 01 00 00 03 02", {"同じ数でわっています（答えがいつも1になる問題です）"}},
      {19, "01 02 01 01 02 01 01 00 00 02 03", {"同じ数でわっています"}},
      {21, "03 02 03 02 02 01 00 02 01 03 02", {"同じ数でわっています"}},
      // Common denominator.
      {0, "00 04 01 00 06 01 00 12 05 00 00", {"分母がそろっていません"}},
      {3, "00 07 02 00 07 03 00 07 05 00 00", {"分母が同じです"}},
      // Reducing.
      {0, "00 08 01 00 08 03 00 02 01 00 00", {"約分がいります（約分なしの問題です）"}},
      {2, "01 07 02 02 07 03 03 07 05 00 00", {"約分がいりません（約分ありの問題です）"}},
      // The answer.
      {0, "00 07 02 00 07 03 00 07 04 00 00", {"答えが正しくありません（正しくは 5/7）"}},
      {1, "01 05 02 02 05 04 03 05 06 00 00", {"答えの書き方がちがいます（正しくは 4 1/5 と書きます）"}},
      {12, "00 03 02 00 00 04 00 06 16 00 00", {"答えの書き方がちがいます（正しくは 2 2/3 と書きます）"}},
      {6, "00 05 01 00 05 03 00 05 02 00 00", {"答えが0より小さくなります"}},
      // An answer of 0 is checked like any other; whether it suits the type
      // is the teacher's to judge.
      {6, "00 05 03 00 05 03 00 00 00 00 00", {"答えが0になる問題です（「７.ひき算（真分数－真分数、通分なし、答えは真分数、約分なし）」にあうか"}},
      {6, "00 05 03 00 05 03 00 05 00 00 00", {"答えの書き方がちがいます（正しくは 0 と書きます）", "答えが0になる問題です"}},
      {7, "02 05 01 02 05 01 00 05 01 00 00", {"答えが正しくありません（正しくは 0）", "答えが0になる問題です"}},
      {20, "02 01 03 01 06 01 00 06 01 01 01", {"答えが正しくありません（正しくは 0）"}},
      {13, "05 02 01 00 00 40 99 00 00 02 00", {"答えが2けたの数で書けません（正しくは 220）"}},
      {20, "05 02 10 03 20 07 00 20 08 00 01", {"答えが正しくありません（正しくは 7/20）"}},
      // What kind of answer the type asks for.
      {0, "00 05 03 00 05 04 01 05 02 00 00", {"答えが1より小さくなりません"}},
      {1, "01 05 02 02 05 03 04 00 00 00 00", {"約分がいります", "答えが帯分数になりません"}},
      {5, "01 04 01 02 04 03 04 00 00 00 00", {"分母が同じです", "答えが整数になります"}},
      // 約分あり keeps a fraction part to reduce: 1 1/4 + 2 3/4 = 4 does not.
      {2, "01 04 01 02 04 03 04 00 00 00 00", {"答えが整数になります"}},
      {8, "03 04 01 01 04 01 02 00 00 00 00", {"答えが整数になります"}},
      // Cancelling factors: b with c, a with d, the divisor turned upside down.
      {14, "00 04 03 00 09 02 00 06 01 00 00", {"約分の数が正しくありません（10番目と11番目の欄は 02 03 にします）"}},
      {18, "00 04 03 00 10 09 00 06 05 03 02", {"約分の数が正しくありません（10番目と11番目の欄は 02 03 にします）"}},
      {0, "00 05 02 00 05 01 00 05 03 01 00", {"10番目と11番目の欄は 00 00 にします"}},
      // Three terms.
      {20, "05 02 10 03 20 07 00 20 07 00 02", {"記号の番号が正しくありません（0 か 1 にします）"}},
      {21, "05 02 10 03 20 07 00 20 07 00 01", {"記号の番号が正しくありません（2 か 3 にします）"}},
      {20, "05 01 10 03 20 19 00 20 17 01 00", {"とちゅうの答えが0より小さくなります"}},
      {20, "05 06 10 03 20 07 01 20 03 00 01", {"真分数でない分数があります"}},
      {21, "04 02 03 01 02 01 00 12 01 02 02", {"約分されていない分数があります"}},
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    const Fault& f = faults[i];
    int at = static_cast<int>(i % 20) + 1;
    ProblemLines lines = shipped(f.syurui);
    // A file that holds the same question already has it replaced, so that
    // the only finding is the rule broken.
    const auto question = [](const std::string& line) {
      std::istringstream in(line);
      std::vector<int> q(6, -1);
      for (int& v : q) in >> v;
      return q;
    };
    for (int k = 0; k < 20; ++k)
      if (question(lines.lines[static_cast<std::size_t>(k)]) == question(f.line)) at = k + 1;
    lines.lines[static_cast<std::size_t>(at - 1)] = f.line;
    const auto findings = check_problem_lines(f.syurui, lines);
    SCOPED_TRACE(file_of(f.syurui) + ":" + std::to_string(at) + " \"" + f.line + "\" gave" + shown(findings));
    ASSERT_EQ(findings.size(), f.expected.size());
    for (std::size_t k = 0; k < findings.size(); ++k) {
      EXPECT_EQ(findings[k].line, at);
      EXPECT_NE(findings[k].what.find(f.expected[k]), std::string::npos) << "wanted: " << f.expected[k];
    }
  }
}

TEST(ProblemRules, AcceptGoodLinesOfEveryShape) {
  const struct { int syurui; const char* line; } good[] = {
      {0, "00 05 02 00 05 01 00 05 03 00 00"},   // 2/5 + 1/5 = 3/5
      {12, "00 03 02 00 00 04 02 03 02 00 00"},  // 2/3 x 4 = 2 2/3
      {20, "05 02 10 03 20 07 00 20 07 00 01"},  // 2/5 + 3/10 - 7/20 = 7/20
      {7, "03 00 00 01 05 02 01 05 03 00 00"},   // 3 - 1 2/5: a whole first operand
      {17, "01 02 01 00 00 04 00 08 03 00 00"},  // 1 1/2 / 4 = 3/8
      {19, "02 00 00 01 03 01 01 02 01 00 02"},  // 2 / 1 1/3 = 2 x 3/4 = 1 1/2
      {2, "01 08 03 02 08 01 03 02 01 00 00"},   // 1 3/8 + 2 1/8 = 3 4/8 = 3 1/2
      {21, "02 01 04 01 08 01 16 00 00 03 03"},  // 1/2 / 1/4 / 1/8 = 16, left to right
      {10, "00 10 09 00 06 05 00 15 01 00 00"},  // 27/30 - 25/30 = 2/30 = 1/15
      {20, "02 01 03 01 06 01 00 00 00 01 01"},  // 1/2 - 1/3 - 1/6 = 0
  };
  for (const auto& g : good) EXPECT_EQ(check_problem_line(g.syurui, g.line), std::vector<Finding>{}) << g.line;
}

// ---------------------------------------------------------------------------
// Lines that decode to no problem: the drill refuses the file.

TEST(UnusableLines, TheFirstLineThatIsNoProblemIsNamedInTheCheckersWords) {
  const std::string mb(1'000'000, '7');
  const struct {
    int syurui;
    int at;  // 1-based line replaced in a shipped file
    std::string line;
    std::optional<Finding> found;
  } cases[] = {
      {0, 4, "", Finding{4, "問題が書かれていません（空の行です）"}},
      {0, 4, "   ", Finding{4, "問題が書かれていません（空の行です）"}},
      {0, 2, "00 00 00 00 00 00 00 00 00 00 00", Finding{2, "すべての欄が00です（問題になっていません）"}},
      {20, 2, "00 00 00 00 00 00 00 00 00 00 00", Finding{2, "すべての欄が00です（問題になっていません）"}},
      {0, 3, "00 05 ab 00 05 01 00 05 03 00 00", Finding{3, "欄の書き方がちがいます（3番目の欄が2けたの数字ではありません）"}},
      {0, 3, "00 05 02 00 05 01 00 05 -3 00 00", Finding{3, "欄の書き方がちがいます（9番目の欄が2けたの数字ではありません）"}},
      {14, 3, "00 03 02 00 04 03 00 02 01 x3 02", Finding{3, "欄の書き方がちがいます（10番目の欄が2けたの数字ではありません）"}},
      {20, 3, "05 02 10 03 20 07 00 20 07 00 +1", Finding{3, "欄の書き方がちがいます（11番目の欄が2けたの数字ではありません）"}},
      // A zero denominator where the type has a fraction.
      {0, 5, "00 00 02 00 05 01 00 05 03 00 00", Finding{5, "分母が00の分数があります"}},
      {20, 5, "05 02 00 03 20 07 00 20 07 00 01", Finding{5, "分母が00の分数があります"}},
      {0, 5, "00 05 02 00 05 01 00 00 03 00 00", Finding{5, "答えの分母が00です"}},
      // A number with nothing written, or an answer of nothing.
      {0, 6, "00 00 00 00 05 01 00 05 01 00 00", Finding{6, "1つめの数が書かれていません"}},
      {12, 6, "00 03 02 00 00 00 00 03 02 00 00", Finding{6, "2つめの数が書かれていません"}},
      // Characters that read as something else than meant.
      {0, 7, "００ ０５ ０２ ００ ０５ ０１ ００ ０５ ０３ ００ ００", Finding{7, "全角の数字が使われています（数字は半角の 0〜9 で書きます）"}},
      {0, 7, "00　05　02　00　05　01　00　05　03　00　00", Finding{7, "全角の空白が使われています（欄と欄のあいだは半角の空白1つにします）"}},
      {0, 7, "0 4 1 0 4 2 0 4 3 0 0", Finding{7, "1けたの数があります（数はすべて2けたで書きます: 4 → 04）"}},
      // A problem whose answer is 0 is a problem.
      {6, 7, "00 05 03 00 05 03 00 00 00 00 00", std::nullopt},
      {20, 7, "02 01 03 01 06 01 00 00 00 01 01", std::nullopt},
      // What the reading rule accepts stays accepted, and so do fields the
      // type never reads.
      {0, 8, " 0  5  2 00 05  1 00 05  3", std::nullopt},
      // Numbers out of their columns would be read as other numbers.
      {0, 8, " 0 5  2 00 05 1  00 05 03", Finding{8, "1けたの数があります（数はすべて2けたで書きます: 5 → 05）"}},
      {0, 8, "00 05 02 00 05 01 00 05 03 ab cd", std::nullopt},
      {7, 8, "03 00 00 01 05 02 01 05 03 00 00", std::nullopt},
      {20, 8, "05 00 10 03 20 07 00 20 07 09 01", std::nullopt},
      // Lines 21 to 31 are never drawn.
      {0, 25, "", std::nullopt},
  };
  for (const auto& c : cases) {
    ProblemLines lines = shipped(c.syurui);
    lines.lines[static_cast<std::size_t>(c.at - 1)] = c.line.substr(0, kept_line_length);
    lines.count = std::max(lines.count, c.at);
    EXPECT_EQ(first_unusable_line(c.syurui, lines), c.found)
        << file_of(c.syurui) << ":" << c.at << " \"" << c.line << "\"";
  }
  // A file that ends early leaves blank rows: one good line is not enough.
  EXPECT_EQ(first_unusable_line(0, from({"00 05 02 00 05 01 00 05 03 00 00"})),
            (Finding{0, "問題が20行ありません（1行です）"}));
  // A line of a million digits, as the reader keeps it, is no problem.
  EXPECT_EQ(first_unusable_line(0, from({mb.substr(0, kept_line_length)})),
            (Finding{1, "数が欄の位置からずれています（数はすべて2けた、あいだは空白1つで書きます）"}));
  ProblemLines nineteen = shipped(3);
  nineteen.count = 19;
  nineteen.lines[19].clear();
  EXPECT_EQ(first_unusable_line(3, nineteen), (Finding{0, "問題が20行ありません（19行です）"}));
  // The earliest fault wins.
  ProblemLines two = shipped(0);
  two.lines[9] = "";
  two.lines[4] = "00 00 02 00 05 01 00 05 03 00 00";
  EXPECT_EQ(first_unusable_line(0, two), (Finding{5, "分母が00の分数があります"}));
  for (int syurui = 0; syurui < exercise_count; ++syurui)
    EXPECT_EQ(first_unusable_line(syurui, shipped(syurui)), std::nullopt) << file_of(syurui);
}

TEST(UnusableLines, TheMessageNamesTheFileAndTheLine) {
  EXPECT_EQ(unusable_line_message("mon5", {3, "分母が00の分数があります"}),
            "問題のファイル「mon5」の3行目がまちがっています。\n分母が00の分数があります\nはじめの画面にもどります。");
  EXPECT_EQ(unusable_line_message("mon20", {0, "問題が20行ありません（1行です）"}),
            "問題のファイル「mon20」がまちがっています。\n問題が20行ありません（1行です）\nはじめの画面にもどります。");
}

// ---------------------------------------------------------------------------
// Rules across the lines of a file.

TEST(FileRules, RepeatedProblemIsReportedOnItsSecondLine) {
  ProblemLines lines = shipped(3);
  lines.lines[8] = lines.lines[2];
  EXPECT_EQ(check_problem_lines(3, lines), (std::vector<Finding>{{9, "3行目と同じ問題です"}}));
}

TEST(FileRules, FileNeedsTwentyProblems) {
  ProblemLines lines = shipped(3);
  lines.count = 19;
  EXPECT_EQ(check_problem_lines(3, lines), (std::vector<Finding>{{0, "問題が20行ありません（19行です）"}}));
  // Lines from 21 on are never drawn: one note, and no rule looks at them
  // (these repeat line 1 and have a zero denominator).
  ProblemLines many = shipped(3);
  for (int i = 20; i < stored_lines; ++i) many.lines[static_cast<std::size_t>(i)] = many.lines[0];
  many.lines[25] = "00 00 02 00 05 01 00 05 03 00 00";
  many.count = stored_lines;
  EXPECT_EQ(check_problem_lines(3, many),
            (std::vector<Finding>{{21, "21行目から先はドリルでは使われません（使われるのは1行目から20行目です）", true}}));
  // Blank lines after the twentieth are nothing worth a word.
  ProblemLines blank_end = shipped(3);
  blank_end.count = 22;
  EXPECT_EQ(check_problem_lines(3, blank_end), std::vector<Finding>{});
}

TEST(FileRules, TwentyProblemsOverTwoDenominatorsAreTooAlike) {
  std::vector<std::string> lines;
  for (const int d : {5, 7})
    for (int a = 1; a < d; ++a)
      for (int b = 1; a + b < d; ++b)
        if (std::gcd(a + b, d) == 1 && lines.size() < 20)
          lines.push_back("00 " + two(d) + " " + two(a) + " 00 " + two(d) + " " + two(b) + " 00 " + two(d) + " " +
                          two(a + b) + " 00 00");
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(check_problem_lines(0, from(lines)),
            (std::vector<Finding>{{0, "分母の種類が少なすぎます（2種類。4種類以上にします）"}}));
}

TEST(FileRules, ThreeTermFileMustUseBothOperators) {
  // 1/a + 1/b + 1/c over the divisors of 24: twenty good problems, all "+".
  std::vector<std::string> lines;
  const int ds[] = {2, 3, 4, 6, 8, 12};
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j)
      for (int k = j + 1; k < 6; ++k) {
        const int num = 24 / ds[i] + 24 / ds[j] + 24 / ds[k], g = std::gcd(num, 24);
        const int n = num / g, d = 24 / g, rest = n % d;
        lines.push_back(two(ds[i]) + " 01 " + two(ds[j]) + " 01 " + two(ds[k]) + " 01 " + two(n / d) + " " +
                        two(rest ? d : 0) + " " + two(rest) + " 00 00");
      }
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(check_problem_lines(20, from(lines)), (std::vector<Finding>{{0, "記号「－」を使う問題がありません"}}));
}

// The drill ends a line at LF or CR LF, and reads a last line without an
// end; only a CR alone inside the bytes runs two lines into one.
TEST(FileRules, OnlyALoneCrIsALineEndTheDrillMisreads) {
  const struct { const char* bytes; std::vector<int> lines; } cases[] = {
      {"a\r\nb\r\n", {}},
      {"", {}},
      {"a\r\nb\nc\r\n", {}},
      {"a\nb\nc", {}},
      {"a\r", {}},
      {"a\rb\r\n", {1}},
      {"a\rb\rc\r", {1}},
      {"a\nb\rc\n", {2}},
      {"a\r\r\nb\n", {1}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    for (const auto& f : check_line_ends(c.bytes)) {
      got.push_back(f.line);
      EXPECT_FALSE(f.note);
      EXPECT_EQ(f.what.find("LF"), std::string::npos) << f.what;
    }
    EXPECT_EQ(got, c.lines) << c.bytes;
  }
}

// ---------------------------------------------------------------------------
// mondai_check on a folder of its own.

class CheckerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_PROCESSES();
    folder_ = fs::temp_directory_path() / ("mondai_check_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const auto& e : catalogue) fs::copy_file(data_dir + "/" + std::string(e.file), folder_ / e.file);
    for (const auto name : sound_files) fs::copy_file(data_dir + "/" + std::string(name), folder_ / name);
  }
  void TearDown() override { fs::remove_all(folder_); }

  struct Run {
    int status = -1;
    std::string output;
  };

  // `data_home` stands for the user's data area (XDG_DATA_HOME), where the
  // checker looks when it is given no folder.
  Run run(const std::string& args, const fs::path& data_home = {}) const {
    const fs::path home = data_home.empty() ? folder_ / "no_data_home" : data_home;
    // A checker that waited on a named pipe would hang: it gets a minute.
    const std::string command = "XDG_DATA_HOME='" + home.string() + "' timeout 60 '" + BUNSU_BIN_DIR + "/mondai_check'" +
                                args + " 2>&1";
    Run r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
  }

  Run check_folder() const { return run(" '" + folder_.string() + "'"); }

  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(folder_ / file, std::ios::binary) << bytes;
  }
  static std::string bytes_of(const std::string& shipped_file) {
    std::ifstream in(data_dir + "/" + shipped_file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The shipped file of a type with LF line ends only.
  static std::string lf_only(int syurui) {
    std::string out;
    const ProblemLines lines = shipped(syurui);
    for (int i = 0; i < lines.count; ++i) out += lines.lines[static_cast<std::size_t>(i)] + "\n";
    return out;
  }

  fs::path folder_;
};

TEST_F(CheckerProgram, PassesTheShippedFiles) {
  const Run r = check_folder();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "問題はありません\n");
}

TEST_F(CheckerProgram, NamesFileAndLineOfEachFault) {
  // mon4, line 7: a wrong answer; mon1: LF line ends, which the drill reads.
  std::string mon4 = bytes_of("mon4");
  const std::size_t answer = 6 * 34 + 24;  // field 9 of line 7
  mon4.replace(answer, 2, mon4.substr(answer, 2) == "01" ? "02" : "01");
  write("mon4", mon4);
  write("mon1", lf_only(0));

  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output.find("mon4:7: 答えが正しくありません（正しくは "), 0u) << r.output;
  EXPECT_NE(r.output.find("）\nまちがいが 1 か所あります\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("mon1"), std::string::npos) << r.output;
}

// A teacher's folder holds only the files they changed; the drill takes the
// rest from its own, which is said once, as a note.
TEST_F(CheckerProgram, ATeachersFolderNeedsOnlyItsOwnFiles) {
  std::string absent;
  for (const auto& e : catalogue)
    if (e.file != "mon5") {
      fs::remove(folder_ / e.file);
      absent += " " + std::string(e.file);
    }
  for (const auto name : sound_files) {
    fs::remove(folder_ / name);
    absent += " " + std::string(name);
  }
  const std::string note = "注意: このフォルダにない 23 個のファイルは、ドリルについているものが使われます:" + absent + "\n";
  for (const char* form : {" '%'", " --folder '%'"}) {
    std::string args = form;
    args.replace(args.find('%'), 1, folder_.string());
    const Run r = run(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.output;
    EXPECT_EQ(r.output, note + "問題はありません\n") << args;
  }
  // --all asks for the whole set.
  const Run all = run(" --all '" + folder_.string() + "'");
  EXPECT_EQ(all.status, 1) << all.output;
  EXPECT_NE(all.output.find("mon1: ファイルが見つかりません\n"), std::string::npos) << all.output;
  EXPECT_NE(all.output.find("まちがいが 23 か所あります"), std::string::npos) << all.output;
  EXPECT_EQ(all.output.find("注意:"), std::string::npos) << all.output;
}

// A name the drill never reads is named with the file it was probably
// meant to be, and the menu entry that reads that file.
TEST_F(CheckerProgram, MisnamedFilesAreNamedWithTheFileMeant) {
  for (const char* gone : {"mon2", "mon3", "mon15", "seikai.wav"}) fs::remove(folder_ / gone);
  const struct { const char* name; const char* from; } made[] = {
      {"mon19", "mon15"}, {"MON2", "mon2"}, {"mon3.txt", "mon3"}, {"mon5.txt", "mon5"},
      {"mon24", "mon5"},  {"Seikai.WAV", "seikai.wav"}, {"notes.txt", "mon5"},
  };
  for (const auto& m : made) fs::copy_file(data_dir + "/" + m.from, folder_ / m.name);
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* want : {
           "MON2: ドリルはこの名前のファイルを読みません（メニューの「２.たし算（帯分数＋帯分数、通分なし、答えは帯分数、約分なし）」の問題なら、名前を mon2 にします）\n",
           "Seikai.WAV: ドリルはこの名前のファイルを読みません（正しい答えの音なら、名前を seikai.wav にします）\n",
           "mon19: mon19 という問題のファイルはありません（メニューの「19.わり算（真分数÷真分数）」の問題なら、名前を mon15 にします。メニューの番号とファイルの名前の数はちがいます）\n",
           "mon24: mon24 という問題のファイルはありません（名前は mon1 から mon23 までで、mon19 はありません）\n",
           "mon3.txt: ドリルはこの名前のファイルを読みません（メニューの「３.たし算（帯分数＋帯分数、通分なし、答えは約分あり）」の問題なら、名前を mon3 にします）\n",
           "mon5.txt: 注意: ドリルはこのファイルを読みません（読むのは mon5 です）\n",
           "まちがいが 5 か所あります\n"})
    EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
  EXPECT_EQ(r.output.find("notes.txt"), std::string::npos) << r.output;
}

// A name that is there but is no file to read says what it is, as a folder
// does, never that nothing is there; a named pipe is not waited on.
TEST_F(CheckerProgram, NamesThatAreNoFileToReadSaySo) {
  for (const char* name : {"mon1", "mon2", "mon3", "mon4", "seikai.wav"}) fs::remove(folder_ / name);
  fs::create_directory(folder_ / "mon3");
  fs::create_symlink(folder_ / "nowhere", folder_ / "mon1");
  fs::create_symlink(folder_ / "mon2", folder_ / "mon2");
  ASSERT_EQ(::mkfifo((folder_ / "mon4").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((folder_ / "seikai.wav").c_str(), 0644), 0);
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output,
            "mon1: リンクになっていますが、リンク先のファイルがありません\n"
            "mon2: リンクが輪になっていて、ファイルにたどりつけません\n"
            "mon3: ファイルではなくフォルダです\n"
            "mon4: ふつうのファイルではありません（名前つきパイプなどは読めません）\n"
            "seikai.wav: ふつうのファイルではありません（名前つきパイプなどは読めません）\n"
            "まちがいが 5 か所あります\n");

  const Run file = run(" '" + (folder_ / "mon5").string() + "'");
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.output.find("「" + (folder_ / "mon5").string() + "」はフォルダではありません"), std::string::npos)
      << file.output;
  EXPECT_EQ(file.output.find("見つかりません"), std::string::npos) << file.output;
}

// A file the drill cannot read as text is named by its cause first: UTF-16,
// no text at all, another encoding; a CR alone is named where it is. Words
// in UTF-8 or Shift_JIS after the last field are the teacher's own.
TEST_F(CheckerProgram, FilesThatAreNoTextAreNamedByTheirCause) {
  const std::string text = bytes_of("mon1");
  const auto utf16 = [&](bool big_endian, bool mark) {
    std::string out = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  write("mon1", utf16(false, true));
  write("mon2", utf16(false, false));
  write("mon3", utf16(true, true));
  write("mon4", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + text);
  write("mon5", "00 05 02 00 05 01 00 05 03 00 00 caf\xE9\r\n" + text.substr(34));
  std::string cr = text;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  write("mon6", cr);
  const auto with_words = [&](const std::string& file, const std::string& words) {
    const std::string shipped_bytes = bytes_of(file);
    write(file, shipped_bytes.substr(0, 32) + " " + words + shipped_bytes.substr(32));
  };
  with_words("mon7", "\x96\xE2\x91\xE8");  // Shift_JIS
  with_words("mon8", "問題");
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string utf16_words = "UTF-16 で保存されています（ドリルが読めるのは UTF-8 か Shift_JIS のテキストです）\n";
  for (const std::string& want : {
           "mon1: " + utf16_words, "mon2: " + utf16_words, "mon3: " + utf16_words,
           std::string("mon4: 文字のファイルではありません（ワープロや表計算の形のままかもしれません。テキストで保存します）\n"),
           std::string("mon5: UTF-8 でも Shift_JIS でもない文字があります（UTF-8 で保存しなおします）\n"),
           std::string("mon6:1: 行の終わりの改行をドリルが読めません（CR だけの改行です。ふつうの改行で保存しなおします）\n"),
           std::string("mon7:1: 注意: 11番目の欄のあとに何か書かれています（ドリルは読みません）\n"),
           std::string("mon8:1: 注意: 11番目の欄のあとに何か書かれています（ドリルは読みません）\n"),
           std::string("まちがいが 6 か所あります\n")})
    EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
  for (const char* file : {"mon1", "mon2", "mon3", "mon4", "mon5"})
    EXPECT_EQ(r.output.find(std::string(file) + ":1"), std::string::npos) << file << "\n" << r.output;
}

TEST_F(CheckerProgram, ReadsPastAByteOrderMarkAsTheDrillDoes) {
  write("mon5", "\xEF\xBB\xBF" + bytes_of("mon5"));
  write("mon2", lf_only(1).substr(0, lf_only(1).size() - 1));  // and no line end after the last line
  const Run r = check_folder();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "mon5: 注意: 先頭に BOM（UTF-8 のしるし）があります（ドリルは読みとばします）\n問題はありません\n");
}

// A file of 200 MB (31 lines, then a sparse run of zero bytes) is looked at
// no further than the drill would look, so the checker's memory stays that of
// a small file.
TEST_F(CheckerProgram, AHugeFileTakesNoMoreMemoryThanASmallOne) {
  std::string lines;
  for (int i = 0; i < stored_lines; ++i) lines += "00 05 02 00 05 01 00 05 03 00 00\r\n";
  write("mon1", lines);
  fs::resize_file(folder_ / "mon1", std::uintmax_t{200} << 20);
#ifndef __EMSCRIPTEN__
  const std::string out = (folder_ / "out.txt").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen(out.c_str(), "w", stdout);
    ::execl(BUNSU_BIN_DIR "/mondai_check", "mondai_check", folder_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  std::ifstream in(out);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "kB";
  EXPECT_NE(output.find("mon1:20: 1行目と同じ問題です\nmon1:21: 注意: 21行目から先は"), std::string::npos) << output;
#endif
}

TEST_F(CheckerProgram, ChecksTheTwoSoundsAsTheDrillDoes) {
  write("seikai.wav", testing::wav_bytes(testing::WavSpec().rate(2)));
  fs::remove(folder_ / "matigai.wav");
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output.find("seikai.wav: 音のファイルとして使えません: サンプリング周波数が 2 Hz です"), 0u) << r.output;
  EXPECT_NE(r.output.find("\n注意: このフォルダにない 1 個のファイルは、ドリルについているものが使われます: matigai.wav\n"
                          "まちがいが 1 か所あります\n"),
            std::string::npos)
      << r.output;
}

TEST_F(CheckerProgram, UsageErrorsExitWithTwo) {
  const Run none = run("");  // no folder, and no folder of the teacher's own yet
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("使い方"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("no_data_home/bunsu-drill"), std::string::npos) << none.output;
  for (const char* args : {" a b", " --folder", " --colour", " --folder a b"}) {
    const Run r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.output.find("使い方"), std::string::npos) << args << "\n" << r.output;
  }
  EXPECT_EQ(run(" '" + (folder_ / "no_such_folder").string() + "'").status, 2);
}

// With no folder the checker reads the teacher's own folder, where the drill
// takes their files from, and only the files that are there.
TEST_F(CheckerProgram, WithNoFolderChecksTheTeachersOwnFiles) {
  const fs::path home = folder_ / "data_home";
  const fs::path own = home / "bunsu-drill";
  fs::create_directories(own);
  const Run empty = run("", home);
  EXPECT_EQ(empty.status, 1) << empty.output;
  EXPECT_NE(empty.output.find("このフォルダには、問題のファイル（mon1 から mon23 まで）も音のファイル（seikai.wav と matigai.wav）もありません"),
            std::string::npos)
      << empty.output;

  fs::copy_file(folder_ / "mon5", own / "mon5");
  const Run good = run("", home);
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(good.output.find("フォルダ「" + own.string() + "」を調べます\n"), 0u) << good.output;
  EXPECT_NE(good.output.find("問題はありません"), std::string::npos) << good.output;

  std::ofstream(own / "mon17", std::ios::binary) << "00 05 02 00 05 01 00 05 03 00 00\r\n";
  const Run bad = run("", home);
  EXPECT_EQ(bad.status, 1) << bad.output;
  EXPECT_NE(bad.output.find("mon17: 問題が20行ありません（1行です）"), std::string::npos) << bad.output;
  EXPECT_EQ(bad.output.find("mon1:"), std::string::npos) << bad.output;  // the shipped ones are not asked for
}

// The worked lines that --help and the guide show, with the type each is
// written for: each must be a line the checker passes.
const struct WorkedLine {
  int syurui;
  const char* line;
} worked_lines[] = {
    {0, "00 05 02 00 05 01 00 05 03 00 00"},
    {13, "01 03 01 00 00 04 05 03 01 00 00"},
    {20, "05 02 10 03 20 07 00 20 07 00 01"},
    {20, "02 01 03 01 06 01 00 00 00 01 01"},
};

void expect_worked_lines(const std::string& text) {
  for (const WorkedLine& w : worked_lines) {
    EXPECT_NE(text.find(w.line), std::string::npos) << w.line;
    EXPECT_EQ(check_problem_line(w.syurui, w.line), std::vector<Finding>{}) << w.line;
  }
}

TEST_F(CheckerProgram, HelpGivesTheLayoutAndTheFileOfEachMenuEntry) {
  const Run r = run(" --help");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("使い方: mondai_check"), 0u) << r.output;
  // The file name in six columns, then the menu text.
  const std::string& text = r.output;
  for (const auto& e : catalogue) {
    const std::string file(e.file);
    const std::string padded = "  " + file + std::string(6 - file.size(), ' ') + " " + std::string(e.menu_text) + "\n";
    EXPECT_NE(text.find(padded), std::string::npos) << padded;
  }
  expect_worked_lines(text);
}

TEST(Guide, GivesTheLayoutTheTableAndHowToCheck) {
  std::ifstream in(std::string(BUNSU_SOURCE_DIR) + "/docs/problem-files.md");
  ASSERT_TRUE(in) << "docs/problem-files.md";
  const std::string guide{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  expect_worked_lines(guide);
  for (const auto& e : catalogue) {
    const std::string row = "| " + std::string(e.menu_text) + " | " + std::string(e.file) + " |\n";
    EXPECT_NE(guide.find(row), std::string::npos) << row;
  }
  EXPECT_NE(guide.find("mondai_check --folder"), std::string::npos);
}

}  // namespace
}  // namespace bunsu
