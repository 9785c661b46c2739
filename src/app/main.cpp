// The fraction drill: one running copy, then the menu.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

#include "app/after_first_paint.h"
#include "app/app.h"
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/ending.h"
#include "app/single_copy.h"
#include "base/data_folders.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "teacher/maker_window.h"

int main(int argc, char* argv[]) {
  Q_INIT_RESOURCE(art);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(bunsu::application_name));
  // Ties the windows to the desktop entry, for the desktop's name and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(bunsu::application_name));
  bunsu::install_font_substitutes();
  bunsu::install_accessible_pictures();

  const bunsu::StartOptions options = bunsu::read_command_line(QApplication::arguments());
  if (options.help || !options.error.isEmpty()) {
    const QString text = (options.error.isEmpty() ? QString() : options.error + QLatin1String("\n\n")) +
                         bunsu::usage_text();
    std::fputs(text.toUtf8().constData(), options.help ? stdout : stderr);
    return options.help ? 0 : 2;
  }
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg")));
  // The teacher's problem maker plays no sound and writes only the teacher's
  // folder, so it runs beside a child's drill.
  if (options.teacher) return bunsu::run_problem_maker(options.folder);

  bunsu::SingleCopy single_copy;
  switch (single_copy.acquire()) {
    case bunsu::LockResult::acquired: break;
    case bunsu::LockResult::held_elsewhere:
      bunsu::show_message(nullptr, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
      return 0;
    case bunsu::LockResult::unavailable:
      // Keeping a second copy out is not worth keeping the first one out.
      std::fprintf(stderr, "bunsu: 二つ目を止めるための印 %s を作れないまま始めます（%s）\n",
                   qPrintable(bunsu::default_lock_path()), qPrintable(single_copy.why()));
      break;
  }

  bunsu::AppContext context;
  context.program_dir = QCoreApplication::applicationDirPath();
  context.own_dirs = bunsu::own_data_folders(options);
  if (!options.folder.isEmpty() && !QFileInfo(options.folder).isDir())
    bunsu::show_message(nullptr,
                        QStringLiteral("問題のフォルダ「%1」が見つかりません。\nいつもの問題で始めます。").arg(options.folder),
                        QStringLiteral("お知らせ"));
  bunsu::DesktopServices services(context.program_dir, context.own_dirs);
  context.services = &services;
  bunsu::App app(context);
  app.set_ending([&] { bunsu::leave_at_once(services, single_copy); });
  // Windows close themselves as they hand over; the end commands leave at once.
  QApplication::setQuitOnLastWindowClosed(false);
  app.show(bunsu::Screen::menu, nullptr);
  bunsu::after_first_paint(app.current(), [&services] { services.prepare(); });
  // The loop ends by itself only when the desktop asks every program to quit.
  bunsu::leave_at_once(services, single_copy, QApplication::exec());
}
