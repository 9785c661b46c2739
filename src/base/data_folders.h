// Where the program's data files come from. Installed, the shipped problem
// files lie in a folder a teacher cannot write; a file of the same name in the
// user's own data folder, or in a classroom folder named at start, is used
// instead, file by file.
#pragma once

#include <QString>
#include <QStringList>

namespace bunsu {

// The program's name for the desktop: its data folder, lock and desktop entry
// are named after it.
inline constexpr char application_name[] = "bunsu-drill";

// The user's own data folder (for example ~/.local/share/bunsu-drill), the
// desktop's place for the program's data. Needs the application's name set
// to application_name.
QString user_data_folder();

// The path of data file `name`: from the first of `own_folders` that holds a
// file of that name, else from `shipped_folder`. A file that is there but
// cannot be read is still chosen, so the child is told about that file.
QString choose_data_file(const QStringList& own_folders, const QString& shipped_folder, const QString& name);

}  // namespace bunsu
