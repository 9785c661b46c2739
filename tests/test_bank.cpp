// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/shuffle.h"

namespace bunsu {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("bunsu-bank-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  const fs::path& path() const { return path_; }
 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(ProblemFile, ReadsLinesWithEitherLineEnd) {
  TempDir dir;
  const auto crlf = read_problem_file(dir.write("a", "00 05 02\r\n00 07 01\r\n"));
  const auto lf = read_problem_file(dir.write("b", "00 05 02\n00 07 01"));
  for (const auto& r : {crlf, lf}) {
    ASSERT_EQ(r.error, ReadError::none);
    EXPECT_EQ(r.problems.count, 2);
    EXPECT_EQ(r.problems.lines[0], "00 05 02");
    EXPECT_EQ(r.problems.lines[1], "00 07 01");
    EXPECT_EQ(r.problems.lines[2], "");
  }
}

TEST(ProblemFile, KeepsAtMost31LinesAndBoundsLongLines) {
  TempDir dir;
  std::string many;
  for (int i = 0; i < 100; ++i) many += std::to_string(i) + "\r\n";
  const auto r = read_problem_file(dir.write("many", many));
  ASSERT_EQ(r.error, ReadError::none);
  EXPECT_EQ(r.problems.count, 31);
  EXPECT_EQ(r.problems.lines[30], "30");

  const auto wide = read_problem_file(dir.write("wide", std::string(1'000'000, '7') + "\n"));
  ASSERT_EQ(wide.error, ReadError::none);
  EXPECT_EQ(wide.problems.lines[0].size(), 256u);
}

TEST(ProblemFile, SkipsAByteOrderMarkBeforeLineOne) {
  TempDir dir;
  const auto r = read_problem_file(dir.write("bom", "\xEF\xBB\xBF" "00 05 02 00 05 01 00 05 03 00 00\r\n00 07 01\r\n"));
  ASSERT_EQ(r.error, ReadError::none);
  EXPECT_EQ(r.problems.count, 2);
  EXPECT_EQ(r.problems.lines[0], "00 05 02 00 05 01 00 05 03 00 00");
  const Problem p = decode_two_term(r.problems.lines[0], 0);
  EXPECT_EQ(p.captions, (std::array<std::string, 6>{"0", "5", "2", "0", "5", "1"}));
  EXPECT_EQ(p.answer, (Answer{0, 5, 3}));
  // Only the very first bytes can be a mark; further on it is text like any other.
  const auto later = read_problem_file(dir.write("later", "00 05\r\n\xEF\xBB\xBF" "07\r\n"));
  EXPECT_EQ(later.problems.lines[1], "\xEF\xBB\xBF" "07");
}

// A file of a gigabyte (sparse: nothing but zero bytes, no line end) comes
// back at once, read no further than a problem file can go.
TEST(ProblemFile, AHugeFileIsRefusedAtOnce) {
  TempDir dir;
  const std::string path = dir.write("huge", "");
  fs::resize_file(path, std::uintmax_t{1} << 30);
  const auto start = std::chrono::steady_clock::now();
  const auto r = read_problem_file(path);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_EQ(r.error, ReadError::too_large);
  // Twenty good lines followed by a gigabyte are a good file.
  std::string good;
  for (int i = 0; i < 20; ++i) good += "00 05 02 00 05 01 00 05 03 00 00\r\n";
  const std::string tail = dir.write("tail", good);
  fs::resize_file(tail, std::uintmax_t{1} << 30);
  const auto t = read_problem_file(tail);
  EXPECT_EQ(t.error, ReadError::none);
  EXPECT_EQ(t.problems.lines[19], "00 05 02 00 05 01 00 05 03 00 00");
  EXPECT_EQ(read_error_message(ReadError::too_large, "mon1").find("「mon1」"), 0u + std::string("問題のファイル").size());
}

TEST(ProblemFile, FilesThatCannotBeUsedSaySo) {
  TempDir dir;
  EXPECT_EQ(read_problem_file((dir.path() / "none").string()).error, ReadError::missing);
  EXPECT_EQ(read_problem_file(dir.path().string()).error, ReadError::folder);
  EXPECT_EQ(read_problem_file(dir.write("empty", "")).error, ReadError::empty);
  EXPECT_EQ(read_problem_file(dir.write("binary", std::string("00 05\0\x01\x02", 8))).error, ReadError::not_text);
  EXPECT_EQ(read_problem_file(dir.write("fifo", "")).error, ReadError::empty);
  EXPECT_NE(read_error_message(ReadError::not_a_file, "mon1").find("ふつうのファイルではない"), std::string::npos);
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node's file system, under the WebAssembly build, makes a named pipe a plain file";
#endif
  ::unlink((dir.path() / "fifo").c_str());
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
  EXPECT_EQ(read_problem_file((dir.path() / "fifo").string()).error, ReadError::not_a_file);  // and not waited on
}

// What a file is saved as: UTF-16 is told apart from bytes that are no text
// at all, whatever else they hold; words in UTF-8 or Shift_JIS beside the
// fields are text; a CR alone inside a line is named apart.
TEST(ProblemFile, TellsTheCauseWhenAFileIsNoText) {
  const std::string line = "00 05 02 00 05 01 00 05 03 00 00\r\n";
  const auto utf16 = [&](bool big_endian, bool mark) {
    std::string out = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : line + line) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  const struct { std::string bytes; ReadError error; } cases[] = {
      {utf16(false, true), ReadError::utf16},
      {utf16(false, false), ReadError::utf16},
      {utf16(true, true), ReadError::utf16},
      {utf16(true, false), ReadError::utf16},
      {"\xFF\xFE", ReadError::utf16},
      {std::string("00 05\0\x01\x02", 8), ReadError::not_text},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ReadError::not_text},
      {"00 05 \xE9\xFF\n", ReadError::unknown_encoding},    // Latin-1
      {line + "caf\xE9\r\n", ReadError::unknown_encoding},
      {"00 05 02 00 05 01 00 05 03 00 00 \x96\xE2\x91\xE8\r\n", ReadError::none},  // Shift_JIS
      {"00 05 02 00 05 01 00 05 03 00 00 問題\r\n", ReadError::none},
      {"00 05 02\r00 05 01\r\n", ReadError::lone_cr},
      {"00 05 02\r", ReadError::none},  // the last line's CR is its end
  };
  for (const auto& c : cases) EXPECT_EQ(read_problem_bytes(c.bytes).error, c.error) << c.bytes;
  EXPECT_NE(read_error_message(ReadError::utf16, "mon1").find("UTF-16"), std::string::npos);
  const std::string message = read_error_message(ReadError::missing, "mon1");
  EXPECT_NE(message.find("mon1"), std::string::npos);
  EXPECT_NE(message.find("見つかりません"), std::string::npos);
  EXPECT_NE(read_error_message(ReadError::folder, "mon1").find("「mon1」がフォルダになっています"), std::string::npos);
}

TEST(ProblemLine, DecodesTwoTermLines) {
  const Problem add = decode_two_term("00 05 02 00 05 01 00 05 03 00 00", 0);
  EXPECT_EQ(add.captions, (std::array<std::string, 6>{"0", "5", "2", "0", "5", "1"}));
  EXPECT_EQ(add.mon, (std::array<std::int16_t, 6>{0, 5, 2, 0, 5, 1}));
  EXPECT_EQ(add.written, (std::array<bool, 6>{false, true, true, false, true, true}));
  EXPECT_EQ(add.answer.seisu, 0);
  EXPECT_EQ(add.answer.bunbo, 5);
  EXPECT_EQ(add.answer.bunsi, 3);

  const Problem times = decode_two_term("00 03 02 00 00 04 02 03 02 00 00", 12);
  EXPECT_EQ(times.captions, (std::array<std::string, 6>{"0", "3", "2", "0", "0", "4"}));
  EXPECT_EQ(times.answer.seisu, 2);
  EXPECT_EQ(times.hojo1, 0);

  // Cancelling factors only for multiplication and division.
  EXPECT_EQ(decode_two_term("00 03 02 00 04 03 00 02 01 03 02", 14).hojo1, 3);
  EXPECT_EQ(decode_two_term("00 03 02 00 04 03 00 02 01 03 02", 14).hojo2, 2);
  EXPECT_EQ(decode_two_term("00 03 02 00 04 03 00 02 01 03 02", 3).hojo1, 0);
}

TEST(ProblemLine, FieldsReadTheirLeadingNumber) {
  const struct { const char* line; int field; double value; } cases[] = {
      {"07", 1, 7}, {" 7", 1, 7}, {"7 ", 1, 7}, {"", 1, 0}, {"00 05", 3, 0}, {"ab 05", 1, 0},
      {"00 05 02 00 05 01 00 05 03 00 12", 11, 12}, {"00 05 02 00 05 01 00 05 03 00 1", 11, 1},
      {"0005", 2, 5},  // separators are never read
  };
  for (const auto& c : cases) EXPECT_EQ(field_value(c.line, c.field), c.value) << c.line << " #" << c.field;
}

TEST(ProblemLine, DecodesThreeTermLinesCrosswise) {
  const Problem p = decode_problem("05 02 10 03 20 07 00 20 07 00 01", 20);
  EXPECT_EQ(p.captions, (std::array<std::string, 6>{"2", "5", "3", "10", "7", "20"}));
  EXPECT_EQ(p.mon, (std::array<std::int16_t, 6>{2, 5, 3, 10, 7, 20}));
  EXPECT_EQ(p.answer.bunbo, 20);
  EXPECT_EQ(p.answer.bunsi, 7);
  EXPECT_EQ(operator_sign(p.hojo1), "＋");
  EXPECT_EQ(operator_sign(p.hojo2), "－");
  EXPECT_EQ(operator_sign(9), "");
  const Problem empty = decode_three_term("");
  EXPECT_EQ(operator_sign(empty.hojo1), "＋");
}

bool one_cycle(const Order& order) {
  int at = 0, steps = 0;
  do {
    at = order[static_cast<std::size_t>(at)];
    ++steps;
  } while (at != 0 && steps <= bank_rows);
  return steps == bank_rows;
}

TEST(Shuffle, AlwaysOneCycleWithNoFixedRow) {
  // Extreme generators too: always 0, always just below 1, and out of range.
  std::vector<UnitRandom> generators{
      [] { return 0.0f; }, [] { return 0.99999994f; }, [] { return 1.0f; }, [] { return -3.0f; }};
  for (int seed = 0; seed < 200; ++seed) {
    auto state = std::make_shared<unsigned>(static_cast<unsigned>(seed) * 2654435761u + 1);
    generators.push_back([state] {
      *state = *state * 1664525u + 1013904223u;
      return static_cast<float>(*state >> 8) / 16777216.0f;
    });
  }
  for (const auto& g : generators) {
    const Order o = mazeru(g);
    std::set<int> rows(o.begin(), o.end());
    EXPECT_EQ(rows.size(), 20u);
    for (int k = 0; k < bank_rows; ++k) EXPECT_NE(o[static_cast<std::size_t>(k)], k);
    EXPECT_TRUE(one_cycle(o));
  }
}

TEST(Shuffle, ClockSeededDrillsDrawIndependently) {
  std::set<Order> seen;
  for (int i = 0; i < 20; ++i) seen.insert(mazeru(clock_seeded_random()));
  EXPECT_GT(seen.size(), 15u);
}

}  // namespace
}  // namespace bunsu
