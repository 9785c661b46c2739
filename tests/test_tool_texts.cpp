// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "rules/tool_texts.h"

namespace bunsu {
namespace {

// Compares the text functions from rules/tool_texts.h with literal expected strings, no window
// involved. Tables of typed inputs run through each function in a loop, and the input is streamed
// into the failure message so that a broken row can be told apart. The comparison is exact, so
// blanks, commas and full-width characters in the expected lines count. Some lines show the number
// as it was read and others repeat the typed text, and the rows with inputs such as 012 or
// full-width digits pin down which is which.
struct OneBox {
  const char* text;
  const char* line;
};

// Each box gets its own line, so every case is tried in both boxes with a
// plain partner in the other.
TEST(DivisorLines, ListTheDivisorsOfWhatEachBoxReadsAs) {
  // These lines show the number as read, not as typed: 012 becomes 12 and 1e3 becomes 1000. A half
  // goes to the even neighbour, so 2.5 is worked on as 2 and 3.5 as 4. The blank in front is the
  // place of the sign, which a minus takes over, as in the row for -5.
  const OneBox cases[] = {
      {"12", " 12の約数は , 1, 2, 3, 4, 6, 12"},
      {"18", " 18の約数は , 1, 2, 3, 6, 9, 18"},
      {"1", " 1の約数は , 1"},
      {"7", " 7の約数は , 1, 7"},
      {"012", " 12の約数は , 1, 2, 3, 4, 6, 12"},
      {" 7", " 7の約数は , 1, 7"},
      {"999", " 999の約数は , 1, 3, 9, 27, 37, 111, 333, 999"},
      {"840",
       " 840の約数は , 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 15, 20, 21, 24, 28, 30, 35, 40, 42, 56, 60, 70, 84, "
       "105, 120, 140, 168, 210, 280, 420, 840"},
      {"1e3", " 1000の約数は , 1, 2, 4, 5, 8, 10, 20, 25, 40, 50, 100, 125, 200, 250, 500, 1000"},
      {"2.5", " 2の約数は , 1, 2"},
      {"3.5", " 4の約数は , 1, 2, 4"},
      // Nothing to list at 0 or below; the trailing blank stays.
      {"0", " 0の約数は "},
      {"", " 0の約数は "},
      {"abc", " 0の約数は "},
      {".4", " 0の約数は "},
      {"-5", "-5の約数は "},
      {"-12", "-12の約数は "},
      // An input method in full-width mode.
      {"１２", " 12の約数は , 1, 2, 3, 4, 6, 12"},
      {"\u3000８", " 8の約数は , 1, 2, 4, 8"},
      {"－５", "-5の約数は "},
  };
  for (const OneBox& c : cases) {
    EXPECT_EQ(yakusu_hyoji(c.text, "1").first, c.line) << '"' << c.text << '"';
    EXPECT_EQ(yakusu_hyoji("1", c.text).second, c.line) << '"' << c.text << '"';
  }
}

TEST(DivisorLines, TheTwoExamplePairs) {
  // Comparing the whole DivisorLines value checks that both lines come out of one call, each in
  // its own place.
  EXPECT_EQ(yakusu_hyoji("12", "18"), (DivisorLines{" 12の約数は , 1, 2, 3, 4, 6, 12", " 18の約数は , 1, 2, 3, 6, 9, 18"}));
  EXPECT_EQ(yakusu_hyoji("7", "0"), (DivisorLines{" 7の約数は , 1, 7", " 0の約数は "}));
  EXPECT_EQ(yakusu_hyoji("1", "1"), (DivisorLines{" 1の約数は , 1", " 1の約数は , 1"}));
}

struct TwoBoxes {
  const char* first;
  const char* second;
  const char* line;
};

TEST(CommonDivisorLine, RepeatsTheBoxesAndListsWhatDividesBoth) {
  // The label keeps the typed text while the list uses the number read from it: 2.5 and 3.5 are
  // worked on as 2 and 4, which gives 1,2. The order of the boxes matters with zero. 7 and 0 list
  // the divisors of 7, since each of them divides 0, but 0 and 12 list nothing.
  const TwoBoxes cases[] = {
      {"12", "18", "12と18の公約数は,1,2,3,6"},
      {"7", "0", "7と0の公約数は,1,7"},
      {"1", "1", "1と1の公約数は,1"},
      {"012", "18", "012と18の公約数は,1,2,3,6"},
      {"999", "333", "999と333の公約数は,1,3,9,37,111,333"},
      {"1e3", "840", "1e3と840の公約数は,1,2,4,5,8,10,20,40"},
      {"840", "840",
       "840と840の公約数は,1,2,3,4,5,6,7,8,10,12,14,15,20,21,24,28,30,35,40,42,56,60,70,84,105,120,140,168,210,"
       "280,420,840"},
      {"2.5", "3.5", "2.5と3.5の公約数は,1,2"},
      {"12", "-8", "12と-8の公約数は,1,2,4"},
      {"7", "abc", "7とabcの公約数は,1,7"},
      // A first number below 1 has nothing to count up to.
      {"0", "12", "0と12の公約数は"},
      {"-6", "12", "-6と12の公約数は"},
      {"", "", "との公約数は"},
      {"１２", "１８", "１２と１８の公約数は,1,2,3,6"},
  };
  for (const TwoBoxes& c : cases)
    EXPECT_EQ(koyakusu_hyoji(c.first, c.second), c.line) << '"' << c.first << "\" \"" << c.second << '"';
}

TEST(MultipleLines, ListTenMultiplesAfterTheBoxAsTyped) {
  // The label is the typed text, and positive multiples have no sign blank here, unlike in the
  // divisor lines. The products come from the number as read, so 2.5 steps by 2, and an empty box
  // counts as 0 and still gives ten entries.
  const OneBox cases[] = {
      {"4", "4の倍数は,4,8,12,16,20,24,28,32,36,40"},
      {"6", "6の倍数は,6,12,18,24,30,36,42,48,54,60"},
      {"7", "7の倍数は,7,14,21,28,35,42,49,56,63,70"},
      {"99", "99の倍数は,99,198,297,396,495,594,693,792,891,990"},
      {"98", "98の倍数は,98,196,294,392,490,588,686,784,882,980"},
      {"07", "07の倍数は,7,14,21,28,35,42,49,56,63,70"},
      {"", "の倍数は,0,0,0,0,0,0,0,0,0,0"},
      {"0", "0の倍数は,0,0,0,0,0,0,0,0,0,0"},
      {"-4", "-4の倍数は,-4,-8,-12,-16,-20,-24,-28,-32,-36,-40"},
      {"2.5", "2.5の倍数は,2,4,6,8,10,12,14,16,18,20"},
      {"１２", "１２の倍数は,12,24,36,48,60,72,84,96,108,120"},
      {"－４", "－４の倍数は,-4,-8,-12,-16,-20,-24,-28,-32,-36,-40"},
      // Longer than the window's boxes allow: the products stay exact.
      {"5000", "5000の倍数は,5000,10000,15000,20000,25000,30000,35000,40000,45000,50000"},
  };
  for (const OneBox& c : cases) {
    EXPECT_EQ(baisu_hyoji(c.text, "1").first, c.line) << '"' << c.text << '"';
    EXPECT_EQ(baisu_hyoji("1", c.text).second, c.line) << '"' << c.text << '"';
  }
}

TEST(LeastCommonMultipleLine, SearchesTheFirstHundredMultiples) {
  // The result is a multiple that both numbers reach, sign included: -4 and -6 meet at -12, while
  // -4 and 6 share none and the line ends in 0. That 0 therefore stands both for "not found" and
  // for a pair with a zero in it.
  const TwoBoxes cases[] = {
      {"4", "6", "4と6の最小公倍数は、12"},
      {"7", "7", "7と7の最小公倍数は、7"},
      {"99", "98", "99と98の最小公倍数は、9702"},
      {"1", "99", "1と99の最小公倍数は、99"},
      {"07", "3", "07と3の最小公倍数は、21"},
      {"5", "", "5との最小公倍数は、0"},
      {"0", "5", "0と5の最小公倍数は、0"},
      {"-4", "-6", "-4と-6の最小公倍数は、-12"},
      {"-4", "6", "-4と6の最小公倍数は、0"},
      {"4", "-6", "4と-6の最小公倍数は、0"},
      // 100 x 99 is within the search; 101 x 100 needs a 101st multiple.
      {"100", "99", "100と99の最小公倍数は、9900"},
      {"101", "100", "101と100の最小公倍数は、0"},
      {"４", "６", "４と６の最小公倍数は、12"},
  };
  for (const TwoBoxes& c : cases)
    EXPECT_EQ(baisu_hyoji(c.first, c.second).least, c.line) << '"' << c.first << "\" \"" << c.second << '"';
}

TEST(MultipleLines, FourAndSixInFull) {
  // The braces follow the member order: first line, second line, then the common multiple.
  EXPECT_EQ(baisu_hyoji("4", "6"), (MultipleLines{"4の倍数は,4,8,12,16,20,24,28,32,36,40",
                                                 "6の倍数は,6,12,18,24,30,36,42,48,54,60", "4と6の最小公倍数は、12"}));
}

TEST(DenominatorMultiples, NineteenMultiplesAllWithTheirSignSpace) {
  // Unlike baisu_hyoji, the label here is the number as read: an empty text becomes 0, and the
  // blank in " 3" is the sign place, not the typed one. The last entry is 19 times the number, so
  // 99 ends at 1881.
  const OneBox cases[] = {
      {"2", " 2の倍数は, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38"},
      {" 3", " 3の倍数は, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57"},
      {"99",
       " 99の倍数は, 99, 198, 297, 396, 495, 594, 693, 792, 891, 990, 1089, 1188, 1287, 1386, 1485, 1584, 1683, "
       "1782, 1881"},
      {"", " 0の倍数は, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
      {"-2", "-2の倍数は,-2,-4,-6,-8,-10,-12,-14,-16,-18,-20,-22,-24,-26,-28,-30,-32,-34,-36,-38"},
  };
  for (const OneBox& c : cases) {
    // The same text goes into the three places, so each line must match the one expected string.
    // Mixed-up places would go unnoticed here; the next test uses different numbers for that.
    const auto lines = baisu3_hyoji({c.text, c.text, c.text});
    for (const std::string& line : lines) EXPECT_EQ(line, c.line) << '"' << c.text << '"';
  }
}

TEST(DenominatorMultiples, TwelveEightAndSixEachInItsOwnLine) {
  // Three different numbers show a swapped line at once: they end at 228, 152 and 114.
  const auto lines = baisu3_hyoji({"12", "8", "6"});
  EXPECT_EQ(lines[0],
            " 12の倍数は, 12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 132, 144, 156, 168, 180, 192, 204, 216, 228");
  EXPECT_EQ(lines[1], " 8の倍数は, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 152");
  EXPECT_EQ(lines[2], " 6の倍数は, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102, 108, 114");
}

// A value past the 16-bit range is named, as typed, instead of worked on;
// the other number of the pair is still worked on where it can be.
TEST(TooBigNumbers, AreNamedInsteadOfWorkedOn) {
  EXPECT_EQ(yakusu_hyoji("9e9", "12"),
            (DivisorLines{"9e9は大きすぎてしらべられないよ", " 12の約数は , 1, 2, 3, 4, 6, 12"}));
  EXPECT_EQ(yakusu_hyoji("1", "4e4").second, "4e4は大きすぎてしらべられないよ");
  // 32767 is the last number that is worked on.
  EXPECT_EQ(yakusu_hyoji("32767", "32768"),
            (DivisorLines{" 32767の約数は , 1, 7, 31, 151, 217, 1057, 4681, 32767",
                          "32768は大きすぎてしらべられないよ"}));
  // The limit holds on the negative side too, and 1e999, which is beyond what a double can hold,
  // gets the same message as any other number that is too big.
  EXPECT_EQ(yakusu_hyoji("-4e4", "1e999").first, "-4e4は大きすぎてしらべられないよ");
  EXPECT_EQ(yakusu_hyoji("-4e4", "1e999").second, "1e999は大きすぎてしらべられないよ");

  // A common line needs both numbers, so one that is too big replaces the whole line. When both
  // are, they are named together, joined by と.
  EXPECT_EQ(koyakusu_hyoji("9e9", "12"), "9e9は大きすぎてしらべられないよ");
  EXPECT_EQ(koyakusu_hyoji("12", "1e9"), "1e9は大きすぎてしらべられないよ");
  EXPECT_EQ(koyakusu_hyoji("9e9", "1e9"), "9e9と1e9は大きすぎてしらべられないよ");

  // The second list survives, but the common multiple depends on both numbers and so carries the
  // message for 9e9.
  EXPECT_EQ(baisu_hyoji("9e9", "4"),
            (MultipleLines{"9e9は大きすぎてしらべられないよ", "4の倍数は,4,8,12,16,20,24,28,32,36,40",
                           "9e9は大きすぎてしらべられないよ"}));
  EXPECT_EQ(baisu_hyoji("4e4", "1e9").least, "4e4と1e9は大きすぎてしらべられないよ");

  // The three lines are independent: the 2 in the middle is still listed between two refused
  // numbers.
  const auto lines = baisu3_hyoji({"1e9", "2", "99999"});
  EXPECT_EQ(lines[0], "1e9は大きすぎてしらべられないよ");
  EXPECT_EQ(lines[1], " 2の倍数は, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38");
  EXPECT_EQ(lines[2], "99999は大きすぎてしらべられないよ");
}

}  // namespace
}  // namespace bunsu
