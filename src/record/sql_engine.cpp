// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/sql_engine.h"

#include <span>
#include <string_view>

#include "rules/record_sql.h"

namespace bunsu {

namespace {

QString text_of(std::string_view sql) { return QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())); }

QStringList texts_of(std::span<const std::string_view> sql) {
  QStringList out;
  for (std::string_view s : sql) out << text_of(s);
  return out;
}

// The child's own file, with the statements the browser's record runs too
// (rules/record_sql.h says why each).
const EngineSql sqlite_sql{
    Engine::sqlite,
    "QSQLITE",
    texts_of(record_sql::sqlite::on_connect),
    text_of(record_sql::sqlite::quick_check),
    texts_of(record_sql::sqlite::before_writing),
    text_of(record_sql::sqlite::checkpoint),
    text_of(record_sql::sqlite::empty_journal),
    text_of(record_sql::sqlite::read_version),
    texts_of(record_sql::sqlite::write_version),
};

// A school's server. It keeps its version in a table of its own; its
// connection needs no settings beyond what libpq reads from the user's own
// files, and the server's notices ("already exists, skipping") stay there.
const EngineSql postgres_sql{
    Engine::postgres,
    "QPSQL",
    {QStringLiteral("SET client_min_messages = warning")},
    {},
    {},
    {},
    {},
    QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"),
    {QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"),
     QStringLiteral("DELETE FROM schema_version"), QStringLiteral("INSERT INTO schema_version VALUES (%1)")},
};

}  // namespace

const EngineSql& engine_sql(Engine engine) { return engine == Engine::sqlite ? sqlite_sql : postgres_sql; }

}  // namespace bunsu
