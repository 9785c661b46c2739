// SPDX-License-Identifier: GPL-3.0-or-later
// The problem maker: every type, several seeds, each file held to the file
// check's rules as the drill and mondai_check read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "bank/catalogue.h"
#include "bank/problem_check.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/problem_maker.h"

namespace bunsu {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<Finding>& findings) {
  std::string s;
  for (const Finding& f : findings) s += std::to_string(f.line) + ": " + f.what + "\n";
  return s;
}

class MakerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("bunsu_maker_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// Written to disk, read back as the drill reads it: not one finding, not even
// a note, and no line the drill would refuse.
TEST_F(MakerFiles, EveryTypeAndSeedPassesTheFileCheck) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    for (const std::uint64_t seed : {1ULL, 2ULL, 77ULL, 20240401ULL, 0xFFFFFFFFFFFFULL}) {
      const MadeProblems made = make_problems(syurui, {.seed = seed});
      ASSERT_TRUE(made.error.empty()) << "type " << syurui << " seed " << seed << ": " << made.error;
      ASSERT_EQ(made.lines.size(), 20u);
      const fs::path file = folder_ / std::string(catalogue[static_cast<std::size_t>(syurui)].file);
      std::ofstream(file, std::ios::binary) << problem_file_text(made.lines);
      const auto findings = check_problem_file(syurui, file.string());
      EXPECT_TRUE(findings.empty()) << "type " << syurui << " seed " << seed << "\n" << joined(findings);
      const ReadResult read = read_problem_file(file.string());
      EXPECT_EQ(first_unusable_line(syurui, read.problems), std::nullopt);
    }
  }
  // The whole folder as mondai_check sees it: every file of the last seed.
  const auto folder_findings = check_problem_folder(folder_.string(), MissingFiles::shipped_used);
  // The folder holds no sounds, which the drill then takes from its own.
  for (const auto& f : folder_findings)
    if (!f.note || f.text.find("mon") != std::string::npos) ADD_FAILURE() << f.text;
}

TEST(Maker, TheSameSeedMakesTheSameFile) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const MadeProblems a = make_problems(syurui, {.seed = 5});
    const MadeProblems b = make_problems(syurui, {.seed = 5});
    const MadeProblems c = make_problems(syurui, {.seed = 6});
    EXPECT_EQ(a.lines, b.lines) << syurui;
    EXPECT_NE(a.lines, c.lines) << syurui;
  }
}

// The drill's first 20 rows follow every file rule; the rest are still
// problems of the type, and none repeats one before it.
TEST(Maker, ALongerFileKeepsEveryLineAProblemOfItsType) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const MadeProblems made = make_problems(syurui, {.count = 31, .seed = 3});
    ASSERT_TRUE(made.error.empty()) << syurui << ": " << made.error;
    ASSERT_EQ(made.lines.size(), 31u);
    const std::set<std::string> distinct(made.lines.begin(), made.lines.end());
    EXPECT_EQ(distinct.size(), 31u) << syurui;
    for (const std::string& line : made.lines) EXPECT_TRUE(check_problem_line(syurui, line).empty()) << syurui << ": " << line;
    std::vector<std::string> first(made.lines.begin(), made.lines.begin() + 20);
    EXPECT_EQ(joined(check_problem_lines(syurui, problem_lines_of(first))), "") << syurui;
  }
}

