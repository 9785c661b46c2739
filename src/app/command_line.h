// SPDX-License-Identifier: GPL-3.0-or-later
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
  bool version = false;
  bool teacher = false;  // the problem maker for teachers instead of the menu
  bool class_record = false;         // the class's record from the school's server instead of the menu
  bool set_up_record_server = false;  // prepares the school's server's tables, then ends
  QString record_server;  // a record server named for this start; empty: the setting files'
  QString error;  // in Japanese; empty when the line was understood
  // The error is a word the program does not know, which may yet be one of
  // Qt's own options (-platform, -style ...).
  bool unknown = false;
};

// Reads the line as given to main; needs no application object.
StartOptions read_command_line(const QStringList& arguments);

// The words of main's argv, for read_command_line before the application
// object exists.
QStringList command_line_words(int argc, char** argv);

// Answers --help, --version or a line that was not understood on the
// terminal and returns the exit status. With no application object yet, it
// makes one of its own that needs no display.
int answer_on_terminal(int argc, char** argv, const StartOptions& options);

// The text of --help; needs the application object.
QString help_text();

// The folders searched before the shipped files (own_data_folders of the
// named folder).
QStringList own_data_folders(const StartOptions& options);

}  // namespace bunsu
