// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows share while the program runs: the three module-level
// values, the timings, and the seams through which a window asks for the next
// window, a sound, a message box or the beep. One object, made by main (or
// by a test), handed to every window.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/domain.h"
#include "base/random.h"

class QWidget;

namespace bunsu {

class DrillObserver;

enum class Sound { seikai, matigai };

// What a finished drill hands on to the score window.
struct DrillResult {
  std::int16_t tokuten = 0;  // points, 0 to 10
  std::vector<ReviewLine> review{};  // the answers judged wrong
};

// The way from one main window to the next.
class HandOver {
 public:
  virtual ~HandOver() = default;
  // Shows the next window, then closes `from` (when given). False when the
  // next window cannot be shown; `from` then stays open. The score window
  // shows `result`; the other windows take no notice of it.
  virtual bool show(Screen next, QWidget* from, DrillResult result = {}) = 0;
  // Ends the program at once.
  virtual void end_program() = 0;
  // Opens the learning record over `over`, which stays open beneath it.
  virtual void show_record(QWidget* /*over*/) {}
  // A drill made to practise the child's most frequent mistake of the last
  // weeks, asked for from `asking` (the score window or the record window
  // over a main window). False, with a word to the child, when there is
  // nothing to practise.
  virtual bool start_practice(QWidget* /*asking*/) { return false; }
};

// A practice drill on its way to the drill window: its type, the mistake's
// key and the made lines it draws its ten problems from.
struct PracticeRequest {
  std::int16_t syurui = 0;
  std::string mistake_key;
  std::vector<std::string> lines;
};

class Services {
 public:
  virtual ~Services() = default;
  // Starts a sound and returns at once; a new sound replaces one still playing.
  virtual void play(Sound sound) = 0;
  // A modal box with a text, a title and OK only; returns when it is closed.
  virtual void message(QWidget* over, const QString& text, const QString& title) = 0;
  virtual void beep() = 0;
};

struct Timings {
  int banner_ms = drill_banner_ms;
  int pause_ms = drill_pause_ms;
  int blink_ms = drill_blink_ms;
};

struct AppContext {
  std::int16_t syurui = 0;   // exercise type, 0 to 21
  std::int16_t otonasi = 0;  // 0 sounds on, 1 silent

  Timings timings;
  QString program_dir;    // where the shipped problem and sound files lie
  QStringList own_dirs;  // folders whose files take the place of shipped ones, first wins
  QSize screen;         // empty: the primary screen's size
  std::function<UnitRandom()> make_random = clock_seeded_random;

  HandOver* hand_over = nullptr;
  Services* services = nullptr;
  // Told of each drill's events (the learning record); none: nobody listens.
  DrillObserver* observer = nullptr;
  // Set by the hand-over for the next drill window only, which takes it.
  std::optional<PracticeRequest> practice;

  QSize screen_size() const;
  // A data file of the program by its bare name: the one place that chooses
  // between a teacher's own file and the shipped one.
  QString data_path(std::string_view name) const;
};

}  // namespace bunsu