// A higher limit reaches it and stays under it; a low one still makes a file
// where the type has 20 problems that small, and below the type's least says
// which is the least (1/3 + 1/3 and six fifths are all of type 1 up to
// fifths; type 12 up to eighths reduces its unlike denominators only over 2,
// 3 and 6).
TEST(Maker, TheHighestDenominatorIsKept) {
  struct Case {
    int syurui;
    int max_denominator;
    bool makes;
  };
  for (const Case c : {Case{3, 20, true}, Case{12, 5, true}, Case{14, 25, true}, Case{20, 18, true},
                       Case{21, 15, true}, Case{11, 10, true}, Case{11, 8, false}, Case{0, 5, false}}) {
    const MadeProblems made = make_problems(c.syurui, {.seed = 9, .max_denominator = c.max_denominator});
    if (!c.makes) {
      const std::string least = std::to_string(catalogue[static_cast<std::size_t>(c.syurui)].least_max_denominator);
      EXPECT_NE(made.error.find("分母は " + least + " から 30 まで"), std::string::npos) << made.error;
      EXPECT_NE(made.error.find(catalogue[static_cast<std::size_t>(c.syurui)].menu_text), std::string::npos);
      EXPECT_TRUE(made.lines.empty());
      continue;
    }
    ASSERT_TRUE(made.error.empty()) << c.syurui << ": " << made.error;
    int highest = 0;
    for (const std::string& line : made.lines) {
      const Problem p = decode_problem(line, c.syurui);
      const bool three = drill_screen(c.syurui) == Screen::three_term;
      for (const int k : three ? std::vector<int>{1, 3, 5} : std::vector<int>{1, 4})
        if (!(k == 4 && second_is_whole(c.syurui))) highest = std::max<int>(highest, p.mon[static_cast<std::size_t>(k)]);
    }
    EXPECT_LE(highest, c.max_denominator) << c.syurui;
    if (c.max_denominator > 12) {
      EXPECT_GT(highest, 12) << c.syurui;
    }
    EXPECT_EQ(joined(check_problem_lines(c.syurui, problem_lines_of(made.lines))), "") << c.syurui;
  }
}

TEST(Maker, OptionsOutOfRangeSayWhy) {
  EXPECT_NE(make_problems(-1, {}).error, "");
  EXPECT_NE(make_problems(22, {}).error, "");
  EXPECT_NE(make_problems(0, {.count = 19}).error, "");
  EXPECT_NE(make_problems(0, {.count = 32}).error, "");
  EXPECT_NE(make_problems(0, {.max_denominator = 4}).error, "");
  EXPECT_NE(make_problems(0, {.max_denominator = 31}).error, "");
  EXPECT_TRUE(make_problems(0, {.count = 19}).lines.empty());
}

TEST(Maker, TheShuffleSeedDrawsTheSameOrder) {
  EXPECT_EQ(mazeru(seeded_unit_random(4)), mazeru(seeded_unit_random(4)));
  EXPECT_NE(mazeru(seeded_unit_random(4)), mazeru(seeded_unit_random(5)));
}

// At its least highest denominator every type makes a file whatever the
// seed, and the answers still never repeat more than three times.
TEST(Maker, EveryTypeMakesAFileAtItsLeastHighestDenominator) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const int least = catalogue[static_cast<std::size_t>(syurui)].least_max_denominator;
    EXPECT_GE(least, smallest_max_denominator);
    for (const std::uint64_t seed : {1ULL, 99ULL, 4321ULL, 0xFFFFFFFFULL}) {
      const MadeProblems made = make_problems(syurui, {.seed = seed, .max_denominator = least});
      ASSERT_TRUE(made.error.empty()) << "type " << syurui + 1 << " seed " << seed << ": " << made.error;
      EXPECT_EQ(joined(check_problem_lines(syurui, problem_lines_of(made.lines))), "") << syurui;
      std::map<std::string, int> times;
      for (const std::string& line : made.lines) EXPECT_LE(++times[line.substr(18, 8)], 3) << syurui << ": " << line;
    }
  }
}

