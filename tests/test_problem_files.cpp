// The problem files: the shipped ones keep every rule, each rule catches a
// line that breaks it, and mondai_check reports what teachers need to fix.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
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
      {0, "00 05 02 00 05 01 00 05 03 00 00 ", {"11番目の欄のあとに何か書かれています"}},
      {0, "00 05 02 00 05 01 00 05 03 00", {"欄が11個そろっていません"}},
      {0, "00 05 0x 00 05 01 00 05 03 00 00", {"3番目の欄が2けたの数字ではありません"}},
      {0, "00\t05 02 00 05 01 00 05 03 00 00", {"欄と欄のあいだは空白1つにします"}},
      // A field that still reads as a number is checked for its content too.
      {0, "00  5 02 00 05 01 00 05 04 00 00", {"2番目の欄が2けたの数字ではありません", "答えが正しくありません（正しくは 3/5）"}},
      // Fraction parts of the operands.
      {14, "00 04 02 00 03 01 00 06 01 00 00", {"約分されていない分数があります"}},
      {14, "00 03 04 00 02 01 00 03 02 00 02", {"分子が分母と同じか大きい分数があります"}},
      {14, "00 05 00 00 03 01 00 00 00 00 00",
       {"答えが書かれていません", "分母と分子のどちらかだけが00", "1つめの数が真分数ではありません"}},
      // Kinds of operand.
      {14, "01 03 01 00 02 01 00 03 02 00 02", {"1つめの数が真分数ではありません"}},
      {15, "01 02 01 00 03 02 01 00 00 02 03", {"2つめの数が帯分数ではありません"}},
      {1, "03 00 00 01 05 02 04 05 02 00 00", {"1つめの数が帯分数ではありません"}},
      {7, "03 05 00 01 05 02 00 00 00 00 00",
       {"答えが書かれていません", "どちらかだけが00", "1つめの数が帯分数でも1以上の整数でもありません"}},
      {12, "00 03 02 00 00 01 00 03 02 00 00", {"2つめの数が2以上の整数ではありません"}},
      {16, "00 03 02 00 04 03 00 09 02 00 00", {"2つめの数が2以上の整数ではありません"}},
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
      {6, "00 05 01 00 05 03 00 05 02 00 00", {"答えが0より大きくなりません"}},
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
      {20, "05 01 10 03 20 19 00 20 17 01 00", {"とちゅうの答えが0より大きくなりません"}},
      {20, "05 06 10 03 20 07 01 20 03 00 01", {"真分数でない分数があります"}},
      {21, "04 02 03 01 02 01 00 12 01 02 02", {"約分されていない分数があります"}},
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    const Fault& f = faults[i];
    const int at = static_cast<int>(i % 20) + 1;
    ProblemLines lines = shipped(f.syurui);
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
      {17, "03 00 00 00 00 04 00 04 03 00 00"},  // 3 / 4 = 3/4
      {19, "02 00 00 01 03 01 01 02 01 00 02"},  // 2 / 1 1/3 = 2 x 3/4 = 1 1/2
      {2, "01 08 03 02 08 01 03 02 01 00 00"},   // 1 3/8 + 2 1/8 = 3 4/8 = 3 1/2
      {21, "02 01 04 01 08 01 16 00 00 03 03"},  // 1/2 / 1/4 / 1/8 = 16, left to right
      {10, "00 10 09 00 06 05 00 15 01 00 00"},  // 27/30 - 25/30 = 2/30 = 1/15
  };
  for (const auto& g : good) EXPECT_EQ(check_problem_line(g.syurui, g.line), std::vector<std::string>{}) << g.line;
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
      {6, 7, "00 05 02 00 05 02 00 00 00 00 00", Finding{7, "答えが書かれていません（答えの欄がすべて00です）"}},
      // What the reading rule accepts stays accepted, and so do fields the
      // type never reads.
      {0, 8, " 0 5  2 00 05 1  00 05 03", std::nullopt},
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
  // A file that ends early: a 1 MB line and nothing more leaves 19 blank rows.
  ProblemLines one = from({mb.substr(0, kept_line_length)});
  EXPECT_EQ(first_unusable_line(0, one), (Finding{0, "問題が20行ではありません（1行あります）"}));
  ProblemLines nineteen = shipped(3);
  nineteen.count = 19;
  nineteen.lines[19].clear();
  EXPECT_EQ(first_unusable_line(3, nineteen), (Finding{0, "問題が20行ではありません（19行あります）"}));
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
  EXPECT_EQ(unusable_line_message("mon20", {0, "問題が20行ではありません（1行あります）"}),
            "問題のファイル「mon20」がまちがっています。\n問題が20行ではありません（1行あります）\nはじめの画面にもどります。");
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
  EXPECT_EQ(check_problem_lines(3, lines), (std::vector<Finding>{{0, "問題が20行ではありません（19行あります）"}}));
  // The drill reads at most 31 lines, so that is all a file can show.
  ProblemLines many = shipped(3);
  for (int i = 20; i < stored_lines; ++i) many.lines[static_cast<std::size_t>(i)] = many.lines[0];
  many.count = stored_lines;
  const auto findings = check_problem_lines(3, many);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0], (Finding{0, "問題が20行ではありません（31行以上あります）"}));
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

