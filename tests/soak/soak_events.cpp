// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/soak_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>

#include "bank/catalogue.h"
#include "drill/drill_window.h"
#include "menu/frmhyosi.h"
#include "base/widgets.h"
#include <vector>

namespace bunsu::soak {

namespace {

struct KeyChoice {
  int key;
  const char* text;
  int weight;
};

// Digits most of all, as a child answering does; the end key rarely, so
// that a sequence gets far before it ends.
constexpr std::array<KeyChoice, 19> keys{{
    {Qt::Key_0, "0", 4},        {Qt::Key_1, "1", 4},     {Qt::Key_2, "2", 4},     {Qt::Key_3, "3", 4},
    {Qt::Key_4, "4", 4},        {Qt::Key_5, "5", 4},     {Qt::Key_6, "6", 4},     {Qt::Key_7, "7", 4},
    {Qt::Key_8, "8", 4},        {Qt::Key_9, "9", 4},     {Qt::Key_Backspace, "\b", 4}, {Qt::Key_Shift, "", 6},
    {Qt::Key_Return, "\r", 8},  {Qt::Key_Space, " ", 6}, {Qt::Key_F1, "", 5},     {Qt::Key_F2, "", 3},
    {Qt::Key_F3, "", 4},        {Qt::Key_F4, "", 1},     {Qt::Key_F5, "", 1},
}};

QString key_name(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Backspace: return QStringLiteral("Backspace");
    case Qt::Key_Shift: return QStringLiteral("Shift");
    case Qt::Key_Return: return QStringLiteral("Enter");
    case Qt::Key_Space: return QStringLiteral("Space");
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
  return QString::number(key);
}

QString name_of(const QWidget* w) {
  if (!w) return QStringLiteral("-");
  const QString name = w->objectName();
  return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// The windows on screen, each once, in an order that does not hang on where
// they lie in memory, so that a seed replays the same choices.
std::vector<QWidget*> visible_windows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle()) out.push_back(w);
  const auto key = [](const QWidget* w) {
    return std::make_pair(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
  };
  std::stable_sort(out.begin(), out.end(), [&](const QWidget* a, const QWidget* b) { return key(a) < key(b); });
  return out;
}

// The controls that leave a drill (back to the menu, the end): a child
// mashing hits them too, but a sequence that always left early would never
// see the tenth problem.
bool leaves(const QWidget* w) {
  static const QStringList names{QStringLiteral("imgmodoru"), QStringLiteral("imgend"), QStringLiteral("la2(3)"),
                                 QStringLiteral("la2(4)")};
  return names.contains(w->objectName());
}

// What a click can land on in `window`: every control shown in it, the
// window itself, buttons more often (they are what a child aims at).
std::vector<std::pair<QWidget*, int>> targets_in(QWidget* window) {
  std::vector<std::pair<QWidget*, int>> out{{window, 5}};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisible() || w->width() < 1 || w->height() < 1) continue;
    const bool aimed = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<QScrollBar*>(w) || (w->parentWidget() && qobject_cast<QListWidget*>(w->parentWidget()));
    out.emplace_back(w, leaves(w) ? 1 : aimed ? 20 : 5);
  }
  return out;
}

}  // namespace

QString EventSource::deliver() {
  if (!planned_.empty()) {
    const auto step = std::move(planned_.front());
    planned_.pop_front();
    return step();
  }
  const int roll = pick(100);
  if (roll < 32) return random_key();
  if (roll < 64) return random_click();
  if (roll < 68) return switch_window();
  if (roll < 71) return wait();
  QWidget* main = main_window_();
  if (QApplication::activeModalWidget()) {
    return random_click();  // a tool or a box first
  } else if (auto* drill = qobject_cast<DrillWindow*>(main); drill && drill->state().started()) {
    // Now and then a child who knows every answer, right to the end.
    plan_answer(drill, chance(0.1) ? 10 : 0);
  } else if (qobject_cast<frmhyosi*>(main)) {
    plan_choice(main);
  } else {
    return random_click();
  }
  return deliver();
}

