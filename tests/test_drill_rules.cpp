#include <gtest/gtest.h>

#include "rules/answer_entry.h"
#include "rules/drill_state.h"
#include "rules/judging.h"
#include "rules/three_term_hint.h"

namespace bunsu {
namespace {

TEST(Judging, WorkedExamples) {
  const struct {
    Answer correct;
    std::array<std::string, 3> written;
    bool ok;
    const char* text;
    const char* title;
  } cases[] = {
      {{0, 3, 2}, {"", "3", "2"}, true, nullptr, nullptr},
      {{0, 3, 2}, {"", "6", "4"}, false, "分母の 6 と、分子の 4 は 2 で約分できるよ。", "約分していないよ"},
      {{1, 3, 2}, {"", "3", "5"}, false, "仮分数は帯分数になおしてね。", "おしいよ"},
      {{2, 0, 0}, {"", "3", "6"}, false, "整数になおせるよ", "もう少し"},
      {{1, 3, 2}, {"1", "6", "4"}, false, "分母の 6 と、分子の 4 は 2 で約分できるよ。", "約分していないよ"},
      {{1, 3, 2}, {"2", "3", "3"}, false, nullptr, nullptr},
      // Leading zeros read as the number; empty slots read 0.
      {{0, 5, 3}, {"0", "05", "003"}, true, nullptr, nullptr},
      {{2, 0, 0}, {"2", "", ""}, true, nullptr, nullptr},
      {{1, 4, 3}, {"", "", ""}, false, nullptr, nullptr},
      // n = d brings no message; an unreduced fraction with the wrong whole part neither.
      {{0, 3, 2}, {"", "4", "4"}, false, nullptr, nullptr},
      {{1, 3, 2}, {"", "9", "6"}, false, nullptr, nullptr},
      {{0, 4, 3}, {"", "12", "9"}, false, "分母の 12 と、分子の 9 は 3 で約分できるよ。", "約分していないよ"},
      // A file answer not in lowest terms can make the factor a fraction.
      {{0, 4, 2}, {"", "6", "3"}, false, "分母の 6 と、分子の 3 は 1.5 で約分できるよ。", "約分していないよ"},
  };
  for (const auto& c : cases) {
    const Judgement j = saiten(c.written, c.correct);
    SCOPED_TRACE(c.written[0] + "," + c.written[1] + "," + c.written[2]);
    EXPECT_EQ(j.correct, c.ok);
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

TEST(DrillState, EachPhaseAllowsItsCommands) {
  using enum Command;
  // A drill driven into each phase, and what it allows there.
  const auto in_phase = [](Phase phase) {
    DrillState s;
    if (phase == Phase::banner) return s;
    s.begin();
    if (phase == Phase::pausing) s.press_check();
    if (phase == Phase::redo) {
      s.press_check();
      s.advance();
      s.once_more();
    }
    if (phase == Phase::closed) s.close();
    return s;
  };
  const struct {
    Phase phase;
    std::array<Command, command_count> commands;
    std::array<bool, command_count> allowed;
  } cases[] = {
      {Phase::banner, {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples},
       {false, false, false, false, false, true, true}},
      {Phase::open, {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples},
       {true, true, true, true, true, true, true}},
      {Phase::pausing, {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples},
       {false, false, false, true, true, false, false}},
      {Phase::redo, {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples},
       {true, true, false, true, true, true, true}},
      {Phase::closed, {first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples},
       {false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    const DrillState s = in_phase(c.phase);
    ASSERT_EQ(s.phase(), c.phase);
    for (std::size_t k = 0; k < c.commands.size(); ++k)
      EXPECT_EQ(s.allows(c.commands[k]), c.allowed[k]) << static_cast<int>(c.phase) << " " << k;
  }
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
