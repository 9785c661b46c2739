// SPDX-License-Identifier: GPL-3.0-or-later
// The course of one drill: which position is on screen, a pending redo, the
// judging lock and the points, and which commands each phase allows.
//
// Commands during the pause after a judgement: "たしかめる" meets the lock
// and beeps; once more, the hints and the number tools are refused (a redo
// begun then would let the pause move on to a position already judged, and a
// hint or a tool would stand over the next problem); back to the menu and the
// end are taken at once and cancel the rest of the pause. Entry stays open
// and is wiped when the pause ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/domain.h"

namespace bunsu {

// What a child can ask of a drill window besides writing the answer: the
// five tool-bar commands and the two number tools.
enum class Command { first_hint, further_hint, once_more, back_to_menu, end, divisors, multiples };
inline constexpr int command_count = 7;

// banner: before the first problem; open: a problem waits for its answer;
// pausing: between a judgement and the next problem; redo: a problem brought
// back by once more; closed: the window has gone.
enum class Phase { banner, open, pausing, redo, closed };

class DrillState {
 public:
  std::int16_t mondaino() const { return mondaino_; }
  std::int16_t tokuten() const { return tokuten_; }
  bool started() const { return hajimeta_ == 1; }
  bool judging() const { return kakunin_ == 1; }
  bool redo() const { return yarinaosi_ == 1; }
  bool closed() const { return closed_; }
  Phase phase() const;

  // Whether `command` may run now.
  bool allows(Command command) const;

  // "第n問" for the position on screen; "なおし" while a redo is on screen.
  std::string caption() const;

  // The first problem is on screen: keys and tool-bar commands count from now.
  void begin() { hajimeta_ = 1; }
  // The window has closed: nothing may run any more.
  void close() { closed_ = true; }

  // "たしかめる": true when a judgement may start (the lock is then set);
  // false while one runs, which earns the beep.
  bool press_check();

  // A correct answer: the index of the point mark to show, or nothing for a
  // redo. Each position earns at most one point, so the points never pass 10.
  std::optional<int> award_point();

  enum class Next { problem, score };
  // The pause is over: the next position, or the score after the tenth.
  Next advance();

  enum class OnceMore { ignored, same_problem, previous_problem };
  // Once more: back to the previous position as a redo (none on the first).
  OnceMore once_more();

 private:
  std::int16_t mondaino_ = 0;
  std::int16_t yarinaosi_ = 0;
  std::int16_t kakunin_ = 0;
  std::int16_t hajimeta_ = 0;
  std::int16_t tokuten_ = 0;
  bool closed_ = false;
  std::array<bool, drill_length> earned_{};
};

}  // namespace bunsu
