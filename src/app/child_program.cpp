// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/child_program.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/after_first_paint.h"
#include "app/app.h"
#include "app/desktop_services.h"
#include "app/end_on_signal.h"
#include "app/ending.h"
#include "app/server_start.h"
#include "app/single_copy.h"
#include "app/toolkit_setup.h"
#include "base/data_folders.h"
#include "base/widgets.h"
#include "layout/window_texts.h"
#include "record/record_store.h"
#include "server/server_sender.h"

namespace bunsu {

namespace {

// Takes the single-copy lock: false when another copy runs, which the child
// is told about (its window is further down the pile).
bool take_single_copy(SingleCopy& single_copy) {
  switch (single_copy.acquire()) {
    case LockResult::acquired: break;
    case LockResult::held_elsewhere:
      set_window_icon();
      show_message(nullptr, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
      return false;
    case LockResult::unavailable:
      // Keeping a second copy out is not worth keeping the first one out.
      std::fprintf(stderr, "bunsu: 二つ目を止めるための印 %s を作れないまま始めます（%s）\n",
                   qPrintable(default_lock_path()), qPrintable(single_copy.why()));
      break;
  }
  return true;
}

// The learning record and what sends it on, made once the menu is on screen.
struct Record {
  std::unique_ptr<RecordStore> store;
  std::unique_ptr<ServerSender> sender;  // goes before the store it reads
  std::unique_ptr<SendingObserver> sending;

  void open(AppContext& context, App& app, const StartOptions& options) {
    store = std::make_unique<RecordStore>(RecordWriter::Options{default_record_path()});
    context.observer = store.get();
    app.set_record(store.get());
    sender = start_sender(*store, options);
    if (sender) {
      sending = std::make_unique<SendingObserver>(*store, *sender);
      context.observer = sending.get();
      app.set_sender(sender.get());
    }
  }

  // The rows of the drill just ended are on their way to the file; they take
  // a few milliseconds, and a file that cannot be written is not waited for.
  void finish() {
    if (store) store->writer().finish(500);
  }
};

// A folder named on the command line that cannot be used: said, then the
// usual problems are used.
void tell_folder_fault(const StartOptions& options) {
  const QString fault = options.folder.isEmpty() ? QString() : named_folder_fault(options.folder);
  if (fault.isEmpty()) return;
  set_window_icon();
  show_message(nullptr, fault + QStringLiteral("\nいつもの問題で始めます。"),
               to_qstring(text_named(window_texts::message, "title")));
}

}  // namespace

int run_child_program(const StartOptions& options) {
  SingleCopy single_copy;
  if (!take_single_copy(single_copy)) return 0;

  AppContext context;
  context.program_dir = shipped_folder(QCoreApplication::applicationDirPath());
  context.own_dirs = own_data_folders(options);
  DesktopServices services(context.program_dir, context.own_dirs);
  context.services = &services;
  App app(context);
  Record record;
  app.set_ending([&] {
    // Then the journal is folded into the file and emptied.
    record.finish();
    leave_at_once(services, single_copy);
  });
  // The desktop's word to end (a logout, kill) ends it the same way.
  const EndOnSignal end_on_signal([&] { app.end_program(); });
  tell_folder_fault(options);
  // Windows close themselves as they hand over; the end commands leave at once.
  QApplication::setQuitOnLastWindowClosed(false);
  app.show(Screen::menu, nullptr);
  // The icon only now: drawing the picture costs the menu's first showing a
  // few milliseconds.
  after_first_paint(app.current(), [&] {
    set_window_icon();
    services.prepare();
    record.open(context, app, options);
  });
  // The loop ends by itself only when the desktop asks every program to quit.
  const int code = QApplication::exec();
  record.finish();
  leave_at_once(services, single_copy, code);
}

}  // namespace bunsu
