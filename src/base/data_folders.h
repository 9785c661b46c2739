// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's data files come from. Installed, the shipped problem
// files lie in a folder a teacher cannot write; a file of the same name in a
// classroom folder named at start, in the user's own data folder or in a
// folder the school's administrator set up for every account is used
// instead, file by file.
#pragma once

#include <QString>
#include <QStringList>

namespace bunsu {

// The program's name for the desktop: its data folders, lock and desktop
// entry are named after it.
inline constexpr char application_name[] = "bunsu-drill";

// The user's own data folder (for example ~/.local/share/bunsu-drill), the
// desktop's place for the program's data. Needs the application's name set
// to application_name.
QString user_data_folder();

// The folders whose files take the place of the shipped ones, first wins:
// `named_folder` (none when empty), then the user's own data folder, then
// the system-wide ones of XDG_DATA_DIRS, in the desktop's own lookup order.
QStringList own_data_folders(const QString& named_folder);

// The folder of the shipped files for a program in `program_dir`: installed,
// the data folder of the program's prefix (/usr/bin -> /usr/share/bunsu-drill);
// in the build tree, where nothing is installed, the program's own folder.
QString shipped_folder(const QString& program_dir);

// The path of data file `name`: from the first of `own_folders` that holds an
// entry of that name, else from `shipped_folder`. An entry that is there but
// cannot be read (a folder, a link to nowhere or to itself, a pipe) is still
// chosen, so whoever put it there is told about that file.
QString choose_data_file(const QStringList& own_folders, const QString& shipped_folder, const QString& name);

// Makes `folder` and whatever of its parents is missing, each the owner's
// alone (0700, as the desktop asks of the folders it names); folders that
// are there already keep their mode. False when it is not a folder after.
bool make_private_folder(const QString& folder);

// Why a folder named at start gives no files, in Japanese, for a box that
// goes on to say the shipped problems are used (the words after the path on
// a line of their own); empty when it can be read.
QString named_folder_fault(const QString& folder);

// Why no file can be written into `folder`, in a few Japanese words that
// name the cause (no such folder, not a folder, no right to write, a disk
// that is read-only or full); empty when nothing in sight stands in the way.
QString folder_write_fault(const QString& folder);

// 「path」に書きこめませんでした, with the cause folder_write_fault finds in
// the file's folder in brackets when it finds one: the system's own words
// for a failed write are English.
QString could_not_write(const QString& path);

// Why the entry at `path` cannot be read as a file, in a few Japanese words;
// empty for a readable file and for no entry at all.
QString data_file_fault(const QString& path);

}  // namespace bunsu
