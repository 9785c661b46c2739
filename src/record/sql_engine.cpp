// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/sql_engine.h"

namespace bunsu {

namespace {

// WAL lets the record window read while an answer is written; FULL syncs
// every commit, so a power cut loses at most the answer being written. The
// journal is folded back into the file at the end of a drill rather than in
// the middle of an answer's write (see `checkpoint`), and emptied at the
// start (after a kill), at the end and whenever it passes its bound; its
// size limit cuts it back whenever it starts over. The
// busy wait is short: the writer would rather keep an answer in memory and
// try again than wait long for a program that holds the file.
const EngineSql sqlite_sql{
    Engine::sqlite,
    "QSQLITE",
    {QStringLiteral("PRAGMA busy_timeout = 250")},
    QStringLiteral("PRAGMA quick_check"),
    {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = FULL"),
     QStringLiteral("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("PRAGMA journal_size_limit = 1048576"),
     QStringLiteral("PRAGMA foreign_keys = ON")},
    QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"),
    QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"),
    QStringLiteral("PRAGMA user_version"),
    {QStringLiteral("PRAGMA user_version = %1")},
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
