// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/toolkit_setup.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "app/accessibility.h"
#include "app/command_line.h"
#include "app/server_start.h"
#include "base/data_folders.h"
#include "base/qt_look.h"
#include "base/widgets.h"

#ifndef BUNSU_DESKTOP_ID
#error "the build names the desktop id"
#endif

namespace bunsu {

std::optional<int> answer_without_windows(int argc, char* argv[]) {
  // Qt's own options (-platform, -style ...) are known only once the
  // application object has taken them off the line, so an unknown word is
  // left for the second reading then.
  const StartOptions early = read_command_line(command_line_words(argc, argv));
  if (early.help || early.version || (!early.error.isEmpty() && !early.unknown))
    return answer_on_terminal(argc, argv, early);
  if (early.set_up_record_server && early.error.isEmpty()) return set_up_record_server(argc, argv, early);
  return std::nullopt;
}

void set_up_toolkit() {
  QApplication::setApplicationName(QString::fromLatin1(application_name));
  // Ties the windows to the desktop entry, for the desktop's name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(BUNSU_DESKTOP_ID));
  install_program_style();
  install_font_substitutes();
  if (!install_toolkit_translations())
    std::fputs("bunsu: Qt の日本語訳 (qtbase_ja) が見つかりません。右クリックのメニューなどは英語のままです\n", stderr);
  install_accessible_pictures();
  install_accessibility();
}

void set_window_icon() { QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg"))); }

}  // namespace bunsu
