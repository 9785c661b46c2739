// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

#include "rules/record_sql.h"

namespace bunsu {

namespace {

// Each view is copied into a QString with its own length, since a string_view need not end in a
// null character.
QStringList statements_of(std::span<const std::string_view> sql) {
  QStringList out;
  for (std::string_view s : sql) out << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  return out;
}

// The steps are written once, as plain SQL text (rules/record_sql.h).
const std::array<Migration, record_sql::steps.size()> steps = [] {
  std::array<Migration, record_sql::steps.size()> out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {record_sql::steps[i].version, statements_of(record_sql::steps[i].statements),
              statements_of(record_sql::steps[i].file_only)};
  return out;
}();

}  // namespace

std::span<const Migration> migrations() { return steps; }
int latest_schema_version() { return steps.back().version; }
// Steps that hold only file_only statements are passed over: if steps 1 and 2 had statements and
// step 3 had none, the result would be 2. The last match wins, so the steps must stand in
// ascending order.
int latest_server_version() {
  int version = 0;
  for (const Migration& m : steps)
    if (!m.statements.isEmpty()) version = m.version;
  return version;
}

// Gives -1 when the version can't be read, to be told apart from the 0 a server gives while its
// version table is empty.
int schema_version(QSqlDatabase& db, const EngineSql& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql.read_version) || !q.next()) return -1;
  return q.value(0).toInt();
}

Migrated migrate(QSqlDatabase& db, const EngineSql& sql, int up_to) {
  Migrated out;
  {
    // The query has a block of its own so that the read is over before the first transaction
    // begins.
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
    // With 1 found and up_to 2, only step 2 runs; the result is then ok even if later steps exist.
    if (m.version <= out.found || m.version > up_to) continue;
    if (!db.transaction()) {
      out.error = db.lastError().text();
      return out;
    }
    QSqlQuery q(db);
    QStringList all = m.statements;
    if (sql.engine == Engine::sqlite) all << m.file_only;
    // The version is written in the step's own transaction, so tables and version change together
    // or not at all. Only text holding %1 goes through arg, which warns when there is no place for
    // its value.
    for (const QString& w : sql.write_version) all << (w.contains(QLatin1String("%1")) ? w.arg(m.version) : w);
    for (const QString& statement : all) {
      if (!q.exec(statement)) {
        // Steps committed earlier stay, and the next run goes on from the version they wrote.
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
