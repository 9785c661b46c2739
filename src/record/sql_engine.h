// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the record's two database engines differ: the Qt SQL
// driver, what a fresh connection is told, and where the schema keeps its
// version. The tables, the migrations and every query are written once in
// SQL that both engines read.
#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace bunsu {

enum class Engine { sqlite, postgres };

struct EngineSql {
  Engine engine;
  const char* driver;
  // Run on every new connection before anything is read.
  QStringList on_connect;
  // A quick look that the file is whole (none where the server sees to it).
  QString quick_check;
  // Run once the file is known to be ours and whole, before anything is written.
  QStringList before_writing;
  // Folds the journal back into the file, when nothing waits (none: the engine does it).
  QString checkpoint;
  // The same, then empties the journal: at the start, at the end, and when
  // it has grown too long.
  QString empty_journal;
  // The schema's version: read (one row, one number; no row reads 0) and
  // written (with %1 for the number) inside the migration's transaction.
  QString read_version;
  QStringList write_version;
};

const EngineSql& engine_sql(Engine engine);

}  // namespace bunsu
