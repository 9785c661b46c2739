#include "start/app.h"

#include <QCoreApplication>

#include "drill/frmbunsu.h"
#include "score/frmtokuten.h"
#include "start/frmhyosi.h"

namespace bunsu {

App::App(AppContext& context) : ctx_(context) { ctx_.hand_over = this; }

bool App::show(Screen screen) {
  QWidget* next = nullptr;
  bool full_screen = false;
  switch (screen) {
    case Screen::menu: next = new frmhyosi(ctx_); break;
    case Screen::two_term: next = new frmbunsu(ctx_); full_screen = true; break;
    case Screen::score: next = new frmtokuten(ctx_); break;
    case Screen::three_term:
      // The three-term drill is not part of this program yet.
      ctx_.services->message(current_, QStringLiteral("この問題はまだ準備中です。ほかの問題をえらんでね。"),
                             QStringLiteral("お知らせ"));
      return false;
  }
  next->setAttribute(Qt::WA_DeleteOnClose);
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
  return true;
}

void App::end_program() { QCoreApplication::exit(0); }

}  // namespace bunsu