void EventSource::plan_answer(QWidget* window, int more) {
  auto* drill = static_cast<DrillWindow*>(window);
  const Answer right = drill->answer();
  // The right answer mostly; else one that earns a word of advice: not
  // reduced, an improper fraction, a fraction that is a whole number.
  Answer written = right;
  switch (more > 0 ? 3 : pick(4)) {
    case 0:
      if (right.bunbo != 0 && right.bunsi != 0) written = {right.seisu, static_cast<std::int16_t>(2 * right.bunbo),
                                                           static_cast<std::int16_t>(2 * right.bunsi)};
      break;
    case 1:
      if (right.seisu >= 1 && right.bunbo != 0)
        written = {static_cast<std::int16_t>(right.seisu - 1), right.bunbo,
                   static_cast<std::int16_t>(right.bunsi + right.bunbo)};
      else if (right.seisu >= 1)
        written = {0, 3, static_cast<std::int16_t>(3 * right.seisu)};
      break;
    default: break;
  }
  const QPointer<DrillWindow> target = drill;
  const auto slot = [this, target](int i, std::int16_t value) {
    planned_.push_back([this, target, i] {
      if (!target) return QStringLiteral("(the drill has gone)");
      QWidget* box = target->lblkotae[static_cast<std::size_t>(i)];
      return click(box, box->rect().center());
    });
    planned_.push_back([this] { return key(Qt::Key_Backspace); });
    if (value != 0)
      for (const QChar digit : QString::number(value))
        planned_.push_back([this, digit] { return key(Qt::Key_0 + digit.digitValue()); });
  };
  slot(0, written.seisu);
  slot(1, written.bunbo);
  slot(2, written.bunsi);
  // Shift leaves the focus on "たしかめる", which Enter then presses.
  planned_.push_back([this] { return key(Qt::Key_Shift); });
  planned_.push_back([this] { return key(chance(0.5) ? Qt::Key_Return : Qt::Key_Space); });
  if (more > 0) {
    const QPointer<QWidget> same = window;
    planned_.push_back([this, same, more] { return next_answer(same, more - 1); });
  }
}

QString EventSource::next_answer(QPointer<QWidget> window, int more) {
  auto* drill = qobject_cast<DrillWindow*>(window.data());
  if (!drill || drill != main_window_()) return wait();  // gone: the streak is over
  if (QApplication::activeModalWidget()) return random_click();
  if (drill->pausing() || !drill->state().started()) {
    planned_.push_front([this, window, more] { return next_answer(window, more); });
    return wait();
  }
  plan_answer(drill, more);
  return deliver();
}

void EventSource::plan_choice(QWidget* window) {
  const QPointer<frmhyosi> menu = static_cast<frmhyosi*>(window);
  // The two three-term exercises, at the foot of the list, as often as the
  // twenty others together.
  const int row = chance(0.5) ? exercise_count - 1 - pick(2) : pick(exercise_count - 2);
  // Scrolled with clicks on the scroll bar until the row shows, then chosen.
  for (int page = 0; page < 3; ++page) {
    planned_.push_back([this, menu, row] {
      if (!menu) return QStringLiteral("(the menu has gone)");
      QListWidget* list = menu->List1;
      const QRect at = list->visualItemRect(list->item(row));
      QScrollBar* bar = list->verticalScrollBar();
      if (list->viewport()->rect().contains(at.center()) || !bar->isVisible()) return wait();
      const bool down = at.top() > list->viewport()->height();
      return click(bar, {bar->width() / 2, down ? bar->height() - bar->width() - 2 : bar->width() + 2});
    });
  }
  planned_.push_back([this, menu, row] {
    if (!menu) return QStringLiteral("(the menu has gone)");
    QListWidget* list = menu->List1;
    const QRect at = list->visualItemRect(list->item(row));
    return click(list->viewport(), at.center(), chance(0.3));
  });
  planned_.push_back([this] { return chance(0.5) ? key(Qt::Key_Return) : wait(); });
}

