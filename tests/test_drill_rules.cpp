// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bank/problem_line.h"
#include "rules/answer_entry.h"
#include "rules/drill_review.h"
#include "rules/drill_state.h"
#include "rules/judging.h"
#include "rules/three_term_hint.h"

namespace bunsu {
namespace {

TEST(Judging, WorkedExamples) {
  using enum Verdict;
  const struct {
    Answer correct;
    std::array<std::string, 3> written;
    Verdict verdict;
    const char* text;
    const char* title;
  } cases[] = {
      {{0, 3, 2}, {"", "3", "2"}, right, nullptr, nullptr},
      {{0, 3, 2}, {"", "6", "4"}, not_reduced, "分母の 6 と、分子の 4 は 2 で約分できるよ。", "約分していないよ"},
      {{1, 3, 2}, {"", "3", "5"}, improper, "仮分数は帯分数になおしてね。", "おしいよ"},
      {{2, 0, 0}, {"", "3", "6"}, whole_number, "整数になおせるよ", "もう少し"},
      {{1, 3, 2}, {"1", "6", "4"}, not_reduced, "分母の 6 と、分子の 4 は 2 で約分できるよ。", "約分していないよ"},
      {{1, 3, 2}, {"2", "3", "3"}, wrong, nullptr, nullptr},
      // Leading zeros read as the number; empty slots read 0.
      {{0, 5, 3}, {"0", "05", "003"}, right, nullptr, nullptr},
      {{2, 0, 0}, {"2", "", ""}, right, nullptr, nullptr},
      {{1, 4, 3}, {"", "", ""}, wrong, nullptr, nullptr},
      // n = d brings no message; an unreduced fraction with the wrong whole part neither.
      {{0, 3, 2}, {"", "4", "4"}, wrong, nullptr, nullptr},
      {{1, 3, 2}, {"", "9", "6"}, wrong, nullptr, nullptr},
      {{0, 4, 3}, {"", "12", "9"}, not_reduced, "分母の 12 と、分子の 9 は 3 で約分できるよ。", "約分していないよ"},
      // A file answer not in lowest terms can make the factor a fraction.
      {{0, 4, 2}, {"", "6", "3"}, not_reduced, "分母の 6 と、分子の 3 は 1.5 で約分できるよ。", "約分していないよ"},
      // A whole-number answer has no fraction to compare with: a fraction
      // written beside the right whole part is wrong, never "not reduced"
      // by an infinite or undefined factor.
      {{2, 0, 0}, {"2", "4", "2"}, wrong, nullptr, nullptr},
      {{2, 0, 0}, {"2", "3", "0"}, wrong, nullptr, nullptr},
      {{2, 0, 0}, {"2", "0", "0"}, right, nullptr, nullptr},
      {{3, 0, 0}, {"1", "4", "8"}, whole_number, "整数になおせるよ", "もう少し"},
      {{3, 0, 0}, {"", "4", "12"}, whole_number, "整数になおせるよ", "もう少し"},
      // An improper fraction of another value gets no word on its form: the
      // child would take it for right in value.
      {{3, 0, 0}, {"", "4", "9"}, wrong, nullptr, nullptr},
      {{0, 9, 8}, {"", "8", "9"}, wrong, nullptr, nullptr},
      {{2, 0, 0}, {"", "3", "9"}, wrong, nullptr, nullptr},
      {{1, 3, 2}, {"1", "3", "4"}, wrong, nullptr, nullptr},
      {{2, 5, 1}, {"1", "5", "6"}, improper, "仮分数は帯分数になおしてね。", "おしいよ"},
      // A numerator of 0 in the answer compares as nothing either.
      {{1, 5, 0}, {"1", "2", "0"}, wrong, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const Judgement j = saiten(c.written, c.correct);
    SCOPED_TRACE(c.written[0] + "," + c.written[1] + "," + c.written[2]);
    EXPECT_EQ(j.correct, c.verdict == right);
    EXPECT_EQ(j.verdict, c.verdict);
    ASSERT_EQ(j.advice.has_value(), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(j.advice->text, c.text);
      EXPECT_EQ(j.advice->title, c.title);
    }
  }
}

TEST(Judging, NumbersBeyondSixteenBitsAreWrongWithoutAdvice) {
  // 65542 would wrap to 6 and 65540 to 4, which would pass for "6 over 4".
  const struct { std::array<std::string, 3> written; } cases[] = {
      {{"", "65542", "65540"}}, {{"", "6", "65540"}}, {{"", "99999", "3"}},
      {{"", "32768", "2"}},     {{"1", "3", "999999999999999999999"}},
  };
  for (const auto& c : cases) {
    const Judgement j = saiten(c.written, {0, 3, 2});
    EXPECT_FALSE(j.correct) << c.written[1] << "/" << c.written[2];
    EXPECT_FALSE(j.advice.has_value()) << c.written[1] << "/" << c.written[2];
  }
  // A huge whole part is just not equal.
  EXPECT_FALSE(saiten({"99999999999999999999", "3", "2"}, {0, 3, 2}).correct);
}

// One way of writing a right answer for the review, the record and the
// class: a whole part of 0 only where there is no fraction.
TEST(AnswerWords, TheRightAnswerAsEveryListWritesIt) {
  const struct {
    Mixed answer;
    const char* words;
  } cases[] = {{{2, 5, 3}, "2 3/5"}, {{0, 5, 3}, "3/5"}, {{4, 0, 0}, "4"}, {{0, 0, 0}, "0"}, {{12, 17, 16}, "12 16/17"}};
  for (const auto& c : cases) EXPECT_EQ(answer_words(c.answer), c.words);
  // What was written keeps its empty slots in sight.
  EXPECT_EQ(mixed_words("1", "", "2"), "1 2/□");
  EXPECT_EQ(mixed_words("0", "4", "3"), "3/4");
}

TEST(AnswerEntry, DigitsClearNextSlotAndBlink) {
  AnswerEntry e;
  e.digit(1);
  e.digit(2);
  EXPECT_EQ(e.slot(0), "12");
  e.clear_active();
  EXPECT_EQ(e.slot(0), "");

  // The first blink paints the resting colour, then the two alternate.
  e.blink();
  EXPECT_EQ(e.colour(0), SlotColour::resting);
  e.blink();
  EXPECT_EQ(e.colour(0), SlotColour::highlight);

  // Three steps come back to the whole part; the slots left stay highlighted.
  e.next_slot();
  e.next_slot();
  e.next_slot();
  EXPECT_EQ(e.kotaeno(), 0);
  EXPECT_EQ(e.colour(0), SlotColour::highlight);
  EXPECT_EQ(e.colour(1), SlotColour::highlight);
  EXPECT_EQ(e.colour(2), SlotColour::highlight);

  // Choosing a slot changes no colour; reset makes everything rest.
  e.choose(2);
  EXPECT_EQ(e.kotaeno(), 2);
  e.digit(7);
  EXPECT_EQ(e.slot(2), "7");
  e.reset();
  EXPECT_EQ(e.kotaeno(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.slot(i), "");
    EXPECT_EQ(e.colour(i), SlotColour::resting);
  }
  e.choose(3);  // out of range: ignored
  EXPECT_EQ(e.kotaeno(), 0);
}

TEST(AnswerEntry, TakesAtMostFourDigitsASlot) {
  AnswerEntry e;
  for (int i = 0; i < 50; ++i) e.digit(9);
  EXPECT_EQ(e.slot(0), "9999");
  e.next_slot();
  e.digit(0);
  e.digit(5);
  EXPECT_EQ(e.slot(1), "05");
}

TEST(DrillState, TenPositionsThenTheScore) {
  DrillState s;
  EXPECT_FALSE(s.allows(Command::first_hint));
  s.begin();
  EXPECT_EQ(s.caption(), "第1問");
  for (int k = 0; k < 10; ++k) {
    ASSERT_TRUE(s.press_check());
    EXPECT_FALSE(s.press_check());  // locked until the next problem
    EXPECT_FALSE(s.allows(Command::first_hint));
    EXPECT_EQ(s.award_point(), k);
    EXPECT_EQ(s.advance(), k < 9 ? DrillState::Next::problem : DrillState::Next::score);
  }
  EXPECT_EQ(s.tokuten(), 10);
  EXPECT_EQ(s.caption(), "第10問");
}

TEST(DrillState, OnceMoreRedoesThePreviousPositionWithoutAPoint) {
  DrillState s;
  s.begin();
  EXPECT_EQ(s.once_more(), DrillState::OnceMore::same_problem);
  EXPECT_EQ(s.caption(), "第1問");
  for (int k = 0; k < 4; ++k) {
    s.press_check();
    s.award_point();
    s.advance();
  }
  EXPECT_EQ(s.caption(), "第5問");
  EXPECT_EQ(s.once_more(), DrillState::OnceMore::previous_problem);
  EXPECT_EQ(s.caption(), "なおし");
  EXPECT_EQ(s.mondaino(), 3);
  EXPECT_EQ(s.once_more(), DrillState::OnceMore::ignored);
  s.press_check();
  EXPECT_EQ(s.award_point(), std::nullopt);
  s.advance();
  EXPECT_EQ(s.caption(), "第5問");
  EXPECT_EQ(s.tokuten(), 4);
  EXPECT_EQ(s.award_point(), 4);
}

TEST(DrillState, OnceMoreIsRefusedDuringThePause) {
  DrillState s;
  s.begin();
  s.press_check();
  s.award_point();
  s.advance();
  s.press_check();
  EXPECT_EQ(s.award_point(), 1);
  EXPECT_EQ(s.once_more(), DrillState::OnceMore::ignored);
  EXPECT_EQ(s.award_point(), std::nullopt);  // a position pays once
  EXPECT_EQ(s.tokuten(), 2);
}

TEST(DrillState, WhatAChildMayAskForAtEachStep) {
  using enum Command;
  const auto allowed = [](const DrillState& s) {
    std::string out;
    for (Command c : {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples})
      out += s.allows(c) ? 'Y' : '.';
    return out;
  };
  DrillState s;
  // Over the start banner the number tools open, with empty boxes; the tool
  // bar waits for the first problem.
  EXPECT_EQ(allowed(s), ".....YY");
  s.begin();
  EXPECT_EQ(allowed(s), "YYYYYYY");
  // Judged: during the pause the child may only leave.
  ASSERT_TRUE(s.press_check());
  EXPECT_EQ(allowed(s), "...YY..");
  s.advance();
  EXPECT_EQ(allowed(s), "YYYYYYY");
  // Brought back by once more: everything but a second once more.
  ASSERT_EQ(s.once_more(), DrillState::OnceMore::previous_problem);
  EXPECT_EQ(allowed(s), "YY.YYYY");
  // Judging the redo pauses like any judgement, and the next one is open again.
  ASSERT_TRUE(s.press_check());
  EXPECT_EQ(allowed(s), "...YY..");
  s.advance();
  EXPECT_EQ(allowed(s), "YYYYYYY");
  // The window has gone.
  s.close();
  EXPECT_EQ(allowed(s), ".......");
}

TEST(ThreeTermHint, OnlyATimesSignKeepsAFractionUpright) {
  const struct {
    const char* line;  // denominator, numerator of each fraction; the two codes at the end
    std::array<std::string, 3> top, bottom;
  } cases[] = {
      {"02 01 04 03 06 05 00 00 00 02 03", {"1", "3", "6"}, {"2", "4", "5"}},  // 1/2 x 3/4 / 5/6
      {"03 02 05 04 07 06 00 00 00 03 02", {"2", "5", "6"}, {"3", "4", "7"}},  // 2/3 / 4/5 x 6/7
      {"03 02 05 04 07 06 00 00 00 02 02", {"2", "4", "6"}, {"3", "5", "7"}},  // all upright
      {"03 02 05 04 07 06 00 00 00 09 00", {"2", "5", "7"}, {"3", "4", "6"}},  // not x: upside down
  };
  for (const auto& c : cases) {
    const auto h = kakeru_hinto(decode_three_term(c.line));
    EXPECT_EQ((std::array<std::string, 3>{h[1], h[3], h[5]}), c.top) << c.line;
    EXPECT_EQ((std::array<std::string, 3>{h[0], h[2], h[4]}), c.bottom) << c.line;
  }
}

}  // namespace
}  // namespace bunsu
