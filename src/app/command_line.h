// The program's command line: a teacher may name a folder of problem files,
// a classroom share for example, whose files take the place of the shipped
// ones. A child starts the program from the desktop menu with none.
#pragma once

#include <QString>
#include <QStringList>

namespace bunsu {

struct StartOptions {
  QString folder;  // the named folder; empty when none
  bool help = false;
  bool teacher = false;  // the problem maker for teachers instead of the menu
  QString error;  // in Japanese; empty when the line was understood
};

StartOptions read_command_line(const QStringList& arguments);

QString usage_text();

// The folders searched before the shipped files, first wins: the named
// folder, then the user's own data folder.
QStringList own_data_folders(const StartOptions& options);

}  // namespace bunsu
