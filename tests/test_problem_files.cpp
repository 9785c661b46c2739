// The problem files: the shipped ones keep every rule, each rule catches a
// line that breaks it, and mondai_check reports what teachers need to fix.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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
  for (const auto& fault : check_problem_folder(data_dir)) ADD_FAILURE() << fault;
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
      {14, "00 05 00 00 03 01 00 00 00 00 00", {"分母と分子のどちらかだけが00", "1つめの数が真分数ではありません"}},
      // Kinds of operand.
      {14, "01 03 01 00 02 01 00 03 02 00 02", {"1つめの数が真分数ではありません"}},
      {15, "01 02 01 00 03 02 01 00 00 02 03", {"2つめの数が帯分数ではありません"}},
      {1, "03 00 00 01 05 02 04 05 02 00 00", {"1つめの数が帯分数ではありません"}},
      {7, "03 05 00 01 05 02 00 00 00 00 00", {"どちらかだけが00", "1つめの数が帯分数でも1以上の整数でもありません"}},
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
  const struct { const char* bytes; std::vector<int> bad_lines; } cases[] = {
      {"a\r\nb\r\n", {}}, {"a\r\nb\nc\r\n", {2}}, {"a\r\nb", {2}}, {"\n\r\n", {1}}, {"", {}}, {"a\rb\r\n", {}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    for (const auto& f : check_line_ends(c.bytes)) got.push_back(f.line);
    EXPECT_EQ(got, c.bad_lines) << c.bytes;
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
  std::string mon1;
  const ProblemLines first = shipped(0);
  for (int i = 0; i < first.count; ++i) mon1 += first.lines[static_cast<std::size_t>(i)] + "\n";
  write("mon1", mon1);

  const Run r = check_folder();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("mon4:7: 答えが正しくありません（正しくは "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("mon9: ファイルが見つかりません"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("mon1:1: 行の終わりが CR LF ではありません"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("mon1:20: 行の終わりが CR LF ではありません"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("問題はありません"), std::string::npos) << r.output;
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