TEST(FileRules, EveryLineEndsInCrLf) {
  using Found = std::vector<std::pair<int, bool>>;  // line, and whether a note
  const struct { const char* bytes; Found found; } cases[] = {
      {"a\r\nb\r\n", {}},
      {"", {}},
      {"a\r\nb\nc\r\n", {{2, true}}},
      {"a\r\nb", {{2, true}}},
      {"\n\r\n", {{1, true}}},
      {"a\nb\nc\n", {{0, true}}},  // LF throughout: one note for the file
      {"a\nb\nc", {{0, true}, {3, true}}},
      {"a\rb\r\n", {{1, false}}},
      {"a\rb\rc\r", {{1, false}, {1, true}}},
      {"a\r", {{1, true}}},
      {"a\nb\rc\n", {{0, true}, {2, false}}},
  };
  for (const auto& c : cases) {
    Found got;
    for (const auto& f : check_line_ends(c.bytes)) got.emplace_back(f.line, f.note);
    EXPECT_EQ(got, c.found) << c.bytes;
  }
}

// ---------------------------------------------------------------------------
// mondai_check on a folder of its own.

class CheckerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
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
    const std::string command = "XDG_DATA_HOME='" + home.string() + "' '" + BUNSU_BIN_DIR + "/mondai_check'" +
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
  // mon4, line 7: a wrong answer; mon9: gone; mon1: LF line ends.
  std::ifstream in(folder_ / "mon4", std::ios::binary);
  std::string mon4{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const std::size_t answer = 6 * 34 + 24;  // field 9 of line 7
  mon4.replace(answer, 2, mon4.substr(answer, 2) == "01" ? "02" : "01");
  write("mon4", mon4);
  fs::remove(folder_ / "mon9");
  write("mon1", lf_only(0));

  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("mon4:7: 答えが正しくありません（正しくは "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("mon9: ファイルが見つかりません"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("まちがいが 2 か所あります"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("問題はありません"), std::string::npos) << r.output;
}

// What the drill reads as meant is a note, not a fault; what it cannot read
// is named by its cause.
TEST_F(CheckerProgram, LineEndsAndByteOrderMarksAreNamed) {
  write("mon1", lf_only(0));
  std::string bom = "\xEF\xBB\xBF" + lf_only(1);
  write("mon2", bom.replace(bom.size() - 1, 1, ""));  // and no line end after the last line
  const Run notes = check_folder();
  EXPECT_EQ(notes.status, 0) << notes.output;
  for (const char* want : {"mon1: 注意: 行の終わりがすべて LF だけです（ドリルは読めます。CR LF がふつうです）\n",
                           "mon2: 注意: 先頭に BOM（UTF-8 のしるし）があります（ドリルは読みとばします）\n",
                           "mon2:20: 注意: 最後の行に行の終わりがありません（ドリルは読めます）\n",
                           "問題はありません\n"})
    EXPECT_NE(notes.output.find(want), std::string::npos) << want << "\n" << notes.output;

  // CR alone ends no line for the drill: the file reads as one line.
  std::string cr_only = lf_only(2);
  std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
  write("mon3", cr_only);
  std::string one_cr = lf_only(3);
  const std::size_t end_of_line_5 = [&] {
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) at = one_cr.find('\n', at) + 1;
    return at - 1;
  }();
  one_cr[end_of_line_5] = '\r';
  write("mon4", one_cr);
  const Run faults = check_folder();
  EXPECT_EQ(faults.status, 1) << faults.output;
  EXPECT_NE(faults.output.find("mon3:1: 行の終わりが CR だけです（CR LF にします）\n"), std::string::npos) << faults.output;
  EXPECT_NE(faults.output.find("mon4:5: 行の終わりが CR だけです（CR LF にします）\n"), std::string::npos) << faults.output;
  EXPECT_EQ(faults.output.find("文字でないもの"), std::string::npos) << faults.output;
}

TEST_F(CheckerProgram, FilesAndFoldersInTheWrongPlaceSaySo) {
  fs::remove(folder_ / "mon3");
  fs::create_directory(folder_ / "mon3");
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("mon3: ファイルではなくフォルダです\n"), std::string::npos) << r.output;

  const Run file = run(" '" + (folder_ / "mon1").string() + "'");
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.output.find("「" + (folder_ / "mon1").string() + "」はフォルダではありません"), std::string::npos)
      << file.output;
  EXPECT_EQ(file.output.find("見つかりません"), std::string::npos) << file.output;
}