// Many files of the two entries of a mixed number and a whole number: every
// problem holds a fraction, and none divides a number by itself, however
// the two are written (a whole first operand is {w, 0, 0}, a whole divisor
// {0, 0, n}).
TEST(Maker, EveryProblemOfAMixedTimesOrOverAWholeNumberHasAFraction) {
  for (const int syurui : {13, 17}) {
    for (std::uint64_t seed = 1; seed <= 42; ++seed) {
      for (const std::string& line : make_problems(syurui, {.count = 31, .seed = seed}).lines) {
        const Problem p = decode_problem(line, syurui);
        EXPECT_GE(p.mon[0], 1) << line;
        EXPECT_NE(p.mon[1], 0) << "no fraction: " << line;
        EXPECT_NE(p.mon[2], 0) << "no fraction: " << line;
      }
    }
  }
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    if (catalogue[static_cast<std::size_t>(syurui)].operation != Operation::div) continue;
    for (std::uint64_t seed = 1; seed <= 20; ++seed)
      for (const std::string& line : make_problems(syurui, {.count = 31, .seed = seed}).lines)
        EXPECT_NE(line.substr(18, 8), "01 00 00") << "type " << syurui + 1 << ": " << line;
  }
}

// The maker keeps the problems that cancel, and writes each cancelling
// factor in its own field: a whole-number factor cancels only with the
// fraction's denominator (field 10), a whole-number divisor, turned upside
// down, only with its numerator (field 11); fractions by fractions cancel
// either way, often with two different factors. The file check would drop a
// line with its factors the wrong way round, so only what the maker keeps
// shows they are right.
TEST(Maker, ProblemsThatCancelAreKeptWithEachFactorInItsField) {
  const struct {
    int syurui;
    bool across, along;  // field 10, field 11
  } cases[] = {{12, true, false}, {13, true, false}, {14, true, true}, {15, true, true},
               {16, false, true}, {17, false, true}, {18, true, true}, {19, true, true}};
  for (const auto& c : cases) {
    int across = 0, along = 0, different = 0, none = 0, lines = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      for (const std::string& line : make_problems(c.syurui, {.seed = seed}).lines) {
        const int f10 = std::stoi(line.substr(27, 2)), f11 = std::stoi(line.substr(30, 2));
        across += f10 != 0;
        along += f11 != 0;
        different += f10 != f11;
        none += f10 == 0 && f11 == 0;
        ++lines;
      }
    }
    SCOPED_TRACE("type " + std::to_string(c.syurui + 1));
    EXPECT_EQ(across > 0, c.across) << across << " of " << lines;
    EXPECT_EQ(along > 0, c.along) << along << " of " << lines;
    // About half the problems cancel, the rest do not.
    EXPECT_GE(lines - none, lines / 4);
    EXPECT_GE(none, 1);
    EXPECT_GE(different, lines / 4);
  }
}

// With the type's own numbers the drill's 20 rows hold at least 15
// different answers and no answer comes more than three times in the file.
TEST(Maker, AnswersVary) {
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    for (const std::uint64_t seed : {1ULL, 77ULL, 20240401ULL}) {
      for (const int count : {20, 31}) {
        const MadeProblems made = make_problems(syurui, {.count = count, .seed = seed});
        ASSERT_TRUE(made.error.empty()) << syurui << ": " << made.error;
        std::map<std::string, int> in_rows, in_file;
        for (std::size_t i = 0; i < made.lines.size(); ++i) {
          const std::string answer = made.lines[i].substr(18, 8);
          if (i < 20) ++in_rows[answer];
          EXPECT_LE(++in_file[answer], 3) << "type " << syurui + 1 << " seed " << seed << ": " << answer;
        }
        EXPECT_GE(in_rows.size(), 15u) << "type " << syurui + 1 << " seed " << seed;
      }
    }
  }
}

// The line that makes a file again names every option not at its default.
TEST(Maker, TheCommandNamesEveryOptionThatMadeTheFile) {
  EXPECT_EQ(maker_command(4, {.seed = 856354069}), "mondai_make 5 --seed 856354069");
  EXPECT_EQ(maker_command(4, {.seed = 7, .max_denominator = 14}), "mondai_make 5 --seed 7 --max-denominator 14");
  EXPECT_EQ(maker_command(21, {.count = 31, .seed = 0, .max_denominator = 9}),
            "mondai_make 22 --seed 0 --count 31 --max-denominator 9");
}

}  // namespace
}  // namespace bunsu
