// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's windows drawn at the design size (800 x 600) on the
// offscreen platform and written as PNG files, for the browser's tests to
// compare their own windows with: the menu (below its menu bar), both drill windows once their
// first problem stands, the score window, and the two number tools.
//   desktop_shots OUTPUT_FOLDER [DATA_FOLDER]
// The data folder (the shipped problem files) is by default the program's own.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "base/app_context.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "drill/frmbunsu.h"
#include "drill3/frmbunsu2.h"
#include "menu/frmhyosi.h"
#include "score/frmtokuten.h"
#include "tools/frmkobaisu.h"
#include "tools/frmyakusu.h"

namespace {

using namespace bunsu;

class QuietServices : public Services {
 public:
  void play(Sound) override {}
  void message(QWidget*, const QString&, const QString&) override {}
  void beep() override {}
};

class StayingHandOver : public HandOver {
 public:
  bool show(Screen, QWidget*, DrillResult) override { return false; }
  void end_program() override {}
};

// Runs the event loop until `done` holds, for at most `ms`.
bool settle(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
  return true;
}

bool save(QWidget* w, const QDir& out, const char* name) {
  settle([] { return false; }, 50);
  const QImage image = w->grab().toImage();
  const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (!image.save(path)) {
    std::fprintf(stderr, "desktop_shots: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: desktop_shots OUTPUT_FOLDER [DATA_FOLDER]\n");
    return 2;
  }
  Q_INIT_RESOURCE(art);
  install_font_substitutes();
  install_accessible_pictures();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;

  QuietServices services;
  StayingHandOver hand_over;
  AppContext ctx;
  ctx.timings = {10, 10, 200};
  ctx.program_dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QCoreApplication::applicationDirPath();
  ctx.screen = {800, 600};
  ctx.services = &services;
  ctx.hand_over = &hand_over;

  bool ok = true;
  {
    // Below its menu bar: the part the browser's stage stands for.
    frmhyosi menu(ctx);
    menu.show();
    ok &= save(menu.centralWidget(), out, "menu");
  }
  for (const auto& [syurui, name] : {std::pair{0, "drill"}, std::pair{20, "drill3"}}) {
    ctx.syurui = static_cast<std::int16_t>(syurui);
    DrillWindow* w = syurui == 20 ? static_cast<DrillWindow*>(new frmbunsu2(ctx)) : new frmbunsu(ctx);
    w->show();
    if (!settle([w] { return w->state().started(); })) {
      std::fprintf(stderr, "desktop_shots: the %s never started\n", name);
      ok = false;
    }
    ok &= save(w, out, name);
    if (syurui == 0) {
      for (const auto& [tool, tool_name] :
           {std::pair<QWidget*, const char*>{new frmyakusu(w, QStringLiteral("12"), QStringLiteral("18")), "divisors"},
            std::pair<QWidget*, const char*>{new frmkobaisu(w, QStringLiteral("4"), QStringLiteral("6")), "multiples"}}) {
        tool->show();
        // The boxes as they stand, without a selection drawn over them.
        for (QLineEdit* box : tool->findChildren<QLineEdit*>()) box->deselect();
        ok &= save(tool, out, tool_name);
        delete tool;
      }
    }
    delete w;
  }
  {
    frmtokuten score(ctx, DrillResult{10, {}});
    score.show();
    ok &= save(&score, out, "score");
  }
  return ok ? 0 : 1;
}
