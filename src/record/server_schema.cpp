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
    QStringLiteral("REVOKE ALL ON drill, answer, schema_version FROM PUBLIC"),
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

bool run(QSqlQuery& q, const QString& sql, QString* error) {
  if (q.exec(sql)) return true;
  if (error) *error = q.lastError().text();
  return false;
}

}  // namespace

bool set_up_server(QSqlDatabase db, QString* error) {
  const EngineSql& sql = engine_sql(Engine::postgres);
  {
    QSqlQuery q(db);
    // The version's own table comes first, so the version can be read.
    if (!run(q, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), error))
      return false;
  }
  const Migrated m = migrate(db, sql);
  if (m.result == MigrateResult::newer) {
    if (error) *error = QStringLiteral("サーバーのきろくは、もっと新しい版のプログラムで用意されています");
    return false;
  }
  if (m.result != MigrateResult::ok) {
    if (error) *error = m.error;
    return false;
  }
  if (!db.transaction()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  for (const QString& statement : security) {
    if (!run(q, statement, error)) {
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

ServerSchema check_server(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  if (!q.value(0).toBool()) return ServerSchema::not_set_up;
  const int version = schema_version(db, engine_sql(Engine::postgres));
  if (version < 0) {
    if (error) *error = db.lastError().text();
    return ServerSchema::unreadable;
  }
  if (version == 0) return ServerSchema::not_set_up;
  if (version < latest_schema_version()) return ServerSchema::older;
  if (version > latest_schema_version()) return ServerSchema::newer;
  return ServerSchema::ready;
}

}  // namespace bunsu
