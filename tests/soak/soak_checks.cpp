// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/soak_checks.h"

#include "kiroku/frmkiroku.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "base/widgets.h"
#include "drill/drill_window.h"
#include "drill/frmbunsu.h"
#include "drill/tool_bar.h"
#include "drill3/frmbunsu2.h"
#include "menu/frmhyosi.h"
#include "score/frmtokuten.h"
#include "tools/frmkobaisu.h"
#include "tools/frmkobaisu2.h"
#include "tools/frmyakusu.h"

namespace bunsu::soak {

namespace {

// Used both by the event filter, which gets a bare QObject, and by check(). qobject_cast also
// matches subclasses, so the two-term and three-term drills count through DrillWindow.
bool is_main_window(const QObject* w) {
  return qobject_cast<const frmhyosi*>(w) || qobject_cast<const DrillWindow*>(w) ||
         qobject_cast<const frmtokuten*>(w);
}

// Falls back to the class name, so a report still identifies an object that was given no object
// name.
QString name_of(const QObject* o) {
  return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

}  // namespace

// The enum value is the index, so the names must stay in the order of Reached. A new enumerator
// needs a name at the same place and a larger reached_count; a missing name at the end would still
// compile and give a null pointer.
const char* reached_name(Reached r) {
  static constexpr std::array<const char*, reached_count> names{
      "two-term drill", "three-term drill", "first hint", "further hint", "redo (once more)", "divisor finder",
      "multiple finder", "multiples window", "message box", "a point", "score window", "back at the menu",
      "an end command", "the record window"};
  return names[static_cast<std::size_t>(r)];
}

// A filter on the application object sees an event before the widget it is meant for does. The
// context is held by reference and must outlive this object.
Invariants::Invariants(const AppContext& context) : ctx_(context) { qApp->installEventFilter(this); }

Invariants::~Invariants() { qApp->removeEventFilter(this); }

void Invariants::led_on_from_gone(QWidget* from) {
  broke(QStringLiteral("the hand-over was asked to lead on from %1, which had already gone")
            .arg(from ? name_of(from) : QStringLiteral("no window")));
}

// Keeps the first broken rule only. It is never cleared, so check() goes on returning it from then
// on.
void Invariants::broke(const QString& rule) {
  if (broken_.isEmpty()) broken_ = rule;
}

// ctx_.syurui must already hold the type of the new drill when this is called. The counts start
// afresh even if a rule broke, so the new drill is judged on its own events.
void Invariants::drill_started(int syurui) {
  if (drill_open_) broke(QStringLiteral("a drill of type %1 started before the last one ended").arg(syurui));
  if (syurui != ctx_.syurui) broke(QStringLiteral("a drill told type %1 for type %2").arg(syurui).arg(ctx_.syurui));
  drill_open_ = true;
  past_end_ = false;
  shown_ = 0;
  heard_tokuten_ = 0;
}

// Positions heard here run from 1 to 10, while mondaino in check_drill() runs from 0 to 9.
void Invariants::problem_shown(int position, bool) {
  if (past_end_) return;
  if (!drill_open_) broke(QStringLiteral("problem %1 shown with no drill on").arg(position));
  if (position < 1 || position > 10) broke(QStringLiteral("problem %1 shown").arg(position));
  shown_ = position;
}

void Invariants::help_opened(Command command) {
  if (past_end_) return;
  if (!drill_open_ || shown_ == 0)
    broke(QStringLiteral("help %1 opened with no problem on screen").arg(static_cast<int>(command)));
}

void Invariants::answer_judged(const JudgedAnswer& answer) {
  if (past_end_) return;
  if (!drill_open_) broke(QStringLiteral("an answer judged with no drill on"));
  if (answer.position != shown_)
    broke(QStringLiteral("problem %1 judged while %2 was shown").arg(answer.position).arg(shown_));
  // With 3 points heard before, a right first answer may tell 3 or 4. Telling 4 after a wrong
  // answer or in a redo breaks the rule, and so does telling 2 or 5 after any answer.
  const int rise = answer.tokuten - heard_tokuten_;
  const bool may_rise = answer.verdict == Verdict::right && !answer.redo;
  if (rise < 0 || rise > 1 || (rise == 1 && !may_rise))
    broke(QStringLiteral("the points went from %1 to %2 on problem %3")
              .arg(heard_tokuten_)
              .arg(answer.tokuten)
              .arg(answer.position));
  heard_tokuten_ = answer.tokuten;
}

// The score is ten times the points, so 7 points must end as 70. Only a finished drill has to have
// reached problem 10; other ends may come earlier.
void Invariants::drill_ended(DrillEnd how, int score) {
  if (!drill_open_) broke(QStringLiteral("a drill ended (%1) that was not on").arg(static_cast<int>(how)));
  if (score != heard_tokuten_ * 10)
    broke(QStringLiteral("a drill ended with %1 after answers told %2 points").arg(score).arg(heard_tokuten_));
  if (how == DrillEnd::finished && shown_ != 10) broke(QStringLiteral("a drill finished on problem %1").arg(shown_));
  drill_open_ = false;
  // While this is set, problems, help and answers go unchecked until the next start. A second end
  // is still reported, because drill_open_ is already false.
  past_end_ = how == DrillEnd::ended;
}

// Returns false on every path, so the filter only watches and each event still goes on to its
// target.
bool Invariants::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Close && watched->isWidgetType() && is_main_window(watched)) {
    auto* w = static_cast<QWidget*>(watched);
    // A QPointer turns null when the window is deleted, so the entry can't match a later window
    // made at the same address.
    closed_.emplace_back(w);
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::Show) return false;
  if (!watched->isWidgetType()) return false;
  // An event for a button or label is traced to its top-level window, so input to a child of a
  // closed window is caught too. A dialog is its own window() even when it has a parent.
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  // A window that has closed is only ever deleted: nothing may reach it.
  for (const QPointer<QWidget>& c : closed_) {
    if (c.data() == window && broken_.isEmpty()) {
      broken_ = QStringLiteral("%1 reached %2 in %3 after that window closed")
                    .arg(type == QEvent::Show ? QStringLiteral("a show") : QStringLiteral("an input event"),
                         name_of(watched), name_of(window));
    }
  }
  return false;
}

