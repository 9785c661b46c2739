// SPDX-License-Identifier: GPL-3.0-or-later
// The random events of the soak: what a child does at the keyboard and with
// the mouse, a switch from one window to another, and time passing. Keys and
// clicks go in through the window system, as from a real keyboard and mouse,
// so a window that a modal box blocks does not get them, and each is handled
// at once: a message box it opens runs its own loop before deliver() returns.
// Time runs on the soak's clock: the drill's waits are set long, and a
// "time passes" event ends them, so that a seed replays the same sequence.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWindow>
#include <deque>
#include <functional>
#include <random>

class QWidget;

namespace bunsu::soak {

class EventSource {
 public:
  // `main_window` gives the main window on screen (the menu, a drill
  // window or the score window).
  EventSource(std::mt19937_64& random, std::function<QWidget*()> main_window)
      : random_(random), main_window_(std::move(main_window)) {}

  // One event, chosen and delivered; says what it was, for the log. Mostly
  // a random key, click or switch; now and then the first step of a move
  // with a purpose, as a child who knows the answer (or nearly) writes it,
  // or chooses an exercise further down the list. The steps that follow
  // come as the next events.
  QString deliver();

  // The key a keyboard would send now: to the window that has the focus.
  QString key(int key);

  // A click at `at` in `widget`, through its window.
  QString click(QWidget* widget, QPoint at, bool twice = false);

  // OK on the message box in front, as a child closes it at last.
  QString answer_box();

 private:
  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  QString random_key();
  QString random_click();
  QString switch_window();
  QString wait();
  // One answer written and judged; with `more` answers after it, each
  // written once the pause is over, as long as the same drill is on screen.
  void plan_answer(QWidget* drill, int more);
  QString next_answer(QPointer<QWidget> drill, int more);
  void plan_choice(QWidget* menu);

  std::mt19937_64& random_;
  std::function<QWidget*()> main_window_;
  std::deque<std::function<QString()>> planned_;
  int timestamp_ = 0;
};

}  // namespace bunsu::soak
