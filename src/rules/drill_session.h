// SPDX-License-Identifier: GPL-3.0-or-later
// One drill from its first problem to its end: the shuffled order, the ten
// problems decoded once, the state with its points, and what each command
// does. The window shows what a command returns; whoever listens (the
// learning record) hears of every step through the observer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/shuffle.h"
#include "base/random.h"
#include "rules/drill_events.h"
#include "rules/drill_state.h"
#include "rules/judging.h"
#include "rules/mistake_patterns.h"

namespace bunsu {

class DrillSession {
 public:
  // Why a file gives no drill, in the words the child is shown.
  struct Refusal {
    std::string message;
  };

  // A drill of type `syurui` over a file as read (`folder` is named in the
  // message when the file cannot be used), in an order drawn from `random`.
  // `observer` may be null; it must outlive the session.
  static std::variant<DrillSession, Refusal> make(int syurui, const ReadResult& read, const std::string& file,
                                                  const std::string& folder, const UnitRandom& random,
                                                  DrillObserver* observer);

  const Exercise& exercise() const { return exercise_; }
  const DrillState& state() const { return state_; }
  const Order& junban() const { return junban_; }
  // The problem on screen (the first one before begin).
  const Problem& problem() const { return problems_[static_cast<std::size_t>(state_.mondaino())]; }
  std::int16_t tokuten() const { return state_.tokuten(); }
  // The answers judged wrong so far, in the order they were given.
  const std::vector<ReviewLine>& review() const { return review_; }
  int score() const { return state_.tokuten() * 10; }

  // The drill practises `mistake`: its listener is told so when it begins.
  void mark_practice(Mistake mistake) { practice_ = mistake; }
  const std::optional<Mistake>& practice() const { return practice_; }

  // The first problem goes on screen.
  const Problem& begin();

  // "たしかめる" with the slots as written.
  struct Checked {
    bool locked = false;  // a judgement is still pausing: the beep, nothing judged
    Judgement judgement;
    std::optional<int> mark;  // the point mark earned, if any
  };
  Checked check(const std::array<std::string, 3>& written);

  // The pause after a judgement is over: the next problem, or the end.
  struct Advanced {
    const Problem* next = nullptr;  // null: all ten judged, the score follows
  };
  Advanced advance();

  // Once more: the problem to show again, or nothing when it is refused.
  std::optional<DrillState::OnceMore> once_more();

  // A hint or number tool may open now; the listener hears that it did.
  bool open_help(Command command);

  // The drill ends some other way than by its tenth judgement. Only the
  // first end is told.
  void end(DrillEnd how);
  bool ended() const { return ended_; }
  // The window has gone: nothing runs any more, and a drill not ended yet
  // ends as closed.
  void close();

 private:
  DrillSession(int syurui, const Exercise& exercise, DrillObserver* observer)
      : syurui_(syurui), exercise_(exercise), observer_(observer) {}
  void shown();

  int syurui_;
  Exercise exercise_;
  DrillObserver* observer_;
  DrillState state_;
  Order junban_{};
  std::array<std::string, drill_length> lines_{};
  std::array<Problem, drill_length> problems_{};
  std::vector<ReviewLine> review_;
  std::optional<Mistake> practice_;
  bool ended_ = false;
};

}  // namespace bunsu