QString EventSource::key(int key) {
  QWindow* target = QGuiApplication::focusWindow();
  if (!target) {
    const auto windows = visible_windows();
    if (windows.empty()) return QStringLiteral("key %1 to no window").arg(key_name(key));
    target = windows.back()->windowHandle();
  }
  QString text;
  for (const KeyChoice& k : keys)
    if (k.key == key) text = QString::fromLatin1(k.text);
  const QPointer<QWindow> window = target;
  const QString said = QStringLiteral("key %1 to %2").arg(key_name(key), window->title());
  qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
  // The press may have closed the window, or opened a box that ran its
  // own loop meanwhile.
  if (window && window->isVisible()) qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
  return said;
}

QString EventSource::click(QWidget* widget, QPoint at, bool twice) {
  QWidget* top = widget->window();
  const QPointer<QWindow> window = top->windowHandle();
  if (!window) return QStringLiteral("click on a window not shown");
  const QPointF local = widget->mapTo(top, at);
  const QPointF global = window->mapToGlobal(local.toPoint());
  const QString said = QStringLiteral("%1 %2 (%3,%4) in %5")
                           .arg(twice ? QStringLiteral("double click") : QStringLiteral("click"), name_of(widget))
                           .arg(at.x())
                           .arg(at.y())
                           .arg(top->windowTitle());
  // Far apart in time unless meant as a double click.
  timestamp_ += 1000;
  // A window that went meanwhile (closed by the first click, say) is no
  // longer on screen to take the rest.
  const auto on_screen = [&] { return window && window->isVisible(); };
  for (int round = 0; round < (twice ? 2 : 1) && on_screen(); ++round) {
    timestamp_ += 10;
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, timestamp_);
    timestamp_ += 10;
    if (on_screen())
      qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                          Qt::NoModifier, timestamp_);
  }
  return said;
}

QString EventSource::answer_box() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return wait();
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  if (!ok) return QStringLiteral("a box without OK");
  return click(ok, ok->rect().center());
}

QString EventSource::random_key() {
  int total = 0;
  for (const KeyChoice& k : keys) total += k.weight;
  int roll = pick(total);
  for (const KeyChoice& k : keys) {
    if (roll < k.weight) return key(k.key);
    roll -= k.weight;
  }
  return key(Qt::Key_0);
}

QString EventSource::random_click() {
  const auto windows = visible_windows();
  if (windows.empty()) return QStringLiteral("click with no window");
  // Mostly on what is in front: an open menu, a modal box, the active
  // window; now and then anywhere, as a child mashing does.
  QWidget* window = nullptr;
  if (QWidget* popup = QApplication::activePopupWidget(); popup && chance(0.8)) window = popup;
  else if (QWidget* modal = QApplication::activeModalWidget(); modal && chance(0.7)) window = modal;
  else if (QWidget* active = QApplication::activeWindow(); active && chance(0.5)) window = active;
  else window = windows[static_cast<std::size_t>(pick(static_cast<int>(windows.size())))];

  const auto targets = targets_in(window);
  int total = 0;
  for (const auto& t : targets) total += t.second;
  int roll = pick(total);
  QWidget* target = targets.front().first;
  for (const auto& [w, weight] : targets) {
    if (roll < weight) {
      target = w;
      break;
    }
    roll -= weight;
  }
  const QPoint at(pick(target->width()), pick(target->height()));
  return click(target, at, chance(0.05));
}

QString EventSource::switch_window() {
  const auto windows = visible_windows();
  if (windows.empty()) return QStringLiteral("switch with no window");
  QWidget* w = windows[static_cast<std::size_t>(pick(static_cast<int>(windows.size())))];
  w->activateWindow();
  return QStringLiteral("switch to %1").arg(w->windowTitle());
}

QString EventSource::wait() {
  // Time passes on the soak's own clock, so that a sequence replays the
  // same: whatever the drill window waits for (the banner, the pause) is
  // over now, and the active slot blinks once.
  auto* drill = qobject_cast<DrillWindow*>(main_window_());
  if (!drill) return QStringLiteral("time passes");
  const QPointer<DrillWindow> alive = drill;
  for (const QPointer<QTimer> timer : drill->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
    if (!alive) break;
    if (!timer || !timer->isActive()) continue;
    if (timer->isSingleShot()) timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
  }
  return QStringLiteral("time passes");
}

}  // namespace bunsu::soak
