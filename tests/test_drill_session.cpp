// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bank/problem_file.h"
#include "bank/shuffle.h"
#include "rules/drill_session.h"
#include "rules/mistake_patterns.h"

namespace bunsu {
namespace {

// Row k: (k+1)/d + 1/d = (k+2)/d with d = 21 + k, so each row tells itself apart.
ReadResult two_term_file() {
  std::string bytes;
  for (int k = 0; k < 20; ++k) {
    char line[64];
    const int d = 21 + k;
    std::snprintf(line, sizeof line, "00 %02d %02d 00 %02d 01 00 %02d %02d 00 00\r\n", d, k + 1, d, d, k + 2);
    bytes += line;
  }
  return read_problem_bytes(bytes);
}

// A generator that gives the values of a script, then 0.
UnitRandom scripted(std::vector<float> values) {
  auto at = std::make_shared<std::size_t>(0);
  return [values, at] { return *at < values.size() ? values[(*at)++] : 0.0f; };
}

const char* name_of(Verdict v) {
  switch (v) {
    case Verdict::right: return "right";
    case Verdict::not_reduced: return "not_reduced";
    case Verdict::improper: return "improper";
    case Verdict::whole_number: return "whole_number";
    case Verdict::wrong: return "wrong";
  }
  return "?";
}

const char* name_of(DrillEnd how) {
  switch (how) {
    case DrillEnd::finished: return "finished";
    case DrillEnd::back_to_menu: return "back_to_menu";
    case DrillEnd::ended: return "ended";
    case DrillEnd::closed: return "closed";
  }
  return "?";
}

// Writes each event down as one line.
struct Log : DrillObserver {
  std::vector<std::string> events;
  std::vector<JudgedAnswer> judged;
  void drill_started(int syurui) override { events.push_back("started " + std::to_string(syurui)); }
  void problem_shown(int position, bool redo) override {
    events.push_back("shown " + std::to_string(position) + (redo ? " redo" : ""));
  }
  void help_opened(Command command) override { events.push_back("help " + std::to_string(static_cast<int>(command))); }
  void answer_judged(const JudgedAnswer& a) override {
    judged.push_back(a);
    events.push_back("judged " + std::to_string(a.position) + (a.redo ? " redo " : " ") + name_of(a.verdict) + " " +
                     std::to_string(a.tokuten));
  }
  void drill_ended(DrillEnd how, int score) override {
    events.push_back(std::string("ended ") + name_of(how) + " " + std::to_string(score));
  }
};

DrillSession make_session(Log& log, const UnitRandom& random = scripted({})) {
  auto made = DrillSession::make(0, two_term_file(), "mon1", "", random, &log);
  EXPECT_TRUE(std::holds_alternative<DrillSession>(made));
  return std::get<DrillSession>(std::move(made));
}

std::array<std::string, 3> written(const Answer& a) {
  return {a.seisu ? std::to_string(a.seisu) : "", std::to_string(a.bunbo), std::to_string(a.bunsi)};
}

TEST(DrillSession, TheOrderIsTheCycleOfRFloorTimesI) {
  // 0.5 first: row 19 swaps with floor(0.5 x 19) = 9; then 0: each row i
  // swaps with row 0, which walks every row one place down.
  Log log;
  DrillSession s = make_session(log, scripted({0.5f}));
  const Order expected{1, 2, 3, 4, 5, 6, 7, 8, 19, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 9};
  EXPECT_EQ(s.junban(), expected);
  EXPECT_EQ(mazeru([] { return 0.0f; }), (Order{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0}));
  EXPECT_EQ(mazeru([] { return 0.9999999f; }),
            (Order{19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  // The problems follow the order: position k shows row junban[k].
  EXPECT_EQ(s.begin().answer.bunbo, 22);
  EXPECT_EQ(s.problem().captions[1], "22");
}

TEST(DrillSession, ADrillToldStepByStep) {
  Log log;
  DrillSession s = make_session(log);
  EXPECT_TRUE(log.events.empty());  // nothing happens before the first problem
  s.begin();

  // 1: right.
  EXPECT_EQ(s.check(written(s.problem().answer)).mark, 0);
  const Problem* second = s.advance().next;
  EXPECT_EQ(second, &s.problem());
  // 2: not reduced, with its advice.
  const Answer a2 = s.problem().answer;
  const DrillSession::Checked twice = s.check({"", std::to_string(2 * a2.bunbo), std::to_string(2 * a2.bunsi)});
  EXPECT_FALSE(twice.judgement.correct);
  ASSERT_TRUE(twice.judgement.advice);
  EXPECT_EQ(twice.judgement.advice->title, "約分していないよ");
  // The pause: a second press is locked, a hint refused and not told.
  EXPECT_TRUE(s.check(written(a2)).locked);
  EXPECT_FALSE(s.open_help(Command::first_hint));
  s.advance();
  // 3 and 4: an improper fraction and a whole number of another value:
  // plainly wrong, no word on their form.
  s.check({"", "3", "5"});
  s.advance();
  s.check({"", "3", "6"});
  s.advance();
  // 5: a hint, a tool, then wrong; once more brings 5 back, right but no point.
  EXPECT_TRUE(s.open_help(Command::first_hint));
  EXPECT_TRUE(s.open_help(Command::divisors));
  s.check({"9", "", ""});
  s.advance();
  ASSERT_EQ(s.once_more(), DrillState::OnceMore::previous_problem);
  EXPECT_EQ(s.once_more(), std::nullopt);  // once during a redo
  EXPECT_EQ(s.check(written(s.problem().answer)).mark, std::nullopt);
  s.advance();
  // 6 to 10: right.
  for (int k = 6; k <= 10; ++k) {
    s.check(written(s.problem().answer));
    const DrillSession::Advanced on = s.advance();
    EXPECT_EQ(on.next == nullptr, k == 10);
  }
  s.close();  // the hand-over closes the window: no second end

  const std::vector<std::string> expected{
      "started 0",
      "shown 1",
      "judged 1 right 1",
      "shown 2",
      "judged 2 not_reduced 1",
      "shown 3",
      "judged 3 wrong 1",
      "shown 4",
      "judged 4 wrong 1",
      "shown 5",
      "help 0",
      "help 5",
      "judged 5 wrong 1",
      "shown 6",
      "shown 5 redo",
      "judged 5 redo right 1",
      "shown 6",
      "judged 6 right 2",
      "shown 7",
      "judged 7 right 3",
      "shown 8",
      "judged 8 right 4",
      "shown 9",
      "judged 9 right 5",
      "shown 10",
      "judged 10 right 6",
      "ended finished 60",
  };
  EXPECT_EQ(log.events, expected);

  // A judged answer carries the problem as the file wrote it and as entered.
  ASSERT_EQ(log.judged.size(), 11u);
  const JudgedAnswer& two = log.judged[1];
  EXPECT_EQ(two.line, "00 23 03 00 23 01 00 23 04 00 00");
  EXPECT_EQ(two.problem.answer, (Answer{0, 23, 4}));
  EXPECT_EQ(two.written, (std::array<std::string, 3>{"", "46", "8"}));

  // The four wrong answers, for the review after the drill: 5 wrong, then
  // right on once more, is listed once.
  ASSERT_EQ(s.review().size(), 4u);
  EXPECT_EQ(s.review()[0].problem, "3/23 ＋ 1/23");
  EXPECT_EQ(s.review()[0].written, "8/46");
  EXPECT_EQ(s.review()[0].answer, "4/23");
  EXPECT_EQ(s.review()[0].advice, pattern_of(Mistake::not_reduced).child_line);
  EXPECT_EQ(s.review()[3].written, "9");
}

TEST(DrillSession, OtherEndsAreToldOnceWithTheScoreSoFar) {
  const struct {
    DrillEnd how;
    const char* told;
  } cases[] = {
      {DrillEnd::back_to_menu, "ended back_to_menu 10"},
      {DrillEnd::ended, "ended ended 10"},
      {DrillEnd::closed, "ended closed 10"},
  };
  for (const auto& c : cases) {
    Log log;
    DrillSession s = make_session(log);
    s.begin();
    s.check(written(s.problem().answer));
    if (c.how == DrillEnd::closed)
      s.close();
    else
      s.end(c.how);
    s.close();
    s.end(DrillEnd::ended);
    EXPECT_EQ(log.events.back(), c.told);
    EXPECT_EQ(std::count_if(log.events.begin(), log.events.end(),
                            [](const std::string& e) { return e.starts_with("ended"); }),
              1);
    EXPECT_FALSE(s.state().allows(Command::end));  // closed: nothing runs
  }
}

TEST(DrillSession, OnceMoreOnTheFirstProblemShowsItAgainAsItself) {
  Log log;
  DrillSession s = make_session(log);
  s.begin();
  EXPECT_EQ(s.once_more(), DrillState::OnceMore::same_problem);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started 0", "shown 1", "shown 1"}));
}

TEST(DrillSession, AFileThatGivesNoDrillGivesTheMessageWhy) {
  Log log;
  ReadResult missing;
  missing.error = ReadError::missing;
  ReadResult blank_line = two_term_file();
  blank_line.problems.lines[4].clear();
  const struct {
    int syurui;
    ReadResult read;
    std::string message;
  } cases[] = {
      {0, missing, "問題のファイル「mon1」（フォルダ「/x」）が見つかりません。\nはじめの画面にもどります。"},
      {0, blank_line, "問題のファイル「mon1」（フォルダ「/x」）の5行目がまちがっています。"},
      {22, two_term_file(), "問題のファイル「mon1」（フォルダ「/x」）が見つかりません。"},
  };
  for (const auto& c : cases) {
    auto made = DrillSession::make(c.syurui, c.read, "mon1", "/x", scripted({}), &log);
    ASSERT_TRUE(std::holds_alternative<DrillSession::Refusal>(made)) << c.message;
    EXPECT_TRUE(std::get<DrillSession::Refusal>(made).message.starts_with(c.message))
        << std::get<DrillSession::Refusal>(made).message;
  }
  EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace bunsu
