// The fraction drill: one running copy, then the menu.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <cstdio>

#include "app/after_first_paint.h"
#include "app/app.h"
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/single_copy.h"
#include "base/data_folders.h"
#include "base/qt_look.h"
#include "base/widgets.h"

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

  bunsu::SingleCopy single_copy;
  if (!single_copy.acquire()) {
    bunsu::show_message(nullptr, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
    return 0;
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
  // Windows close themselves as they hand over; the end commands end the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  app.show(bunsu::Screen::menu, nullptr);
  bunsu::after_first_paint(app.current(), [&services] { services.prepare(); });
  const int code = QApplication::exec();

  QList<QPointer<QWidget>> left;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) left.append(w);
  for (const QPointer<QWidget>& w : left) delete w.data();
  return code;
}
