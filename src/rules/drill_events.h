// SPDX-License-Identifier: GPL-3.0-or-later
// What a drill tells whoever listens to it (the learning record): a problem
// put on screen, each judged answer, each hint or number tool opened, and the
// end. Plain C++: the drill session calls these, the windows never do, and a
// listener never changes what the child sees.
#pragma once

#include <array>
#include <string>

#include "base/domain.h"
#include "rules/drill_state.h"
#include "rules/judging.h"

namespace bunsu {

// How a drill ended: all ten judged (the score window follows), back to the
// menu, the end command, or its window closed from outside.
enum class DrillEnd { finished, back_to_menu, ended, closed };

struct JudgedAnswer {
  int syurui = 0;
  int position = 0;    // 1 to 10
  bool redo = false;   // brought back by once more
  std::string line;    // the problem's line as the file gives it
  Problem problem;
  std::array<std::string, 3> written;  // whole part, denominator, numerator as entered
  Verdict verdict = Verdict::wrong;
  int tokuten = 0;     // points after this answer
};

class DrillObserver {
 public:
  virtual ~DrillObserver() = default;
  virtual void drill_started(int /*syurui*/) {}
  // A drill made to practise one mistake begins instead (`mistake_key` is
  // the pattern's key); told in place of drill_started.
  virtual void practice_started(int syurui, const std::string& /*mistake_key*/) { drill_started(syurui); }
  // A problem is on screen and waits for its answer (also after once more).
  virtual void problem_shown(int /*position*/, bool /*redo*/) {}
  // A hint or a number tool was opened for the problem on screen.
  virtual void help_opened(Command /*command*/) {}
  virtual void answer_judged(const JudgedAnswer& /*answer*/) {}
  // `score` is the points × 10 at the end.
  virtual void drill_ended(DrillEnd /*how*/, int /*score*/) {}
};

}  // namespace bunsu
