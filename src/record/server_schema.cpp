// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/server_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "record/schema.h"
#include "record/sql_engine.h"

namespace bunsu {

namespace {

// After the migrations: the groups (when missing), the rights and the
// policies, each statement safe to run again.
const QStringList security{
    QStringLiteral("DO $$ BEGIN"
                   " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'bunsu_child') THEN CREATE ROLE bunsu_child NOLOGIN; END IF;"
                   " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'bunsu_teacher') THEN CREATE ROLE bunsu_teacher NOLOGIN; END IF;"
                   " END $$"),
    // The class's figures, kept as the rows arrive, so the class window
    // reads a row per child and type instead of every answer of the year.
    QStringLiteral("CREATE TABLE IF NOT EXISTS class_cell (login TEXT NOT NULL, syurui INTEGER NOT NULL,"
                   " drills INTEGER NOT NULL DEFAULT 0, best INTEGER, last INTEGER, last_started TEXT,"
                   " first_tries INTEGER NOT NULL DEFAULT 0, first_right INTEGER NOT NULL DEFAULT 0,"
                   " PRIMARY KEY (login, syurui))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS class_mistake (day TEXT NOT NULL, mistake TEXT NOT NULL, login TEXT NOT NULL,"
                   " count INTEGER NOT NULL, PRIMARY KEY (day, mistake, login))"),
    QStringLiteral("CREATE OR REPLACE FUNCTION tally_answer() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
                   " SET search_path = public, pg_temp AS $$"
                   " DECLARE who TEXT;"
                   " BEGIN"
                   "  SELECT COALESCE(login, '') INTO who FROM drill WHERE uuid = NEW.drill_uuid;"
                   "  IF NEW.redo = 0 THEN"
                   "   INSERT INTO class_cell AS c (login, syurui, first_tries, first_right)"
                   "    VALUES (COALESCE(who, ''), NEW.syurui, 1, CASE WHEN NEW.verdict = 'right' THEN 1 ELSE 0 END)"
                   "    ON CONFLICT (login, syurui) DO UPDATE"
                   "    SET first_tries = c.first_tries + 1, first_right = c.first_right + EXCLUDED.first_right;"
                   "  END IF;"
                   "  IF NEW.mistake <> 'none' THEN"
                   "   INSERT INTO class_mistake AS m (day, mistake, login, count)"
                   "    VALUES (left(NEW.judged_at, 10), NEW.mistake, COALESCE(who, ''), 1)"
                   "    ON CONFLICT (day, mistake, login) DO UPDATE SET count = m.count + 1;"
                   "  END IF;"
                   "  RETURN NULL;"
                   " END $$"),
    QStringLiteral("CREATE OR REPLACE FUNCTION tally_drill() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
                   " SET search_path = public, pg_temp AS $$"
                   " BEGIN"
                   "  IF NEW.ending = 'finished' AND NEW.score IS NOT NULL"
                   "     AND (TG_OP = 'INSERT' OR OLD.ending IS DISTINCT FROM 'finished') THEN"
                   "   INSERT INTO class_cell AS c (login, syurui, drills, best, last, last_started)"
                   "    VALUES (COALESCE(NEW.login, ''), NEW.syurui, 1, NEW.score, NEW.score, NEW.started_at)"
                   "    ON CONFLICT (login, syurui) DO UPDATE SET drills = c.drills + 1, best = GREATEST(c.best, EXCLUDED.best),"
                   "     last = CASE WHEN c.last_started IS NULL OR EXCLUDED.last_started >= c.last_started"
                   "                 THEN EXCLUDED.last ELSE c.last END,"
                   "     last_started = GREATEST(c.last_started, EXCLUDED.last_started);"
                   "  END IF;"
                   "  RETURN NULL;"
                   " END $$"),
    QStringLiteral("DROP TRIGGER IF EXISTS tally_answer ON answer"),
    QStringLiteral("CREATE TRIGGER tally_answer AFTER INSERT ON answer FOR EACH ROW EXECUTE FUNCTION tally_answer()"),
    QStringLiteral("DROP TRIGGER IF EXISTS tally_drill ON drill"),
    QStringLiteral("CREATE TRIGGER tally_drill AFTER INSERT OR UPDATE OF ending ON drill FOR EACH ROW EXECUTE FUNCTION tally_drill()"),
    // Counted afresh from the rows, so a set-up run again (or after rows
    // were written by hand) leaves the figures true.
    QStringLiteral("TRUNCATE class_cell, class_mistake"),
    QStringLiteral("INSERT INTO class_cell (login, syurui, drills, best, last, last_started)"
                   " SELECT COALESCE(login, ''), syurui, COUNT(*), MAX(score), (array_agg(score ORDER BY started_at DESC))[1],"
                   " MAX(started_at) FROM drill WHERE ending = 'finished' AND score IS NOT NULL GROUP BY 1, 2"),
    QStringLiteral("INSERT INTO class_cell AS c (login, syurui, first_tries, first_right)"
                   " SELECT COALESCE(d.login, ''), a.syurui, COUNT(*), SUM(CASE WHEN a.verdict = 'right' THEN 1 ELSE 0 END)"
                   " FROM answer a JOIN drill d ON d.uuid = a.drill_uuid WHERE a.redo = 0 GROUP BY 1, 2"
                   " ON CONFLICT (login, syurui) DO UPDATE SET first_tries = EXCLUDED.first_tries, first_right = EXCLUDED.first_right"),
    QStringLiteral("INSERT INTO class_mistake (day, mistake, login, count)"
                   " SELECT left(a.judged_at, 10), a.mistake, COALESCE(d.login, ''), COUNT(*)"
                   " FROM answer a JOIN drill d ON d.uuid = a.drill_uuid WHERE a.mistake <> 'none' GROUP BY 1, 2, 3"),
    QStringLiteral("REVOKE ALL ON drill, answer, schema_version, class_cell, class_mistake FROM PUBLIC"),
    QStringLiteral("REVOKE ALL ON FUNCTION tally_answer(), tally_drill() FROM PUBLIC"),
    QStringLiteral("GRANT SELECT ON class_cell, class_mistake TO bunsu_teacher"),
    QStringLiteral("GRANT SELECT ON schema_version TO bunsu_child, bunsu_teacher"),
    QStringLiteral("GRANT SELECT, INSERT ON drill, answer TO bunsu_child"),
    QStringLiteral("GRANT UPDATE (ended_at, ending, score, machine) ON drill TO bunsu_child"),
    QStringLiteral("GRANT SELECT ON drill, answer TO bunsu_teacher"),
    QStringLiteral("ALTER TABLE drill ENABLE ROW LEVEL SECURITY"),
    QStringLiteral("ALTER TABLE answer ENABLE ROW LEVEL SECURITY"),
    QStringLiteral("DROP POLICY IF EXISTS own_drills ON drill"),
    QStringLiteral("DROP POLICY IF EXISTS own_answers ON answer"),
    QStringLiteral("DROP POLICY IF EXISTS class_drills ON drill"),
    QStringLiteral("DROP POLICY IF EXISTS class_answers ON answer"),
    // A child's rows are those sent under its own role; an answer belongs to
    // the child whose drill it is (the drill table's own policy decides).
    QStringLiteral("CREATE POLICY own_drills ON drill TO bunsu_child"
                   " USING (login = current_user) WITH CHECK (login = current_user)"),
    QStringLiteral("CREATE POLICY own_answers ON answer TO bunsu_child"
                   " USING (EXISTS (SELECT 1 FROM drill d WHERE d.uuid = answer.drill_uuid))"
                   " WITH CHECK (EXISTS (SELECT 1 FROM drill d WHERE d.uuid = answer.drill_uuid))"),
    QStringLiteral("CREATE POLICY class_drills ON drill FOR SELECT TO bunsu_teacher USING (true)"),
    QStringLiteral("CREATE POLICY class_answers ON answer FOR SELECT TO bunsu_teacher USING (true)"),
    // The class window reads by child and type, and each drill's answers.
    QStringLiteral("CREATE INDEX IF NOT EXISTS drill_by_login ON drill (login, syurui, started_at)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS drill_by_ending ON drill (ending, login, syurui, started_at)"),
    QStringLiteral("ANALYZE drill"),
    QStringLiteral("ANALYZE answer"),
};

// Runs one statement and, when it fails, copies the database's words to `error`, which may be
// null. On success `error` is left untouched, so a caller must go by the returned bool and not by
// the text.
bool run(QSqlQuery& q, const QString& sql, QString* error) {
  if (q.exec(sql)) return true;
  if (error) *error = q.lastError().text();
  return false;
}

}  // namespace

// Works in three stages on an open connection: the version table, the migrations, then the
// `security` list. Each stage can be run again on a server already set up, so a run that broke off
// is mended by running the whole again. The QSqlDatabase is taken by value, but a copy is only
// another handle to the same connection.
bool set_up_server(QSqlDatabase db, QString* error) {
  const EngineSql& sql = engine_sql(Engine::postgres);
  {
    // Without this table migrate could not read a version on a fresh server and would stop at
    // once. While the table is empty the version reads as 0, so every step is then run.
    QSqlQuery q(db);
    // The version's own table comes first, so the version can be read.
    if (!run(q, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), error))
      return false;
  }
  // Each step commits by itself, so the steps done stay in place even if a later step or the
  // security list fails. For the server engine the file_only statements are left out, but the
  // version is still written for such a step, so the server ends at the same number as a child's
  // file.
  const Migrated m = migrate(db, sql);
  // A newer server is left before the security list runs, so this program's triggers, rights and
  // policies do not replace those set by a later one. migrate gives no error text for this case,
  // so the words are supplied here.
  if (m.result == MigrateResult::newer) {
    if (error) *error = QStringLiteral("サーバーのきろくは、もっと新しい版のプログラムで用意されています");
    return false;
  }
  if (m.result != MigrateResult::ok) {
    if (error) *error = m.error;
    return false;
  }
  // The whole list is one transaction. It drops triggers and policies before making them again and
  // empties the tallies before counting them afresh; other connections see either the state before
  // or the finished one, never the gap between. A statement added to the list must therefore be
  // one PostgreSQL allows inside a transaction, which CREATE INDEX CONCURRENTLY, for one, is not.
  if (!db.transaction()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  // The order matters: groups come before the grants that name them, tables and functions before
  // the triggers that use them. Making the triggers locks drill and answer against writing until
  // the commit, so a row arriving meanwhile waits and is then tallied once by the trigger, not
  // also by the recount. The recount must agree with the triggers: a child whose finished drills
  // of one type scored 80 and then 60 gets drills 2, best 80, last 60 either way.
  for (const QString& statement : security) {
    // A grant taken out of the list is not taken back on servers that already have it, as the
    // REVOKE lines name only PUBLIC; that needs a REVOKE of its own. In the same way a renamed
    // policy needs a DROP for its old name.
    if (!run(q, statement, error)) {
      // After a failed statement PostgreSQL refuses all others in the transaction until it is
      // rolled back, so the connection would be of no use to the caller without this.
      db.rollback();
      return false;
    }
  }
  if (!db.commit()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  return true;
}

// Only reads, so it can be asked on a connection without the rights to set anything up. `error` is
// filled only for `unreadable`; the other results speak for themselves.
ServerSchema check_server(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  // to_regclass gives NULL for a missing table where a plain SELECT would fail. That keeps a
  // server nobody has set up apart from one that could not be asked.
  if (!q.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  if (!q.value(0).toBool()) return ServerSchema::not_set_up;
  // This read needs the right to SELECT from schema_version, which the security list grants to
  // both groups. A role in neither group, with no right of its own, ends up as unreadable here.
  const int version = schema_version(db, engine_sql(Engine::postgres));
  if (version < 0) {
    if (error) *error = db.lastError().text();
    return ServerSchema::unreadable;
  }
  // The table can exist with no row in it: set_up_server makes it before the first step, and a
  // first step that fails leaves it empty.
  if (version == 0) return ServerSchema::not_set_up;
  // If the latest version were 3, a server at 2 would be older, at 4 newer, and only at 3 ready.
  if (version < latest_schema_version()) return ServerSchema::older;
  if (version > latest_schema_version()) return ServerSchema::newer;
  return ServerSchema::ready;
}

}  // namespace bunsu
