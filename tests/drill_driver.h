// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a drill window as a child does.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "bank/problem_line.h"
#include "base/widgets.h"
#include "drill/drill_window.h"
#include "drill/keypad.h"
#include "drill/tool_bar.h"

namespace bunsu::testing {

// Whole part, Shift, denominator, Shift, numerator; a part of 0 stays empty.
inline void write_answer(QWidget* drill, const Answer& a) {
  const auto type = [drill](int value) {
    if (value != 0) QTest::keyClicks(drill, QString::number(value));
  };
  type(a.seisu);
  QTest::keyClick(drill, Qt::Key_Shift);
  type(a.bunbo);
  QTest::keyClick(drill, Qt::Key_Shift);
  type(a.bunsi);
}

inline Answer wrong_answer(const Answer& a) { return {static_cast<std::int16_t>(a.seisu + 1), a.bunbo, a.bunsi}; }

// Presses "たしかめる" and waits until the next problem is on screen or the
// window has gone.
inline bool judge_and_wait(DrillWindow* drill) {
  QPointer<DrillWindow> alive = drill;
  const QString before = drill->lblmondaisu->text();
  const int position = drill->state().mondaino();
  QTest::mouseClick(drill->cmdtasikame, Qt::LeftButton);
  return QTest::qWaitFor(
      [&] {
        return !alive || !alive->isVisible() ||
               ((alive->state().mondaino() != position || alive->lblmondaisu->text() != before) && !alive->pausing());
      },
      3000);
}

}  // namespace bunsu::testing
