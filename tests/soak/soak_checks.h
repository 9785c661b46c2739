// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold after every event of the soak: the points between 0 and 10
// with at most one for each position of a drill, the position between 0 and
// 9, exactly one main window on screen (the menu, a drill window or the
// score window) and every other window over it, and no window used after it
// closed; and what a listener hears makes one story: each drill started once
// and ended once, answers judged on the problem last shown, the points rising
// by one at most for a first right answer. Also counts what a sequence
// reached, for the figures of a run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "base/app_context.h"
#include "rules/drill_events.h"

namespace bunsu {
class DrillWindow;
}

namespace bunsu::soak {

// What a sequence reached, each counted once a sequence.
enum class Reached {
  two_term, three_term, hint, further_hint, redo, divisor_tool, multiple_tool, multiples_window, message_box,
  point, score, back_at_menu, end, record_window
};
inline constexpr std::size_t reached_count = 14;
const char* reached_name(Reached r);

class Invariants : public QObject, public DrillObserver {
 public:
  // Watches every event of the application from now on.
  explicit Invariants(const AppContext& context);
  ~Invariants() override;

  // Nothing when every rule holds; else the rule that broke.
  std::optional<QString> check();

  // The hand-over was asked to lead on from a window that had already gone.
  void led_on_from_gone(QWidget* from);
  // Any other rule broken where the soak sees it.
  void broke(const QString& rule);

  // The drill's events, as the learning record hears them.
  void drill_started(int syurui) override;
  void problem_shown(int position, bool redo) override;
  void help_opened(Command command) override;
  void answer_judged(const JudgedAnswer& answer) override;
  void drill_ended(DrillEnd how, int score) override;

  void note(Reached r) { reached_[static_cast<std::size_t>(r)] = true; }
  const std::array<bool, reached_count>& reached() const { return reached_; }
  // The furthest problem of a drill on screen, 1 to 10; 0 before any.
  int furthest() const { return furthest_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<QString> check_drill(DrillWindow* drill);
  std::optional<QString> check_closed();

  const AppContext& ctx_;
  std::vector<QPointer<QWidget>> closed_;  // main windows that have closed, until they are deleted
  QString broken_;                         // seen by the event filter
  QPointer<DrillWindow> drill_;            // the drill whose points are counted
  std::set<int> earned_;                   // positions that earned its points
  int last_tokuten_ = 0;
  bool drill_open_ = false;  // told of a start and not yet of its end
  // Told of an end command: the program would be gone, but the soak's goes
  // on, and so may that drill until the next one starts.
  bool past_end_ = false;
  int shown_ = 0;            // the position last shown, 1 to 10
  int heard_tokuten_ = 0;    // the points the last judged answer told
  std::array<bool, reached_count> reached_{};
  int furthest_ = 0;
};

}  // namespace bunsu::soak
