// SPDX-License-Identifier: GPL-3.0-or-later
// The record's tables and the steps that bring an older file up to date. A
// step is never changed once released; a new version adds a step.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

#include "record/sql_engine.h"

class QSqlDatabase;

namespace bunsu {

struct Migration {
  int version;           // the version the file has after this step
  QStringList statements;
  QStringList file_only;  // run on a child's own file only
};

std::span<const Migration> migrations();
int latest_schema_version();
// The latest version that changed what a school's server holds: a server at
// it or after has every table this program writes to, though steps for a
// child's own file may have come since.
int latest_server_version();

enum class MigrateResult { ok, newer, failed };

struct Migrated {
  MigrateResult result = MigrateResult::failed;
  int found = 0;    // the version the file had
  QString error;    // the database's own words when it failed
};

// Reads the file's version and runs every later step up to `up_to`, each
// step in a transaction of its own. A file of a newer version is left as it
// is.
Migrated migrate(QSqlDatabase& db, const EngineSql& sql, int up_to = latest_schema_version());

int schema_version(QSqlDatabase& db, const EngineSql& sql);

}  // namespace bunsu