std::optional<QString> Invariants::check_closed() {
  // Deleted windows must go first, since the loop below dereferences each entry without testing
  // it.
  std::erase_if(closed_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  for (const QPointer<QWidget>& w : closed_) {
    if (w->isVisible()) return QStringLiteral("%1 is on screen again after it closed").arg(name_of(w));
    if (auto* drill = qobject_cast<DrillWindow*>(w.data())) {
      if (!drill->state().closed()) return QStringLiteral("a closed drill window does not know it closed");
      if (drill->Timer1->isActive() || drill->Timer2->isActive() || drill->pausing())
        return QStringLiteral("a closed drill window still has a timer running");
    }
  }
  return std::nullopt;
}

// Compares the drill's state with what the previous call saw, so it relies on running after every
// event: two points earned between calls would be reported as coming from one event.
std::optional<QString> Invariants::check_drill(DrillWindow* drill) {
  const int mondaino = drill->state().mondaino();
  const int tokuten = drill->state().tokuten();
  if (tokuten < 0 || tokuten > 10) return QStringLiteral("tokuten is %1").arg(tokuten);
  if (mondaino < 0 || mondaino > 9) return QStringLiteral("mondaino is %1").arg(mondaino);
  if (drill->state().started()) furthest_ = std::max(furthest_, mondaino + 1);
  // drill_ is null once its window is deleted or another kind of main window has been checked, so
  // the next drill counts as new.
  if (drill != drill_.data()) {
    // A new drill: it starts from nothing.
    drill_ = drill;
    earned_.clear();
    last_tokuten_ = 0;
    if (tokuten != 0) return QStringLiteral("a new drill starts with tokuten %1").arg(tokuten);
    note(qobject_cast<frmbunsu2*>(drill) ? Reached::three_term : Reached::two_term);
  }
  const int delta = tokuten - last_tokuten_;
  if (delta < 0) return QStringLiteral("tokuten went down from %1 to %2").arg(last_tokuten_).arg(tokuten);
  if (delta > 1) return QStringLiteral("%1 points came from one event").arg(delta);
  if (delta == 1) {
    // Earned by the judgement just made: the position judged is still on
    // screen, since the pause ends only in a later turn of the event loop.
    if (drill->state().redo()) return QStringLiteral("a redo earned a point");
    // insert() gives false in second when the position is already in the set. The report counts
    // from 1, so mondaino 3 is named position 4.
    if (!earned_.insert(mondaino).second) return QStringLiteral("position %1 earned a second point").arg(mondaino + 1);
    note(Reached::point);
  }
  last_tokuten_ = tokuten;
  if (drill->state().redo()) note(Reached::redo);
  if (drill->pichinto->isVisible()) note(Reached::hint);
  if (drill->imghinto1->isVisible()) note(Reached::further_hint);

  if (auto* two = qobject_cast<frmbunsu*>(drill)) {
    int marks = 0;
    // isHidden() tells whether the mark itself was hidden, whatever the state of the window around
    // it.
    for (const QWidget* mark : two->lblten) marks += !mark->isHidden();
    if (marks != tokuten) return QStringLiteral("%1 point marks for tokuten %2").arg(marks).arg(tokuten);
    // The count alone would let marks 0, 1 and 3 pass for 3 points; here index 2 is found hidden
    // and reported as a gap.
    for (int i = 0; i < marks; ++i)
      if (two->lblten[static_cast<std::size_t>(i)]->isHidden())
        return QStringLiteral("the point marks have a gap at %1").arg(i);
  }
  return std::nullopt;
}

// Stops at the first rule that fails. Faults stored by the filter and the listener calls come
// first, then closed windows, then the windows on screen.
std::optional<QString> Invariants::check() {
  if (!broken_.isEmpty()) return broken_;
  if (auto closed = check_closed()) return closed;

  QWidget* main = nullptr;
  int mains = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (qobject_cast<QMessageBox*>(w)) note(Reached::message_box);
    if (qobject_cast<frmyakusu*>(w)) note(Reached::divisor_tool);
    if (qobject_cast<frmkobaisu*>(w)) note(Reached::multiple_tool);
    if (qobject_cast<frmkobaisu2*>(w)) note(Reached::multiples_window);
    if (qobject_cast<frmkiroku*>(w)) note(Reached::record_window);
    if (is_main_window(w)) {
      ++mains;
      main = w;
    }
  }
  // Past this point main is not null and is the only visible main window.
  if (mains != 1) return QStringLiteral("%1 main windows on screen").arg(mains);

  // Every other window stands over the main window: a box, a tool, a menu.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w == main || w->windowType() == Qt::ToolTip) continue;
    // Climbs the parents, so a box over a tool over the main window passes, while a window with no
    // parent fails.
    const QWidget* owner = w->parentWidget();
    while (owner && owner != main) owner = owner->parentWidget();
    if (!owner) return QStringLiteral("%1 is on screen with no main window under it").arg(name_of(w));
  }

  if (auto* drill = qobject_cast<DrillWindow*>(main)) return check_drill(drill);
  // Forgets the drill but keeps last_tokuten_, which the score window is compared with below: 7
  // points must read "70".
  drill_ = nullptr;
  if (auto* score = qobject_cast<frmtokuten*>(main)) {
    note(Reached::score);
    // The points the drill held when it handed over.
    if (score->Label2->text() != QString::number(last_tokuten_ * 10))
      return QStringLiteral("the score window shows %1 for tokuten %2").arg(score->Label2->text()).arg(last_tokuten_);
  }
  if (auto* menu = qobject_cast<frmhyosi*>(main)) {
    // currentRow() is -1 when the list has no current item.
    if (menu->List1->currentRow() < 0) return QStringLiteral("the menu list has no selection");
    // The menu counts as a return only after a drill has been seen, so its first showing is not
    // noted.
    if (reached_[static_cast<std::size_t>(Reached::two_term)] || reached_[static_cast<std::size_t>(Reached::three_term)])
      note(Reached::back_at_menu);
  }
  return std::nullopt;
}

}  // namespace bunsu::soak