TEST_F(CheckerProgram, ReadsPastAByteOrderMarkAsTheDrillDoes) {
  std::ifstream in(folder_ / "mon5", std::ios::binary);
  const std::string mon5{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  write("mon5", "\xEF\xBB\xBF" + mon5);
  const Run r = check_folder();
  EXPECT_EQ(r.output.find("mon5:1:"), std::string::npos) << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
}

// A file of 200 MB (31 lines, then a sparse run of zero bytes) is looked at
// no further than the drill would look, so the checker's memory stays that of
// a small file.
TEST_F(CheckerProgram, AHugeFileTakesNoMoreMemoryThanASmallOne) {
  std::string lines;
  for (int i = 0; i < stored_lines; ++i) lines += "00 05 02 00 05 01 00 05 03 00 00\r\n";
  write("mon1", lines);
  fs::resize_file(folder_ / "mon1", std::uintmax_t{200} << 20);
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
  EXPECT_NE(output.find("mon1: 問題が20行ではありません（31行以上あります）"), std::string::npos) << output;
}

TEST_F(CheckerProgram, ChecksTheTwoSoundsAsTheDrillDoes) {
  write("seikai.wav", testing::wav_bytes(testing::WavSpec().rate(2)));
  fs::remove(folder_ / "matigai.wav");
  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("seikai.wav: 音のファイルとして使えません: サンプリング周波数が 2 Hz です"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("matigai.wav: ファイルが見つかりません"), std::string::npos) << r.output;
}

TEST_F(CheckerProgram, UsageErrorsExitWithTwo) {
  const Run none = run("");  // no folder, and no folder of the teacher's own yet
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("使い方"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("no_data_home/bunsu-drill"), std::string::npos) << none.output;
  EXPECT_EQ(run(" a b").status, 2);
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
  EXPECT_NE(empty.output.find("問題のファイル（mon1 から mon23 まで）も音のファイルもありません"), std::string::npos)
      << empty.output;

  fs::copy_file(folder_ / "mon5", own / "mon5");
  const Run good = run("", home);
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_NE(good.output.find("「" + own.string() + "」の mon5 を調べます"), std::string::npos) << good.output;
  EXPECT_NE(good.output.find("問題はありません"), std::string::npos) << good.output;

  std::ofstream(own / "mon17", std::ios::binary) << "00 05 02 00 05 01 00 05 03 00 00\r\n";
  const Run bad = run("", home);
  EXPECT_EQ(bad.status, 1) << bad.output;
  EXPECT_NE(bad.output.find("mon17: "), std::string::npos) << bad.output;
  EXPECT_EQ(bad.output.find("mon1:"), std::string::npos) << bad.output;  // the shipped ones are not asked for
}

// The generator keeps its own table of what each two-term type asks for; it
// must say the same as the catalogue the drill and the checker read.
TEST(Generator, AgreesWithTheCatalogue) {
  const std::string command =
      std::string("python3 '") + BUNSU_SOURCE_DIR + "/data/gen/make_problems.py' --table 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << out;

  const auto op_name = [](Operation op) {
    switch (op) {
      case Operation::add: return "+";
      case Operation::sub: return "-";
      case Operation::mul: return "*";
      case Operation::div: return "/";
      default: return "?";
    }
  };
  const auto kind_name = [](OperandKind k) {
    switch (k) {
      case OperandKind::proper: return "proper";
      case OperandKind::mixed: return "mixed";
      case OperandKind::mixed_or_whole: return "mixed_or_whole";
      case OperandKind::whole_number: return "number";
      default: return "?";
    }
  };
  const char* dens[] = {"any", "same", "different"};
  const char* reducing[] = {"any", "never", "always"};
  const char* answers[] = {"any", "below_one", "whole_and_fraction", "has_fraction"};
  std::string want;
  for (int t = 0; t < 20; ++t) {
    const Exercise& e = catalogue[static_cast<std::size_t>(t)];
    want += std::to_string(t) + " " + op_name(e.operation) + " " + kind_name(e.first) + " " + kind_name(e.second) +
            " " + dens[static_cast<int>(e.denominators)] + " " + reducing[static_cast<int>(e.reducing)] + " " +
            answers[static_cast<int>(e.answer)] + "\n";
  }
  EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace bunsu
