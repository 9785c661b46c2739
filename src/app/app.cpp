// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

#include "base/placing.h"
#include "base/qt_look.h"
#include "drill/frmbunsu.h"
#include "drill3/frmbunsu2.h"
#include "layout/window_texts.h"
#include "menu/frmhyosi.h"
#include "kiroku/frmkiroku.h"
#include "record/practice_choice.h"
#include "record/record_store.h"
#include "server/server_sender.h"
#include "score/frmtokuten.h"

namespace bunsu {

App::App(AppContext& context) : ctx_(context) { ctx_.hand_over = this; }

App::~App() {
  if (ctx_.hand_over == this) ctx_.hand_over = nullptr;
  delete current_.data();
}

bool App::show(Screen screen, QWidget* from, DrillResult result) {
  // A window already handed over (an event still on its way to it) leads nowhere.
  if (from && from != current_.data()) return false;
  QWidget* next = nullptr;
  bool full_screen = false;
  switch (screen) {
    case Screen::menu: next = new frmhyosi(ctx_); break;
    case Screen::two_term: next = new frmbunsu(ctx_); full_screen = true; break;
    case Screen::score: next = new frmtokuten(ctx_, result); break;
    case Screen::three_term: next = new frmbunsu2(ctx_); full_screen = true; break;
  }
  next->setAttribute(Qt::WA_DeleteOnClose);
  next->installEventFilter(this);
  current_ = next;
  if (!ctx_.screen.isEmpty()) {
    next->show();  // a fixed screen size (tests): keep the size the window took
  } else if (full_screen) {
    next->showFullScreen();
  } else {
    next->showMaximized();
  }
  next->raise();
  next->activateWindow();
  // The window system confirms the activation only after the window's first
  // picture, and the control with the focus would then be drawn a second time
  // in its active look. Taken as granted here, the first picture is already
  // the final one and the confirmation changes nothing.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(next);
  QT_WARNING_POP
  if (from) {
    leaving_ = from;
    from->close();
    leaving_ = nullptr;
  }
  return true;
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && watched != leaving_.data() && watched == current_.data()) {
    // Closed from outside, the window on screen is the last one: the program
    // ends rather than run on unseen.
    end_program();
  }
  return false;
}

void App::show_record(QWidget* over) {
  // Over the window that asked, and modal to it: the hand-over stays where it was.
  if (!over || over != current_.data()) return;
  auto* window = new frmkiroku(ctx_, record_, over);
  if (csv_chooser_) window->choose_csv_path = csv_chooser_;
  if (sender_) window->add_note(sender_text(sender_->status()));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::WindowModal);
  window->setGeometry(over->geometry());
  // Its own frame comes on top of the size of the window beneath.
  keep_on_screen(window);
  window->open();
  window->raise();
  window->activateWindow();
}

bool App::start_practice(QWidget* asking) {
  QWidget* under = current_.data();
  if (!under) return false;
  const auto tell = [&](const QString& text) {
    if (ctx_.services)
      ctx_.services->message(asking ? asking : under, text, to_qstring(text_named(window_texts::message, "title")));
  };
  std::optional<PracticeTarget> target;
  if (record_) {
    // The drill just ended may still be on its way to the file.
    record_->writer().flush(1000);
    target = practice_target(record_->path(), QDate::currentDate());
  }
  if (!target) {
    tell(QStringLiteral("この%1週間に、れんしゅうするまちがいはありません。").arg(mistake_weeks));
    return false;
  }
  const auto seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  PracticeLines made = practice_lines(target->syurui, target->mistake, seed);
  if (made.lines.empty()) {
    tell(to_qstring(made.error));
    return false;
  }
  ctx_.practice = PracticeRequest{static_cast<std::int16_t>(target->syurui),
                                  std::string(pattern_of(target->mistake).key), std::move(made.lines)};
  const std::int16_t was = ctx_.syurui;
  ctx_.syurui = static_cast<std::int16_t>(target->syurui);
  // The record window over the main window goes with it.
  if (asking && asking != under) asking->close();
  if (!show(drill_screen(ctx_.syurui), under)) {
    ctx_.practice.reset();
    ctx_.syurui = was;
    return false;
  }
  return true;
}

void App::end_program() {
  if (ending_)
    ending_();
  else
    QCoreApplication::exit(0);
}

}  // namespace bunsu
