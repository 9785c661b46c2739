// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace bunsu {

namespace {

// Times are UTC in ISO 8601 with milliseconds (they sort as text on both
// engines); `day` is the child's own calendar day the drill began on. Every
// row has an id made on the machine, so a row sent to a school's server twice
// is the same row.
const std::array<Migration, 3> steps{{
    {1,
     {QStringLiteral("CREATE TABLE drill ("
                     " uuid TEXT PRIMARY KEY,"
                     " syurui INTEGER NOT NULL,"
                     " started_at TEXT NOT NULL,"
                     " day TEXT NOT NULL,"
                     " ended_at TEXT,"
                     " ending TEXT,"  // finished, back_to_menu, ended, closed; none: cut off
                     " score INTEGER)"),
      QStringLiteral("CREATE INDEX drill_by_start ON drill (started_at)"),
      QStringLiteral("CREATE TABLE answer ("
                     " uuid TEXT PRIMARY KEY,"
                     " drill_uuid TEXT NOT NULL REFERENCES drill (uuid),"
                     " syurui INTEGER NOT NULL,"
                     " judged_at TEXT NOT NULL,"
                     " position INTEGER NOT NULL,"
                     " redo INTEGER NOT NULL,"
                     " problem_line TEXT NOT NULL,"
                     " problem TEXT NOT NULL,"
                     " correct_whole INTEGER NOT NULL,"
                     " correct_den INTEGER NOT NULL,"
                     " correct_num INTEGER NOT NULL,"
                     " written_whole TEXT NOT NULL,"
                     " written_den TEXT NOT NULL,"
                     " written_num TEXT NOT NULL,"
                     " verdict TEXT NOT NULL,"
                     " mistake TEXT NOT NULL,"
                     " help TEXT NOT NULL,"
                     " think_ms INTEGER NOT NULL,"
                     " tokuten INTEGER NOT NULL)"),
      QStringLiteral("CREATE INDEX answer_by_drill ON answer (drill_uuid)"),
      QStringLiteral("CREATE INDEX answer_by_type ON answer (syurui, redo, verdict)"),
      QStringLiteral("CREATE INDEX answer_by_time ON answer (judged_at, syurui, redo, verdict, mistake)"),
      QStringLiteral("CREATE INDEX answer_by_mistake ON answer (mistake, judged_at)")}},
    // Who practised where, for a class that shares one server.
    {2,
     {QStringLiteral("ALTER TABLE drill ADD COLUMN login TEXT"),
      QStringLiteral("ALTER TABLE drill ADD COLUMN machine TEXT")}},
    // A drill made to practise one mistake carries that mistake's key.
    {3, {QStringLiteral("ALTER TABLE drill ADD COLUMN practice TEXT")}},
}};

}  // namespace

std::span<const Migration> migrations() { return steps; }
int latest_schema_version() { return steps.back().version; }

int schema_version(QSqlDatabase& db, const EngineSql& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql.read_version) || !q.next()) return -1;
  return q.value(0).toInt();
}

Migrated migrate(QSqlDatabase& db, const EngineSql& sql, int up_to) {
  Migrated out;
  {
    QSqlQuery q(db);
    if (!q.exec(sql.read_version) || !q.next()) {
      out.error = q.lastError().text();
      return out;
    }
    out.found = q.value(0).toInt();
  }
  if (out.found > latest_schema_version()) {
    out.result = MigrateResult::newer;
    return out;
  }
  for (const Migration& m : steps) {
    if (m.version <= out.found || m.version > up_to) continue;
    if (!db.transaction()) {
      out.error = db.lastError().text();
      return out;
    }
    QSqlQuery q(db);
    QStringList all = m.statements;
    for (const QString& w : sql.write_version) all << (w.contains(QLatin1String("%1")) ? w.arg(m.version) : w);
    for (const QString& statement : all) {
      if (!q.exec(statement)) {
        out.error = q.lastError().text();
        db.rollback();
        return out;
      }
    }
    if (!db.commit()) {
      out.error = db.lastError().text();
      db.rollback();
      return out;
    }
  }
  out.result = MigrateResult::ok;
  return out;
}

}  // namespace bunsu
