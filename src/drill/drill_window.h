// SPDX-License-Identifier: GPL-3.0-or-later
// What every drill window does: the start banner, the answer entry with its
// blinking slot, the keypad and the tool bar, the judging with its pause, the
// points, once more, back to the menu, the end, the keys and the closing. A
// drill window of one kind adds its own controls and fills in the hooks.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>
#include <span>

#include "bank/catalogue.h"
#include "base/app_context.h"
#include "base/layout_rows.h"
#include "rules/answer_entry.h"
#include "rules/drill_session.h"
#include "rules/drill_state.h"

class QFrame;
class QPushButton;
class QTimer;

namespace bunsu {

class Bar;
class DesignLabel;
class Keypad;
class LabelButton;
class PictureButton;
class ToolBar;

class DrillWindow : public QWidget {
  Q_OBJECT
 public:
  ~DrillWindow() override;

  // Controls by the names the layout tables use; tests read what they show.
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QFrame* pichajime = nullptr;
  DesignLabel* lblotoari = nullptr;
  DesignLabel* lblmondaisu = nullptr;
  std::array<DesignLabel*, 6> lblmon{};
  DesignLabel* lblha = nullptr;
  Bar* line1 = nullptr;
  Bar* Line2 = nullptr;
  Bar* Line3 = nullptr;
  std::array<LabelButton*, 3> lblkotae{};
  Keypad* pickeisan = nullptr;
  std::array<QPushButton*, 10> cmd1{};
  QPushButton* cmdnaosi = nullptr;
  QPushButton* cmdtugi = nullptr;
  QPushButton* cmdtasikame = nullptr;
  ToolBar* pictool = nullptr;
  PictureButton* imghinto = nullptr;
  PictureButton* imghinto1 = nullptr;
  PictureButton* imgmoitido = nullptr;
  PictureButton* imgmodoru = nullptr;
  PictureButton* imgend = nullptr;
  std::array<LabelButton*, 5> la2{};
  PictureButton* imghinto2 = nullptr;
  QFrame* pichinto = nullptr;
  DesignLabel* lblmaru = nullptr;
  DesignLabel* lblbatu = nullptr;
  DesignLabel* lblhinto1 = nullptr;
  DesignLabel* lblhinto2 = nullptr;

  std::int16_t takasa() const { return takasa_; }
  float bairitu() const { return bairitu_; }
  const DrillState& state() const { return session_ ? session_->state() : waiting_; }
  const AnswerEntry& entry() const { return entry_; }
  // The drill itself, once its file is read (none over the start banner).
  const DrillSession* session() const { return session_ ? &*session_ : nullptr; }
  const Order& junban() const;
  const Problem& problem() const;
  const Answer& answer() const { return problem().answer; }
  std::int16_t hojo1() const { return problem().hojo1; }
  std::int16_t hojo2() const { return problem().hojo2; }
  bool pausing() const;

  // A tool-bar command, its function key or a number tool, when the drill
  // allows it now and this window offers it.
  void run(Command command);
  // "たしかめる".
  void tasikame();

 protected:
  DrillWindow(AppContext& context, QWidget* parent);
  // Lays the window out by its tables and starts the banner. The window of
  // one kind calls it last in its constructor, once its own controls exist.
  void load(std::span<const LayoutRow> rows, std::span<const LineRow> lines);

  // What a window of one kind does in the steps of the drill.
  virtual void lay_out_own() {}
  virtual void start_own(const Exercise&) {}
  virtual void show_problem(const Problem& problem) = 0;
  // The problem area cleared between problems.
  virtual void clear_problem() {}
  // Once more hides again what the problem on screen leaves blank.
  virtual void hide_blank() {}
  // A correct answer; `mark` is the point earned, if any.
  virtual void show_point(std::optional<int> mark) = 0;
  virtual bool offers(Command command) const = 0;
  virtual void first_hint() = 0;
  virtual void further_hint() {}
  virtual void open_tool(Command) {}
  // Whether a click on the large picture opens the first hint.
  virtual bool picture_opens_hint() const = 0;
  virtual void closing() {}

  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppContext& ctx_;
  Exercise exercise_;

 private:
  // The window's parts, made in this order, which is also the order they
  // lie in, one over another, and take the focus in.
  void make_problem_labels();  // the counter, the operands, the signs and bars
  void make_answer_slots();
  void make_hints_and_marks();  // the hint texts and picture, ○ and ×
  void make_refocus();
  void make_keypad_and_tools();  // the keypad, the tool bar and the start banner
  void make_timers();            // the blink, the banner's time, the pause
  void add_function_keys();

  void start_drill();
  void mondai_hyoji(const Problem& problem);
  void saiten();
  void maru_syori(std::optional<int> mark);
  void batu_syori();
  void tugi_junbi();
  void after_pause();
  void once_more();
  void back_to_menu();
  void show_slots();
  // Gives the active slot the focus, named as a screen reader should say it
  // as it arrives: with the problem when `fresh`, else with what is written.
  void focus_slot(bool fresh);
  // A focus that lands on the window's mark of the judgement (○ or ×).
  void focus_mark(QWidget* mark);
  // Focus onto `target`, so that it arrives there again when it is there.
  void focus_again(QWidget* target);
  // Whether Enter and Space on `w` press たしかめる.
  bool stands_for_check(const QWidget* w) const;
  void keypad_digit(int digit);
  void next_slot();
  void clear_slot();
  void hide_hint();

  std::int16_t takasa_ = 0;
  float bairitu_ = 1.0f;
  std::optional<DrillSession> session_;
  // A drill made to practise a mistake, taken from the hand-over when the
  // window is made, so that a later drill of a file never plays it.
  std::optional<PracticeRequest> practice_;
  DrillState waiting_;  // the state over the start banner, before the session
  AnswerEntry entry_;
  QTimer* pause_ = nullptr;
  // Takes the focus for a moment so that it can arrive again on the widget
  // that had it: a screen reader says a widget when focus arrives, not when
  // its name changes.
  QWidget* refocus_ = nullptr;
  // Hands the focus back from refocus_ a moment later: a screen reader
  // passes over a focus that moves on before it has looked.
  QTimer* refocus_timer_ = nullptr;
  QPointer<QWidget> refocus_target_;
  // The slot named with the problem, until the child does anything.
  int problem_slot_ = -1;
};

}  // namespace bunsu
