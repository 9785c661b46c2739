// SPDX-License-Identifier: GPL-3.0-or-later
// The fraction drill: one running copy, then the menu.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "app/accessibility.h"
#include "app/after_first_paint.h"
#include "app/app.h"
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/end_on_signal.h"
#include "app/ending.h"
#include "app/font_warmup.h"
#include "app/server_start.h"
#include "app/single_copy.h"
#include "base/data_folders.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/window_texts.h"
#include "record/record_store.h"
#include "server/server_sender.h"
#include "teacher/maker_window.h"

#ifndef BUNSU_DESKTOP_ID
#error "the build names the desktop id"
#endif

int main(int argc, char* argv[]) {
  // Read before any window system is asked for, so --help answers without a
  // display. Qt's own options (-platform, -style ...) are known only once the
  // application object has taken them off the line, so the line is read
  // again then.
  if (const bunsu::StartOptions early = bunsu::read_command_line(bunsu::command_line_words(argc, argv));
      early.help || early.version || (!early.error.isEmpty() && !early.unknown))
    return bunsu::answer_on_terminal(argc, argv, early);
  if (const bunsu::StartOptions early = bunsu::read_command_line(bunsu::command_line_words(argc, argv));
      early.set_up_record_server && early.error.isEmpty())
    return bunsu::set_up_record_server(argc, argv, early);

  bunsu::FontConfigWarmup fonts_read;
  Q_INIT_RESOURCE(art);
  QApplication application(argc, argv);
  const bunsu::StartOptions options = bunsu::read_command_line(QApplication::arguments());
  if (!options.error.isEmpty()) return bunsu::answer_on_terminal(argc, argv, options);
  QApplication::setApplicationName(QString::fromLatin1(bunsu::application_name));
  // Ties the windows to the desktop entry, for the desktop's name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(BUNSU_DESKTOP_ID));
  bunsu::install_program_style();
  bunsu::install_font_substitutes();
  if (!bunsu::install_toolkit_translations())
    std::fputs("bunsu: Qt の日本語訳 (qtbase_ja) が見つかりません。右クリックのメニューなどは英語のままです\n", stderr);
  bunsu::install_accessible_pictures();
  bunsu::install_accessibility();
  fonts_read.wait();

  // The teachers' windows take the icon at once; the menu only once it is on
  // screen, as drawing the picture costs its first showing a few milliseconds.
  const auto set_icon = [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg"))); };
  if (options.teacher || options.class_record) set_icon();
  // The teacher's problem maker plays no sound and writes only the teacher's
  // folder, so it runs beside a child's drill.
  if (options.teacher) return bunsu::run_problem_maker(options.folder);
  // So does the class's record, which only reads the school's server.
  if (options.class_record) return bunsu::run_class_window(options);

  bunsu::SingleCopy single_copy;
  switch (single_copy.acquire()) {
    case bunsu::LockResult::acquired: break;
    case bunsu::LockResult::held_elsewhere:
      set_icon();
      bunsu::show_message(nullptr, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
      return 0;
    case bunsu::LockResult::unavailable:
      // Keeping a second copy out is not worth keeping the first one out.
      std::fprintf(stderr, "bunsu: 二つ目を止めるための印 %s を作れないまま始めます（%s）\n",
                   qPrintable(bunsu::default_lock_path()), qPrintable(single_copy.why()));
      break;
  }

  bunsu::AppContext context;
  context.program_dir = bunsu::shipped_folder(QCoreApplication::applicationDirPath());
  context.own_dirs = bunsu::own_data_folders(options);
  bunsu::DesktopServices services(context.program_dir, context.own_dirs);
  context.services = &services;
  bunsu::App app(context);
  std::unique_ptr<bunsu::RecordStore> record;
  std::unique_ptr<bunsu::ServerSender> sender;  // goes before the record it reads
  std::unique_ptr<bunsu::SendingObserver> sending;
  app.set_ending([&] {
    // The rows of the drill just ended are on their way to the file; they
    // take a few milliseconds, and a file that cannot be written is not
    // waited for. Then the journal is folded into the file and emptied.
    if (record) record->writer().finish(500);
    bunsu::leave_at_once(services, single_copy);
  });
  // The desktop's word to end (a logout, kill) ends it the same way.
  const bunsu::EndOnSignal end_on_signal([&] { app.end_program(); });
  if (const QString fault = options.folder.isEmpty() ? QString() : bunsu::named_folder_fault(options.folder);
      !fault.isEmpty()) {
    set_icon();
    bunsu::show_message(nullptr, fault + QStringLiteral("\nいつもの問題で始めます。"),
                        bunsu::to_qstring(bunsu::text_named(bunsu::window_texts::message, "title")));
  }
  // Windows close themselves as they hand over; the end commands leave at once.
  QApplication::setQuitOnLastWindowClosed(false);
  app.show(bunsu::Screen::menu, nullptr);
  bunsu::after_first_paint(app.current(), [&] {
    set_icon();
    services.prepare();
    record = std::make_unique<bunsu::RecordStore>(bunsu::RecordWriter::Options{bunsu::default_record_path()});
    context.observer = record.get();
    app.set_record(record.get());
    sender = bunsu::start_sender(*record, options);
    if (sender) {
      sending = std::make_unique<bunsu::SendingObserver>(*record, *sender);
      context.observer = sending.get();
      app.set_sender(sender.get());
    }
  });
  // The loop ends by itself only when the desktop asks every program to quit.
  const int code = QApplication::exec();
  if (record) record->writer().finish(500);
  bunsu::leave_at_once(services, single_copy, code);
}
