// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own windows and record, driven fast to be killed:
// drill after drill of random two-term types, answers right or wrong, back
// to the menu or once more from the score window. Prints "judged" once each
// answer has been handed to the record. Never ends by itself.
//   program_kill_probe RECORD_PATH SEED
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

#include "app/app.h"
#include "base/qt_look.h"
#include "drill/drill_window.h"
#include "drill_driver.h"
#include "menu/frmhyosi.h"
#include "record/record_store.h"
#include "score/frmtokuten.h"

namespace {

using namespace bunsu;

// No sound, and a message box that is closed at once.
class QuietServices : public Services {
 public:
  void play(Sound) override {}
  void message(QWidget*, const QString&, const QString&) override {}
  void beep() override {}
};

// Tells the record, then says so.
class Telling : public DrillObserver {
 public:
  explicit Telling(RecordStore& store) : store_(store) {}
  void drill_started(int syurui) override { store_.drill_started(syurui); }
  void problem_shown(int position, bool redo) override { store_.problem_shown(position, redo); }
  void help_opened(Command command) override { store_.help_opened(command); }
  void answer_judged(const JudgedAnswer& answer) override {
    store_.answer_judged(answer);
    std::puts("judged");
    std::fflush(stdout);
  }
  void drill_ended(DrillEnd how, int score) override { store_.drill_ended(how, score); }

 private:
  RecordStore& store_;
};

}  // namespace

static void init_art() { Q_INIT_RESOURCE(art); }

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  init_art();
  install_font_substitutes();
  if (argc < 3) return 2;
  QApplication::setQuitOnLastWindowClosed(false);
  RecordStore store(RecordWriter::Options{QString::fromLocal8Bit(argv[1])});
  Telling telling(store);
  QuietServices services;
  AppContext ctx;
  // A tenth of the real waits: far quicker than a child, who also thinks
  // before each answer and reads the score window after each drill.
  ctx.timings = {150, 100, 200};
  ctx.program_dir = QStringLiteral(BUNSU_DATA_DIR);
  ctx.screen = QSize(800, 600);
  ctx.services = &services;
  ctx.observer = &telling;
  App app(ctx);
  app.set_record(&store);
  QRandomGenerator random(static_cast<quint32>(std::atoi(argv[2])));
  app.show(Screen::menu, nullptr);

  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    QWidget* w = app.current();
    if (auto* menu = qobject_cast<frmhyosi*>(w)) {
      menu->List1->setCurrentRow(static_cast<int>(random.bounded(20)));
      menu->Command1->click();
    } else if (auto* drill = qobject_cast<DrillWindow*>(w)) {
      if (!drill->state().started() || drill->pausing() || drill->state().judging()) return;
      const Answer right = drill->answer();
      testing::write_answer(drill, random.bounded(4) == 0 ? testing::wrong_answer(right) : right);
      drill->cmdtasikame->click();
    } else if (auto* score = qobject_cast<frmtokuten*>(w)) {
      (random.bounded(2) ? score->Command1 : score->Command2)->click();
    }
  });
  step.start(2);
  return QApplication::exec();
}
