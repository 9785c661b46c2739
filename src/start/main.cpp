// The fraction drill: one running copy, the program folder as working folder,
// then the menu.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>

#include "base/qt_look.h"
#include "start/app.h"
#include "start/desktop_services.h"
#include "start/single_copy.h"

int main(int argc, char* argv[]) {
  Q_INIT_RESOURCE(art);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bunsu-drill"));
  bunsu::install_font_substitutes();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg")));

  bunsu::SingleCopy single_copy;
  if (!single_copy.acquire()) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("警告"), QStringLiteral("下にあるよ"), QMessageBox::Ok);
    box.exec();
    return 0;
  }

  const QString program_dir = QCoreApplication::applicationDirPath();
  QDir::setCurrent(program_dir);

  bunsu::AppContext context;
  context.program_dir = program_dir;
  bunsu::DesktopServices services(program_dir);
  context.services = &services;
  bunsu::App app(context);
  // Windows close themselves as they hand over; the end commands end the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  app.show(bunsu::Screen::menu);
  const int code = QApplication::exec();

  QList<QPointer<QWidget>> left;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) left.append(w);
  for (const QPointer<QWidget>& w : left) delete w.data();
  return code;
}
