// SPDX-License-Identifier: GPL-3.0-or-later
// The record on a school's server, against a real PostgreSQL started for the
// test: the same tables on both engines, who may read what (tried with psql,
// as a child might), the sender that waits while the server is away and
// sends every answer exactly once, and where the setting is read from.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QSqlError>
#include <memory>
#include <random>
#include <tuple>
#include <unistd.h>

#include "app/command_line.h"
#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "rules/judging.h"
#include "rules/mistake_patterns.h"
#include "pg_server.h"
#include "record/record_store.h"
#include "record/schema.h"
#include "server/server_sender.h"
#include "server/server_setting.h"
#include "record_fixture.h"
#include "teacher_table.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using testing::PgServer;
using testing::RecordDb;

// A child's machine: its own record file, the record's writer and a sender
// to the server under the child's role.
struct Machine {
  Machine(const QString& folder, const QString& setting, const QString& login)
      : path(QDir(folder).filePath(login + QStringLiteral(".sqlite"))),
        store(RecordWriter::Options{path, 50, 50'000},
              RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); }, .login = login,
                                 .machine = QStringLiteral("pc-") + login}) {
    start_sender(setting);
  }
  void start_sender(const QString& setting, int marks_every_ms = ServerSender::Options{}.marks_every_ms) {
    sender.reset();
    ServerSender::Options o;
    o.marks_every_ms = marks_every_ms;
    o.record_path = path;
    o.setting = setting;
    o.poll_ms = 200;
    o.retry_min_ms = 50;
    o.retry_max_ms = 400;
    o.batch = 7;  // small, so a run of drills takes many transactions
    o.idle_close_ms = 300;
    o.before_look = [this] { return store.writer().flush(1000); };
    sender = std::make_unique<ServerSender>(o);
  }
  QString path;
  RecordStore store;
  std::unique_ptr<ServerSender> sender;
};

class RecordServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    ASSERT_TRUE(dir.isValid());
  }
  QStringList server_column(const QString& role, const QString& sql) {
    return server.psql_out(role, sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  PgServer server;
  QTemporaryDir dir;
};

TEST_F(RecordServer, BothEnginesHaveTheSameTablesAndTheSetUpRunsAgain) {
  // The same migrations made both: the columns match, name for name.
  RecordStore local(RecordWriter::Options{dir.filePath(QStringLiteral("r.sqlite")), 50, 100});
  testing::tell_drill(local);
  ASSERT_TRUE(local.writer().flush(5000));
  RecordDb sqlite(local.path());
  for (const QString& table : {QStringLiteral("drill"), QStringLiteral("answer")}) {
    const QStringList on_machine =
        sqlite.column(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY name").arg(table));
    const QStringList on_server = server_column(
        QStringLiteral("bunsu_admin"),
        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = '%1' ORDER BY 1").arg(table));
    EXPECT_EQ(on_machine, on_server) << table.toStdString();
  }
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT MAX(version) FROM schema_version")),
            QString::number(latest_schema_version()));
  const QString figures = QStringLiteral("SELECT login || syurui || drills || best || last || first_tries || first_right "
                                         "FROM class_cell UNION ALL SELECT login || mistake || count FROM class_mistake"
                                         " UNION ALL SELECT login || mistake || judged_at || answer_uuid FROM class_example"
                                         " UNION ALL SELECT login || syurui || last_judged FROM class_cell ORDER BY 1");
  {
    Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
    testing::tell_drill(m.store);
    ASSERT_TRUE(m.sender->wait_sent(20'000));
  }
  const QString kept = server.psql_out(QStringLiteral("bunsu_admin"), figures);
  ServerLink admin(server.conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("again"));
  ASSERT_TRUE(admin.open()) << admin.error().toStdString();
  QString why;
  EXPECT_TRUE(set_up_server(admin.db(), &why)) << why.toStdString();
  EXPECT_EQ(check_server(admin.db()), ServerSchema::ready);
  // Counted afresh, the class's figures are those kept as the rows came.
  EXPECT_EQ(server.psql_out(QStringLiteral("bunsu_admin"), figures), kept);
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_EQ(server.psql_out(QStringLiteral("bunsu_admin"), QStringLiteral("SELECT COUNT(*) FROM schema_version")),
            QStringLiteral("1"));
}

TEST_F(RecordServer, AChildReadsOnlyItsOwnRowsAndTheTeacherReadsAll) {
  {
    Machine a(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
    Machine b(dir.path(), server.conninfo(QStringLiteral("kodomo_b")), QStringLiteral("kodomo_b"));
    testing::tell_drill(a.store);
    testing::tell_drill(a.store);
    testing::tell_drill(b.store);
    ASSERT_TRUE(a.sender->wait_sent(20'000)) << a.sender->status().problem.toStdString();
    ASSERT_TRUE(b.sender->wait_sent(20'000)) << b.sender->status().problem.toStdString();
  }
  const QString a = QStringLiteral("kodomo_a"), b = QStringLiteral("kodomo_b"), t = QStringLiteral("sensei");
  const QString whose = QStringLiteral("SELECT d.login, COUNT(*) FROM answer a JOIN drill d ON d.uuid = a.drill_uuid "
                                       "GROUP BY 1 ORDER BY 1");
  EXPECT_EQ(server_column(a, whose), QStringList{QStringLiteral("kodomo_a|20")});
  EXPECT_EQ(server_column(b, whose), QStringList{QStringLiteral("kodomo_b|10")});
  EXPECT_EQ(server_column(t, whose), (QStringList{QStringLiteral("kodomo_a|20"), QStringLiteral("kodomo_b|10")}));
  // Asked by name, or through the answers alone, the other child's rows are not there.
  EXPECT_EQ(server.psql_out(b, QStringLiteral("SELECT COUNT(*) FROM drill WHERE login = 'kodomo_a'")), QStringLiteral("0"));
  EXPECT_EQ(server.psql_out(b, QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("10"));
  EXPECT_EQ(server.psql_out(t, QStringLiteral("SELECT machine FROM drill WHERE login = 'kodomo_b'")),
            QStringLiteral("pc-kodomo_b"));
  // A child cannot write as another, nor touch the other's drill, nor rewrite the version.
  EXPECT_TRUE(server.psql_out(b, QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, login) "
                                                 "VALUES ('x', 1, 't', 'd', 'kodomo_a')"))
                  .startsWith(QStringLiteral("ERROR")));
  EXPECT_EQ(server.psql_out(b, QStringLiteral("UPDATE drill SET score = 100 WHERE login = 'kodomo_a'")), QString());
  EXPECT_EQ(server.psql_out(t, QStringLiteral("SELECT COUNT(*) FROM drill WHERE score = 100")), QStringLiteral("0"));
  EXPECT_TRUE(server.psql_out(b, QStringLiteral("DELETE FROM answer")).startsWith(QStringLiteral("ERROR")));
  EXPECT_TRUE(server.psql_out(a, QStringLiteral("DELETE FROM schema_version")).startsWith(QStringLiteral("ERROR")));
  // The class's figures are the teacher's to read only.
  EXPECT_TRUE(server.psql_out(a, QStringLiteral("SELECT COUNT(*) FROM class_cell")).startsWith(QStringLiteral("ERROR")));
  EXPECT_EQ(server.psql_out(t, QStringLiteral("SELECT login || ' ' || first_tries FROM class_cell ORDER BY 1")),
            QStringLiteral("kodomo_a 20\nkodomo_b 10"));
  // The teacher reads, and writes nothing.
  EXPECT_TRUE(server.psql_out(t, QStringLiteral("UPDATE drill SET score = 0")).startsWith(QStringLiteral("ERROR")));
  EXPECT_TRUE(server.psql_out(t, QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, login) "
                                                 "VALUES ('y', 1, 't', 'd', 'sensei')"))
                  .startsWith(QStringLiteral("ERROR")));
}

// Two classes on one server: each teacher reads the children of the
// teacher's own classes and nothing of the other class, whichever table or
// way round it is asked.
TEST_F(RecordServer, ATeacherReadsOnlyTheChildrenOfTheTeachersOwnClasses) {
  ASSERT_EQ(server.psql_out(QStringLiteral("bunsu_admin"),
                            QStringLiteral("CREATE ROLE kodomo_c LOGIN IN ROLE bunsu_child;"
                                           "CREATE ROLE sensei2 LOGIN IN ROLE bunsu_teacher;"
                                           "CREATE ROLE kocho LOGIN IN ROLE bunsu_teacher;"
                                           "INSERT INTO school_class VALUES ('2組');"
                                           "INSERT INTO class_child VALUES ('2組', 'kodomo_c');"
                                           "INSERT INTO class_teacher VALUES ('2組', 'sensei2'), ('1組', 'kocho'), ('2組', 'kocho');")),
            QString());
  for (const char* login : {"kodomo_a", "kodomo_c"}) {
    Machine m(dir.path(), server.conninfo(QString::fromLatin1(login)), QString::fromLatin1(login));
    testing::tell_drill(m.store);
    ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  }
  const QString whose = QStringLiteral(
      "SELECT 'drill ' || string_agg(DISTINCT login, ',') FROM drill"
      " UNION ALL SELECT 'answer ' || string_agg(DISTINCT d.login, ',') FROM answer a JOIN drill d ON d.uuid = a.drill_uuid"
      " UNION ALL SELECT 'answers ' || COUNT(*) FROM answer"
      " UNION ALL SELECT 'cell ' || string_agg(DISTINCT login, ',') FROM class_cell"
      " UNION ALL SELECT 'mistake ' || string_agg(DISTINCT login, ',') FROM class_mistake"
      " UNION ALL SELECT 'example ' || string_agg(DISTINCT login, ',') FROM class_example"
      " UNION ALL SELECT 'child ' || string_agg(login, ',' ORDER BY login) FROM class_child"
      " UNION ALL SELECT 'class ' || string_agg(name, ',' ORDER BY name) FROM school_class");
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), whose),
            QStringLiteral("drill kodomo_a\nanswer kodomo_a\nanswers 10\ncell kodomo_a\nmistake kodomo_a\nexample kodomo_a\n"
                           "child kodomo_a,kodomo_b\nclass 1組"));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei2"), whose),
            QStringLiteral("drill kodomo_c\nanswer kodomo_c\nanswers 10\ncell kodomo_c\nmistake kodomo_c\nexample kodomo_c\n"
                           "child kodomo_c\nclass 2組"));
  EXPECT_EQ(server.psql_out(QStringLiteral("kocho"), whose),
            QStringLiteral("drill kodomo_a,kodomo_c\nanswer kodomo_a,kodomo_c\nanswers 20\ncell kodomo_a,kodomo_c\n"
                           "mistake kodomo_a,kodomo_c\nexample kodomo_a,kodomo_c\nchild kodomo_a,kodomo_b,kodomo_c\nclass 1組,2組"));
  // Asked for by name, class 2's rows are not there for class 1's teacher,
  // nor are the other teacher's memberships.
  for (const QString& sql :
       {QStringLiteral("SELECT COUNT(*) FROM drill WHERE login = 'kodomo_c'"),
        QStringLiteral("SELECT COUNT(*) FROM answer WHERE drill_uuid IN (SELECT uuid FROM drill WHERE login = 'kodomo_c')"),
        QStringLiteral("SELECT COUNT(*) FROM class_teacher WHERE login <> 'sensei'"),
        QStringLiteral("SELECT COUNT(*) FROM class_child WHERE class_name = '2組'")})
    EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), sql), QStringLiteral("0")) << sql.toStdString();
  // A teacher makes no class and joins none.
  EXPECT_TRUE(server.psql_out(QStringLiteral("sensei"), QStringLiteral("INSERT INTO class_teacher VALUES ('2組', 'sensei')"))
                  .startsWith(QStringLiteral("ERROR")));
  EXPECT_TRUE(server.psql_out(QStringLiteral("sensei"), QStringLiteral("INSERT INTO school_class VALUES ('3組')"))
                  .startsWith(QStringLiteral("ERROR")));
  // A child reads no class's members, and still only its own rows.
  EXPECT_TRUE(server.psql_out(QStringLiteral("kodomo_a"), QStringLiteral("SELECT COUNT(*) FROM class_child"))
                  .startsWith(QStringLiteral("ERROR")));
  EXPECT_EQ(server.psql_out(QStringLiteral("kodomo_c"), QStringLiteral("SELECT string_agg(DISTINCT login, ',') FROM drill")),
            QStringLiteral("kodomo_c"));
  // No policy is left that lets a teacher read every row.
  EXPECT_EQ(server.psql_out(QStringLiteral("bunsu_admin"),
                            QStringLiteral("SELECT COUNT(*) FROM pg_policies WHERE 'bunsu_teacher' = ANY (roles)"
                                           " AND qual = 'true'")),
            QStringLiteral("0"));
}

// The set-up run from the command line says which classes there are and
// which children are in none, and how a class is made.
TEST_F(RecordServer, TheSetUpSaysWhichClassesThereAreAndHowOneIsMade) {
  ASSERT_EQ(server.psql_out(QStringLiteral("bunsu_admin"), QStringLiteral("CREATE ROLE kodomo_z LOGIN IN ROLE bunsu_child")),
            QString());
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("etc")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BUNSU_BIN_DIR) + QStringLiteral("/bunsu"),
          {QStringLiteral("--set-up-record-server"), QStringLiteral("--record-server"),
           server.conninfo(QStringLiteral("bunsu_admin"))});
  ASSERT_TRUE(p.waitForFinished(120'000));
  const QString said = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("クラス「1組」: 子ども 2 人、先生 1 人"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("どのクラスにも入っていない子ども（先生には読めません）: kodomo_z")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("INSERT INTO class_teacher VALUES ('1組', '先生のログイン名');")));
}

// A server set up by the version before classes: its rows stay, and the
// set-up brings it to the version with classes.
TEST_F(RecordServer, AServerOfTheVersionBeforeClassesIsBroughtUpWithItsRows) {
  {
    Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
    testing::tell_drill(m.store);
    testing::tell_drill(m.store);
    ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  }
  const QString admin = QStringLiteral("bunsu_admin");
  const QString rows = QStringLiteral("SELECT (SELECT COUNT(*) FROM drill) || ' ' || (SELECT COUNT(*) FROM answer)");
  ASSERT_EQ(server.psql_out(admin, rows), QStringLiteral("2 20"));
  // What that version had: no classes, no version of the server's own, and
  // teachers reading every row.
  ASSERT_EQ(server.psql_out(admin, QStringLiteral(
                                       "DROP POLICY class_cells ON class_cell; DROP POLICY class_mistakes ON class_mistake;"
                                       "DROP POLICY class_drills ON drill; DROP POLICY class_answers ON answer;"
                                       "DROP TABLE class_child, class_teacher, school_class, server_schema, class_example;"
                                       "ALTER TABLE class_cell DISABLE ROW LEVEL SECURITY;"
                                       "ALTER TABLE class_mistake DISABLE ROW LEVEL SECURITY;"
                                       "ALTER TABLE class_cell DROP COLUMN last_judged;"
                                       "CREATE POLICY class_drills ON drill FOR SELECT TO bunsu_teacher USING (true);"
                                       "CREATE POLICY class_answers ON answer FOR SELECT TO bunsu_teacher USING (true);")),
            QString());
  ServerLink link(server.conninfo(admin), QStringLiteral("migrate"));
  ASSERT_TRUE(link.open()) << link.error().toStdString();
  // The machines wait for it: the tables are an older version's.
  EXPECT_EQ(check_server(link.db()), ServerSchema::older);
  QString why;
  ASSERT_TRUE(set_up_server(link.db(), &why)) << why.toStdString();
  EXPECT_EQ(check_server(link.db()), ServerSchema::ready);
  // Steps for a child's own file alone ask nothing of a server set up before them.
  ASSERT_LT(latest_server_version(), latest_schema_version());
  const auto set_version = [&](int v) {
    return server.psql_out(admin, QStringLiteral("UPDATE schema_version SET version = %1").arg(v));
  };
  set_version(latest_server_version());
  EXPECT_EQ(check_server(link.db()), ServerSchema::ready);
  set_version(latest_server_version() - 1);
  EXPECT_EQ(check_server(link.db()), ServerSchema::older);
  set_version(latest_schema_version());
  EXPECT_EQ(server.psql_out(admin, rows), QStringLiteral("2 20"));
  EXPECT_EQ(server.psql_out(admin, QStringLiteral("SELECT version FROM server_schema")),
            QString::number(server_schema_version));
  // No class yet: the teacher reads nothing until one is made.
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("0"));
  ASSERT_EQ(server.psql_out(admin, QStringLiteral("INSERT INTO school_class VALUES ('1組');"
                                                  "INSERT INTO class_child VALUES ('1組', 'kodomo_a');"
                                                  "INSERT INTO class_teacher VALUES ('1組', 'sensei');")),
            QString());
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("20"));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"),
                            QStringLiteral("SELECT drills || ' ' || first_tries || ' ' || (last_judged IS NOT NULL) FROM class_cell")),
            QStringLiteral("2 20 true"));
}

// Every answer judged on the machine is on the server once, by its id.
void expect_all_once(PgServer& server, const QString& record_path) {
  RecordDb local(record_path);
  const QStringList on_machine = local.column(QStringLiteral("SELECT uuid FROM answer ORDER BY uuid"));
  const QStringList on_server =
      server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT uuid FROM answer ORDER BY uuid"))
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(on_machine.size(), on_server.size());
  EXPECT_EQ(on_machine, on_server);
  // The drills too, with their ends.
  EXPECT_EQ(local.column(QStringLiteral("SELECT uuid || ' ' || COALESCE(ending, '') || ' ' || COALESCE(score, -1) "
                                        "FROM drill ORDER BY uuid")),
            server.psql_out(QStringLiteral("sensei"),
                            QStringLiteral("SELECT uuid || ' ' || COALESCE(ending, '') || ' ' || COALESCE(score, -1) "
                                           "FROM drill ORDER BY uuid"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

TEST_F(RecordServer, AnswersWaitWhileTheServerIsAwayAndArriveOnceAfterRestartsAndAKill) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  int drills = 0;
  // Drills while the server is up, stopped, restarted, killed with SIGKILL
  // mid-run and started again; the drill's side never waits on it.
  const auto run_drills = [&](int n) {
    for (int i = 0; i < n; ++i) {
      QElapsedTimer t;
      t.start();
      testing::tell_drill(m.store);
      EXPECT_LT(t.elapsed(), 200);
      ++drills;
      QThread::msleep(30);
    }
  };
  run_drills(3);
  ASSERT_TRUE(server.stop());
  run_drills(3);
  EXPECT_FALSE(m.sender->wait_sent(1500));
  const SenderStatus away = m.sender->status();
  EXPECT_FALSE(away.problem.isEmpty());
  EXPECT_GT(away.waiting, 0);
  EXPECT_TRUE(sender_text(away).contains(QStringLiteral("まっています"))) << sender_text(away).toStdString();
  ASSERT_TRUE(server.start());
  run_drills(2);
  ASSERT_TRUE(server.restart());
  run_drills(2);
  ASSERT_TRUE(server.kill9());
  run_drills(3);
  ASSERT_TRUE(server.start());
  run_drills(2);
  ASSERT_TRUE(m.sender->wait_sent(30'000)) << m.sender->status().problem.toStdString();
  const SenderStatus done = m.sender->status();
  EXPECT_EQ(done.waiting, 0);
  EXPECT_TRUE(done.last_reached.isValid());
  EXPECT_TRUE(sender_text(done).contains(QStringLiteral("さいごに答えがとどいたのは")));
  EXPECT_EQ(drills, 15);
  expect_all_once(server, m.path);
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")),
            QStringLiteral("150"));
}

TEST_F(RecordServer, ASenderBegunAgainGoesOnFromWhereItStoodAndAResendIsHarmless) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(m.sender->status().sent, 10);
  // The next start of the program: only what is new goes.
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")));
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(m.sender->status().sent, 10);
  // Marks lost (or another server named): all is sent again, and the server
  // keeps one of each.
  m.sender.reset();
  ASSERT_TRUE(QFile::remove(default_marks_path(m.path)));
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")));
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(m.sender->status().sent, 20);
  expect_all_once(server, m.path);
  // The class's figures count each answer once too.
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT drills || ' ' || first_tries || ' ' || first_right "
                                                                     "FROM class_cell")),
            QStringLiteral("2 20 14"));
  // A drill cut off (no end) and sent, then nothing new: the sender rests.
  m.store.drill_started(2);
  m.store.drill_started(4);  // the first never ended
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM drill WHERE ended_at IS NULL")),
            QStringLiteral("2"));
  // With nothing to send the connection is given back to the server, and
  // made again for the next answer.
  const QString connected = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'bunsu-drill'");
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.psql_out(QStringLiteral("bunsu_admin"), connected) == QStringLiteral("0"); },
                              5000));
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("30"));
}

// While answers go, how far they have gone is written down seldom (a sync
// of its own each time), and at the sender's stop whatever it has sent.
TEST_F(RecordServer, HowFarTheAnswersHaveGoneIsWrittenSeldomAndAtTheStop) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  const QString marks = default_marks_path(m.path);
  const auto marked_answer = [&] {
    QFile f(marks);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("answer")).toString();
  };
  // Seldom: not within this test's time.
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")), 600'000);
  for (int k = 0; k < 3; ++k) {
    testing::tell_drill(m.store);
    ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  }
  EXPECT_EQ(m.sender->status().sent, 30);
  EXPECT_FALSE(QFile::exists(marks));
  m.sender.reset();
  const QString last = RecordDb(m.path).one(QStringLiteral("SELECT uuid FROM answer ORDER BY rowid DESC LIMIT 1")).toString();
  ASSERT_FALSE(last.isEmpty());
  EXPECT_EQ(marked_answer(), last);
  // So the next start sends nothing again.
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")), 600'000);
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(m.sender->status().sent, 0);
  // Often: written while the sender goes on.
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")), 1);
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  const QString newest = RecordDb(m.path).one(QStringLiteral("SELECT uuid FROM answer ORDER BY rowid DESC LIMIT 1")).toString();
  EXPECT_NE(newest, last);
  EXPECT_TRUE(QTest::qWaitFor([&] { return marked_answer() == newest; }, 5000)) << marked_answer().toStdString();
}

// A drill sent half-way, then again at its end: the server's row gets its
// end and score, and the class counts the drill once.
TEST_F(RecordServer, ADrillSentHalfWayAndAgainAtItsEndCarriesItsEndingOnce) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  m.store.drill_started(3);
  const auto answer = [&](int pos) {
    m.store.answer_judged(testing::judged(3, testing::add_line, {"", "28", "19"}, Verdict::right, pos, pos));
  };
  for (int pos = 1; pos <= 5; ++pos) answer(pos);
  ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  const QString drill = QStringLiteral("SELECT COALESCE(ending, '-') || ' ' || COALESCE(score, -1) || ' ' || (ended_at IS NOT NULL)"
                                       " FROM drill");
  ASSERT_EQ(server.psql_out(QStringLiteral("sensei"), drill), QStringLiteral("- -1 false"));
  for (int pos = 6; pos <= 10; ++pos) answer(pos);
  m.store.drill_ended(DrillEnd::finished, 100);
  ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), drill), QStringLiteral("finished 100 true"));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT drills || ' ' || best || ' ' || first_tries FROM class_cell")),
            QStringLiteral("1 100 10"));
  // Sent once more from the start (marks lost), nothing changes.
  m.sender.reset();
  ASSERT_TRUE(QFile::remove(default_marks_path(m.path)));
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")));
  ASSERT_TRUE(m.sender->wait_sent(20'000));
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT drills || ' ' || best || ' ' || first_tries FROM class_cell")),
            QStringLiteral("1 100 10"));
}

// Look after look on one connection, the sender's statements are prepared
// once: the server's log names one prepared statement for the answers, and
// none is let go while the connection lasts.
TEST_F(RecordServer, TheSendersStatementsArePreparedOnceAConnection) {
  ASSERT_EQ(server.psql_out(QStringLiteral("bunsu_admin"), QStringLiteral("ALTER ROLE kodomo_a SET log_statement = 'all'")),
            QString());
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  m.sender.reset();
  ServerSender::Options o;
  o.record_path = m.path;
  o.setting = server.conninfo(QStringLiteral("kodomo_a"));
  o.poll_ms = 100;
  o.before_look = [&m] { return m.store.writer().flush(1000); };
  ServerSender sender(o);
  for (int d = 0; d < 3; ++d) {
    m.store.drill_started(3);
    for (int pos = 1; pos <= 10; ++pos) {
      m.store.answer_judged(testing::judged(3, testing::add_line, {"", "28", "19"}, Verdict::right, pos, pos));
      ASSERT_TRUE(sender.wait_sent(20'000)) << sender.status().problem.toStdString();
    }
    m.store.drill_ended(DrillEnd::finished, 100);
    ASSERT_TRUE(sender.wait_sent(20'000));
  }
  QFile log(server.socket_dir() + QStringLiteral("/server.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList prepared_for_answers;
  int executed = 0, let_go = 0;
  static const QRegularExpression prepare(QStringLiteral("statement: PREPARE (\\S+) AS INSERT INTO answer"));
  const QString text = QString::fromUtf8(log.readAll());
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (const QRegularExpressionMatch hit = prepare.match(line); hit.hasMatch()) prepared_for_answers << hit.captured(1);
  ASSERT_EQ(prepared_for_answers.size(), 1) << text.right(3000).toStdString();
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.contains(QStringLiteral("EXECUTE %1 (").arg(prepared_for_answers[0]))) ++executed;
    if (line.contains(QLatin1String("DEALLOCATE"))) ++let_go;
  }
  EXPECT_EQ(executed, 30);
  EXPECT_EQ(let_go, 0);
}

TEST_F(RecordServer, AConnectionUriReachesTheServer) {
  ServerLink link(QStringLiteral("postgresql://sensei@/bunsu?port=%1&host=").arg(PgServer::port) +
                      QString::fromLatin1(QUrl::toPercentEncoding(server.socket_dir())),
                  QStringLiteral("uri"));
  ASSERT_TRUE(link.open()) << link.error().toStdString();
  QSqlQuery q(link.db());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_user")) && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("sensei"));
}

TEST_F(RecordServer, ARoleTheServerDoesNotKnowWaitsWithTheServersWords) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("stranger")), QStringLiteral("stranger"));
  testing::tell_drill(m.store);
  EXPECT_FALSE(m.sender->wait_sent(1500));
  const SenderStatus s = m.sender->status();
  EXPECT_TRUE(s.problem.contains(QStringLiteral("stranger"))) << s.problem.toStdString();
  EXPECT_EQ(s.waiting, 10);
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("0"));
}

// The server judges an answer again from its problem line and slots; its
// judging is the drill's own, over every shipped problem line and the
// answers a child is likely to write (and a spread of others).
TEST_F(RecordServer, TheServersJudgingIsTheDrillsOnEveryShippedLine) {
  ServerLink admin(server.conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("judging"));
  ASSERT_TRUE(admin.open()) << admin.error().toStdString();
  QSqlQuery q(admin.db());
  ASSERT_TRUE(q.exec(QStringLiteral("CREATE TEMP TABLE slot_case (id INTEGER, s INTEGER, line TEXT, w TEXT, d TEXT, n TEXT)")));
  struct Expected {
    int syurui;
    std::string line;
    std::array<std::string, 3> entry;
    QString verdict, mistake, problem;
  };
  std::vector<Expected> cases;
  std::mt19937 random(20261221);
  const auto add = [&](int t, const std::string& line, std::array<std::string, 3> entry) {
    const Problem p = decode_problem(line, t);
    const Judgement j = saiten(entry, p.answer);
    const Mistake m = classify_mistake(t, p, j.verdict == Verdict::right, entry[0], entry[1], entry[2]);
    cases.push_back({t, line, entry, verdict_key(j.verdict), QString::fromUtf8(pattern_of(m).key.data()),
                     problem_text(t, p)});
  };
  const auto text = [](std::int64_t v) { return v < 0 || v > 9999 ? std::string("0") : std::to_string(v); };
  for (int t = 0; t < exercise_count; ++t) {
    const ReadResult read =
        read_problem_file(std::string(BUNSU_DATA_DIR) + "/" + std::string(catalogue[static_cast<std::size_t>(t)].file));
    ASSERT_EQ(read.error, ReadError::none) << t;
    for (int i = 0; i < read.problems.count && i < 20; ++i) {
      const std::string& line = read.problems.lines[static_cast<std::size_t>(i)];
      const Problem p = decode_problem(line, t);
      const std::int64_t cs = p.answer.seisu, cb = p.answer.bunbo, cn = p.answer.bunsi;
      const auto in = operands_of(t, p);
      ASSERT_TRUE(in) << line;
      const Mixed& a = in->as_written[0];
      const Mixed& b = in->as_written[1];
      const std::vector<std::array<std::int64_t, 3>> likely{
          {cs, cb, cn}, {cs, 2 * cb, 2 * cn}, {cs, 3 * cb, 3 * cn}, {0, cb, cs * cb + cn}, {0, 2 * cb, 2 * (cs * cb + cn)},
          {0, cs * cb + cn, cb}, {0, cn, cb}, {cs + 1, cb, cn}, {cs - 1, cb, cn}, {0, cb, cn}, {cs + 2, cb, cn},
          {cs, cb + 1, cn}, {cs, cb, cn + 1}, {cs + 1, cb + 1, cn}, {0, 1, cs}, {0, 2, 2 * cs}, {cs, cb, cb},
          {a.whole + b.whole, a.den + b.den, a.num + b.num}, {a.whole - b.whole, a.den - b.den, a.num - b.num},
          {0, a.den * b.den, a.num + b.num}, {0, a.den * b.den, a.num * b.den + b.num}, {0, a.den * b.den, a.num * b.num},
          {0, a.den * b.num, a.num * b.den}, {0, a.num * b.den, a.den * b.num}, {0, a.den * b.den, b.num * a.den - a.num},
          {a.whole, a.den, a.num}, {cs - 1, cb, cn + cb}, {a.whole - b.whole, b.den, b.num}};
      for (const auto& [w, d, n] : likely) {
        add(t, line, {cs == 0 && w == 0 ? "" : text(w), cb == 0 && d == 0 ? "" : text(d), cb == 0 && n == 0 ? "" : text(n)});
        add(t, line, {text(w), text(d), text(n)});
      }
      for (int k = 0; k < 6; ++k) {
        std::uniform_int_distribution<int> small(0, 40);
        add(t, line, {random() % 3 ? "" : std::to_string(small(random) % 4), std::to_string(small(random)),
                      std::to_string(small(random))});
      }
      add(t, line, {"", "", ""});
      add(t, line, {"9999", "9999", "9999"});
      add(t, line, {"0012", "0", "07"});
    }
  }
  // Lines a teacher may write: blanks in the fields, a three-term sign code
  // the program has no sign for.
  add(3, " 0  4  1  0  7  3  0 28 19", {"", "28", "19"});
  add(3, " 0  4  1  0  7  3  0 28 19", {"", "11", "4"});
  add(20, "04 01 06 01 03 01 00 04 01 00 01", {"", "4", "1"});
  add(20, "04 01 06 01 03 01 00 04 01 07 01", {"", "13", "3"});
  // The teachers' table of diagnosed answers: the slips children make, some
  // of which no line above writes.
  const auto table = teacher_table::read_table(BUNSU_SOURCE_DIR "/tests/cases/mistake_diagnoses.txt");
  for (const std::string& e : table.errors) ADD_FAILURE() << e;
  ASSERT_FALSE(table.rows.empty());
  for (const auto& r : table.rows) add(r.syurui, r.file_line, r.written);
  q.prepare(QStringLiteral("INSERT INTO slot_case VALUES (?, ?, ?, ?, ?, ?)"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Expected& c = cases[i];
    for (const QVariant& v : {QVariant(static_cast<int>(i)), QVariant(c.syurui), QVariant(QString::fromStdString(c.line)),
                              QVariant(QString::fromStdString(c.entry[0])), QVariant(QString::fromStdString(c.entry[1])),
                              QVariant(QString::fromStdString(c.entry[2]))})
      q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT c.id, j.fault, j.verdict, j.mistake, j.problem FROM slot_case c,"
                                    " LATERAL bunsu_judge(c.s, c.line, c.w, c.d, c.n) j ORDER BY c.id")))
      << q.lastError().text().toStdString();
  std::size_t seen = 0;
  int differ = 0;
  QSet<QString> verdicts, mistakes;
  while (q.next()) {
    const Expected& c = cases[static_cast<std::size_t>(q.value(0).toInt())];
    ++seen;
    const QString got = q.value(1).toString() + QLatin1Char('|') + q.value(2).toString() + QLatin1Char('|') +
                        q.value(3).toString() + QLatin1Char('|') + q.value(4).toString();
    const QString want = QLatin1Char('|') + c.verdict + QLatin1Char('|') + c.mistake + QLatin1Char('|') + c.problem;
    if (got != want && ++differ <= 10)
      ADD_FAILURE() << c.syurui << " [" << c.line << "] " << c.entry[0] << "," << c.entry[1] << "," << c.entry[2]
                    << ": server " << got.toStdString() << ", drill " << want.toStdString();
    verdicts << c.verdict;
    mistakes << c.mistake;
  }
  EXPECT_EQ(seen, cases.size());
  EXPECT_EQ(differ, 0) << "of " << cases.size();
  // The table reaches every verdict and every mistake the drill names.
  EXPECT_EQ(verdicts.size(), 5) << QStringList(verdicts.values()).join(' ').toStdString();
  EXPECT_EQ(mistakes.size(), static_cast<qsizetype>(mistake_patterns.size()) + 2)
      << QStringList(mistakes.values()).join(' ').toStdString();

  // What the answer entry never writes, and lines the drill never takes, are no answer.
  for (const auto& [t, line, w, d, n] : std::vector<std::tuple<int, QString, QString, QString, QString>>{
           {3, QString::fromStdString(testing::add_line), "", "abc", "1"},
           {3, QString::fromStdString(testing::add_line), "", "12345", "1"},
           {3, QString::fromStdString(testing::add_line), "", "-1", "1"},
           {3, QString::fromStdString(testing::add_line), " 1", "28", "19"},
           {3, QString::fromStdString(testing::add_line), "", "２８", "19"},
           {3, "00 04 01 00 07 03 00 28 1x 00 00", "", "28", "19"},
           {3, "00 00 00 00 00 00 00 00 00", "", "", ""},
           {3, "00 00 01 00 07 03 00 28 19", "", "28", "19"},
           {3, "00 04 01 00 07 03 00 00 19", "", "28", "19"},
           {20, "00 01 06 01 03 01 00 04 01 00 01", "", "4", "1"},
           {999, QString::fromStdString(testing::add_line), "", "28", "19"},
           {-5, QString::fromStdString(testing::add_line), "", "28", "19"},
       }) {
    QSqlQuery one(admin.db());
    one.prepare(QStringLiteral("SELECT fault FROM bunsu_judge(?, ?, ?, ?, ?)"));
    for (const QVariant& v : {QVariant(t), QVariant(line), QVariant(w), QVariant(d), QVariant(n)}) one.addBindValue(v);
    ASSERT_TRUE(one.exec() && one.next()) << one.lastError().text().toStdString();
    EXPECT_FALSE(one.value(0).toString().isEmpty()) << t << " [" << line.toStdString() << "] " << w.toStdString() << ","
                                                    << d.toStdString() << "," << n.toStdString();
  }
}

// As a child's role, with psql, nothing rewrites the class's figures: not a
// drill's end or score, not an answer marked right that is not, not a type
// or a time out of range. Each is refused and the teacher's figures stay.
TEST_F(RecordServer, AChildsRoleCannotRewriteTheClasssFigures) {
  const QString a = QStringLiteral("kodomo_a"), t = QStringLiteral("sensei");
  {
    Machine m(dir.path(), server.conninfo(a), a);
    testing::tell_drill(m.store);  // finished, 70
    // Cut off at the second problem, back to the menu, two wrong answers.
    m.store.drill_started(3);
    for (int pos = 1; pos <= 2; ++pos)
      m.store.answer_judged(testing::judged(3, testing::add_line, {"", "11", "4"}, Verdict::wrong, pos, 0));
    m.store.drill_ended(DrillEnd::back_to_menu, 0);
    // Killed after one answer: never ended.
    m.store.drill_started(3);
    m.store.answer_judged(testing::judged(3, testing::add_line, {"", "11", "4"}, Verdict::wrong, 1, 0));
    ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  }
  const QString figures = QStringLiteral(
      "SELECT syurui || ' ' || drills || ' ' || COALESCE(best, -1) || ' ' || COALESCE(last, -1) || ' ' || first_tries"
      " || ' ' || first_right FROM class_cell WHERE login = 'kodomo_a' ORDER BY syurui");
  const QString before = server.psql_out(t, figures);
  ASSERT_EQ(before, QStringLiteral("3 1 70 70 13 7"));
  const QString mistakes = QStringLiteral("SELECT string_agg(mistake || count, ' ' ORDER BY mistake) FROM class_mistake");
  const QString mistakes_before = server.psql_out(t, mistakes);
  const QString cut_off = server.psql_out(a, QStringLiteral("SELECT uuid FROM drill WHERE ending = 'back_to_menu'"));
  const QString killed = server.psql_out(a, QStringLiteral("SELECT uuid FROM drill WHERE ended_at IS NULL"));
  const QString finished = server.psql_out(a, QStringLiteral("SELECT uuid FROM drill WHERE ending = 'finished'"));
  ASSERT_EQ(cut_off.size(), 36);
  ASSERT_EQ(killed.size(), 36);
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  // An answer to the cut-off drill's third problem as the program writes it,
  // with a column changed.
  const auto answer = [&](const QString& drill, std::map<QString, QString> changed) {
    std::map<QString, QString> v{{"uuid", "'" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "'"},
                                 {"drill_uuid", "'" + drill + "'"},
                                 {"syurui", "3"},
                                 {"judged_at", "'" + now + "'"},
                                 {"position", "3"},
                                 {"redo", "0"},
                                 {"problem_line", "'" + QString::fromStdString(testing::add_line) + "'"},
                                 {"problem", QStringLiteral("'1/4 ＋ 3/7'")},
                                 {"correct_whole", "0"},
                                 {"correct_den", "28"},
                                 {"correct_num", "19"},
                                 {"written_whole", "''"},
                                 {"written_den", "'28'"},
                                 {"written_num", "'19'"},
                                 {"verdict", "'right'"},
                                 {"mistake", "'none'"},
                                 {"help", "''"},
                                 {"think_ms", "4000"},
                                 {"tokuten", "1"}};
    for (const auto& [k, x] : changed) v[k] = x;
    QStringList names, values;
    for (const auto& [k, x] : v) {
      names << k;
      values << x;
    }
    return QStringLiteral("INSERT INTO answer (%1) VALUES (%2)").arg(names.join(", "), values.join(", "));
  };
  const QString tomorrow_but_one = QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODateWithMs);
  const std::vector<std::pair<const char*, QString>> refused{
      {"a drill's end and score rewritten", "UPDATE drill SET score = 10, ending = 'finished'"},
      {"the cut-off drill finished", "UPDATE drill SET score = 10, ending = 'finished' WHERE ending = 'back_to_menu'"},
      {"the finished drill's score raised", "UPDATE drill SET score = 100 WHERE ending = 'finished'"},
      {"the killed drill finished with a score its answers cannot give",
       "UPDATE drill SET ended_at = '" + now + "', ending = 'finished', score = 100 WHERE ended_at IS NULL"},
      {"the killed drill given an end of no kind", "UPDATE drill SET ended_at = '" + now + "', ending = 'won' WHERE ended_at IS NULL"},
      {"a drill's type changed", "UPDATE drill SET syurui = 4 WHERE ended_at IS NULL"},
      {"a drill of type 999", "INSERT INTO drill (uuid, syurui, started_at, day, login) VALUES ('t999', 999, '" + now +
                                  "', '2026-12-21', 'kodomo_a')"},
      {"a drill of type -5", "INSERT INTO drill (uuid, syurui, started_at, day, login) VALUES ('t-5', -5, '" + now +
                                 "', '2026-12-21', 'kodomo_a')"},
      {"a drill begun at garbage", "INSERT INTO drill (uuid, syurui, started_at, day, login) VALUES ('tg', 3, 'garbage', "
                                   "'2026-12-21', 'kodomo_a')"},
      {"a wrong answer marked right", answer(cut_off, {{"written_den", "'11'"}, {"written_num", "'4'"}})},
      {"a wrong answer marked right with the mistake it shows",
       answer(cut_off, {{"written_den", "'11'"}, {"written_num", "'4'"}, {"mistake", "'straight_across'"}})},
      {"a right answer marked wrong", answer(cut_off, {{"verdict", "'wrong'"}, {"mistake", "'other'"}})},
      {"a mistake that the answer does not show",
       answer(cut_off, {{"written_den", "'11'"}, {"written_num", "'4'"}, {"verdict", "'wrong'"}, {"mistake", "'other'"}})},
      {"the right answer moved to what was written",
       answer(cut_off, {{"correct_den", "'11'"}, {"correct_num", "'4'"}, {"written_den", "'11'"}, {"written_num", "'4'"}})},
      {"a second first answer to a problem answered", answer(cut_off, {{"position", "1"}})},
      {"an answer to the eleventh problem", answer(cut_off, {{"position", "11"}})},
      {"an answer of type 999", answer(cut_off, {{"syurui", "999"}})},
      {"an answer of type -5", answer(cut_off, {{"syurui", "-5"}})},
      {"an answer of another type than its drill", answer(cut_off, {{"syurui", "4"}})},
      {"an answer judged at garbage", answer(cut_off, {{"judged_at", "'garbage'"}})},
      {"an answer judged the day after tomorrow", answer(cut_off, {{"judged_at", "'" + tomorrow_but_one + "'"}})},
      {"a slot the entry never writes", answer(cut_off, {{"written_den", "'28abc'"}})},
      {"a problem shown as other than its line", answer(cut_off, {{"problem", "'1/2 ＋ 1/2'"}})},
      {"a problem line that is no problem", answer(cut_off, {{"problem_line", "'00 00 00 00 00 00 00 00 00'"}})},
      {"eleven points", answer(cut_off, {{"tokuten", "11"}})},
      {"an answer to the finished drill", answer(finished, {{"redo", "0"}, {"position", "4"}})},
      {"an answer to a drill that is not there", answer(QStringLiteral("no-such-drill"), {})},
      {"an answer changed afterwards", "UPDATE answer SET verdict = 'right'"},
  };
  for (const auto& [what, sql] : refused) {
    const QString out = server.psql_out(a, sql);
    EXPECT_TRUE(out.startsWith(QStringLiteral("ERROR"))) << what << ": " << out.toStdString();
  }
  // Another child's answer, sound in itself, put into kodomo_a's drill.
  const QString into_other = server.psql_out(QStringLiteral("kodomo_b"), answer(cut_off, {}));
  EXPECT_TRUE(into_other.startsWith(QStringLiteral("ERROR"))) << into_other.toStdString();
  EXPECT_EQ(server.psql_out(t, figures), before);
  EXPECT_EQ(server.psql_out(t, mistakes), mistakes_before);
  // The class window's figures of a type out of range, and of the latest answer.
  EXPECT_EQ(server.psql_out(t, QStringLiteral("SELECT COUNT(*) FROM drill WHERE syurui NOT BETWEEN 0 AND 21")),
            QStringLiteral("0"));
  EXPECT_EQ(server.psql_out(t, QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("13"));

  // A finished drill whose score its answers do not give never counts: the
  // first answer that shows it is refused.
  EXPECT_EQ(server.psql_out(a, QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, ended_at, ending, score, login)"
                                              " VALUES ('forged', 3, '%1', '2026-12-21', '%1', 'finished', 100, 'kodomo_a')")
                                   .arg(now)),
            QString());
  EXPECT_TRUE(server.psql_out(a, answer(QStringLiteral("forged"), {{"position", "1"}, {"written_den", "'11'"},
                                                                   {"written_num", "'4'"}, {"verdict", "'wrong'"},
                                                                   {"mistake", "'straight_across'"}}))
                  .startsWith(QStringLiteral("ERROR")));
  EXPECT_EQ(server.psql_out(t, figures), before);

  // What the program itself would write is taken: an answer the child
  // really got right, to the cut-off drill's third problem.
  EXPECT_EQ(server.psql_out(a, answer(cut_off, {})), QString());
  EXPECT_EQ(server.psql_out(t, figures), QStringLiteral("3 1 70 70 14 8"));
  // Counted afresh by the set-up, the figures are the same.
  ServerLink admin(server.conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("again"));
  ASSERT_TRUE(admin.open()) << admin.error().toStdString();
  QString why;
  ASSERT_TRUE(set_up_server(admin.db(), &why)) << why.toStdString();
  EXPECT_EQ(server.psql_out(t, figures), QStringLiteral("3 1 70 70 14 8"));
}

// Rows written on the server before it checked them (by hand, as the
// owner) do not count when the set-up counts the figures afresh.
TEST_F(RecordServer, TheSetUpCountsOnlySoundRows) {
  {
    Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
    testing::tell_drill(m.store);
    ASSERT_TRUE(m.sender->wait_sent(20'000));
  }
  const QString figures = QStringLiteral("SELECT string_agg(syurui || ' ' || drills || ' ' || COALESCE(best, -1) || ' ' ||"
                                         " first_tries || ' ' || first_right, ', ' ORDER BY syurui) FROM class_cell");
  ASSERT_EQ(server.psql_out(QStringLiteral("sensei"), figures), QStringLiteral("3 1 70 10 7"));
  const QString admin = QStringLiteral("bunsu_admin");
  ASSERT_EQ(server.psql_out(admin, QStringLiteral(
                                       "ALTER TABLE answer DISABLE TRIGGER USER; ALTER TABLE drill DISABLE TRIGGER USER;"
                                       "UPDATE answer SET verdict = 'right', mistake = 'none' WHERE position = 3;"
                                       "UPDATE answer SET judged_at = 'garbage' WHERE position = 6;"
                                       "UPDATE drill SET score = 100;"
                                       "INSERT INTO drill (uuid, syurui, started_at, day, login) SELECT 'x' || uuid, 999,"
                                       " started_at, day, login FROM drill;"
                                       "ALTER TABLE answer ENABLE TRIGGER USER; ALTER TABLE drill ENABLE TRIGGER USER;")),
            QString());
  ServerLink link(server.conninfo(admin), QStringLiteral("recount"));
  ASSERT_TRUE(link.open());
  QString why;
  ASSERT_TRUE(set_up_server(link.db(), &why)) << why.toStdString();
  // The two answers no longer count (one of them a wrong one), nor the
  // drill whose score its answers do not give, nor the drills of no type.
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), figures), QStringLiteral("3 0 -1 8 7"));
}

// A row of the machine's record that the server refuses stays on the
// machine; the rest go.
TEST_F(RecordServer, ARowTheServerRefusesIsLeftBehindAndTheRestGo) {
  Machine m(dir.path(), server.conninfo(QStringLiteral("kodomo_a")), QStringLiteral("kodomo_a"));
  m.sender.reset();
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.store.writer().flush(5000));
  {
    // Rewritten by hand in the machine's own file.
    RecordDb local(m.path);
    ASSERT_TRUE(local.exec(QStringLiteral("UPDATE answer SET verdict = 'right', mistake = 'none' WHERE position = 3")));
  }
  m.start_sender(server.conninfo(QStringLiteral("kodomo_a")));
  testing::tell_drill(m.store);
  ASSERT_TRUE(m.sender->wait_sent(20'000)) << m.sender->status().problem.toStdString();
  const SenderStatus s = m.sender->status();
  EXPECT_EQ(s.refused, 1);
  EXPECT_EQ(s.sent, 19);
  EXPECT_EQ(s.waiting, 0);
  EXPECT_TRUE(s.refusal.contains(QStringLiteral("判定"))) << s.refusal.toStdString();
  EXPECT_TRUE(sender_text(s).contains(QStringLiteral("1 問の答えは、学校のサーバーが受けとりませんでした")))
      << sender_text(s).toStdString();
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT COUNT(*) FROM answer")), QStringLiteral("19"));
  EXPECT_EQ(RecordDb(m.path).one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 20);
  // The first drill lacks a first answer now: it does not count; the second does.
  EXPECT_EQ(server.psql_out(QStringLiteral("sensei"), QStringLiteral("SELECT drills || ' ' || first_tries FROM class_cell")),
            QStringLiteral("1 19"));
}

// Without Qt's PostgreSQL driver (a copy of the program whose qt.conf points
// its plugins at an empty folder, as on a machine where the recommended
// package was left out), every way to the server says what to install.
TEST(NoServerDriver, TheSetUpTheClassWindowAndATryServerSayWhatToInstall) {
  QTemporaryDir dir(QStringLiteral(BUNSU_BIN_DIR) + QStringLiteral("/no-driver-XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))) && QDir().mkpath(dir.filePath(QStringLiteral("no-plugins"))));
  const QString real = QStringLiteral(BUNSU_BIN_DIR) + QStringLiteral("/bunsu");
  const QString copy = dir.filePath(QStringLiteral("bin/bunsu"));
  if (::link(QFile::encodeName(real).constData(), QFile::encodeName(copy).constData()) != 0) {
    ASSERT_TRUE(QFile::copy(real, copy));
  }
  {
    QFile conf(dir.filePath(QStringLiteral("bin/qt.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[Paths]\nPlugins = %1\n").arg(dir.filePath(QStringLiteral("no-plugins"))).toUtf8());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_PLUGIN_PATH"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
             QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
    const QString folder = dir.filePath(QString::fromLatin1(name));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QString::fromLatin1(name), folder);
  }
  const QString setting = QStringLiteral("host=%1 dbname=bunsu").arg(dir.filePath(QStringLiteral("nowhere")));
  const QString install = QStringLiteral("libqt6sql6-psql");

  // The set-up ends at once, with the words on the terminal.
  const auto set_up = [&](const QString& program) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--set-up-record-server"), QStringLiteral("--record-server"), setting});
    EXPECT_TRUE(p.waitForFinished(60'000));
    return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
  };
  const auto [code, words] = set_up(copy);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(words.contains(QStringLiteral("ドライバーが入っていません")) && words.contains(install)) << words.toStdString();
  // The program itself, with its driver, gets as far as the server.
  const auto [real_code, real_words] = set_up(real);
  EXPECT_EQ(real_code, 1);
  EXPECT_FALSE(real_words.contains(install)) << real_words.toStdString();
  EXPECT_TRUE(real_words.contains(QStringLiteral("サーバーにつながりません"))) << real_words.toStdString();

  // The class window and a drill with a server named for a try say it as they start.
  for (const QStringList& args : {QStringList{QStringLiteral("--class"), QStringLiteral("--record-server"), setting},
                                  QStringList{QStringLiteral("--record-server"), setting}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(copy, args);
    ASSERT_TRUE(p.waitForStarted());
    QString said;
    QElapsedTimer t;
    t.start();
    while (!said.contains(install) && p.state() == QProcess::Running && t.elapsed() < 60'000) {
      p.waitForReadyRead(500);
      said += QString::fromUtf8(p.readAllStandardError());
    }
    EXPECT_TRUE(said.contains(QStringLiteral("ドライバーが入っていません")) && said.contains(install)) << said.toStdString();
    p.terminate();
    if (!p.waitForFinished(10'000)) {
      p.kill();
      p.waitForFinished();
    }
  }
}

// The setting's files, in a folder of the test's own.
class Setting : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dirs = qgetenv("XDG_CONFIG_DIRS");
    old_home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", (dir.filePath(QStringLiteral("etc1")) + QStringLiteral(":") +
                                dir.filePath(QStringLiteral("etc2"))).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_DIRS", old_dirs);
    qputenv("XDG_CONFIG_HOME", old_home);
  }
  void write(const QString& where, const QByteArray& text) {
    QDir().mkpath(dir.filePath(where + QStringLiteral("/bunsu-drill")));
    QFile f(dir.filePath(where + QStringLiteral("/bunsu-drill/bunsu-drill.conf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;
  QByteArray old_dirs, old_home;
};

TEST_F(Setting, TheSystemFileWinsOverTheUsersAndTheCommandLineOverBoth) {
  EXPECT_TRUE(record_server_setting({}).value.isEmpty());
  write(QStringLiteral("home"), "[record]\nserver=service_of_my_own\n");
  EXPECT_EQ(record_server_setting({}).value, QStringLiteral("service_of_my_own"));
  write(QStringLiteral("etc2"), "[record]\nserver=\"host=kiroku.school dbname=bunsu\"\n");
  EXPECT_EQ(record_server_setting({}).value, QStringLiteral("host=kiroku.school dbname=bunsu"));
  EXPECT_TRUE(record_server_setting({}).from.endsWith(QStringLiteral("etc2/bunsu-drill/bunsu-drill.conf")));
  // The first system folder before the second; an empty value there keeps
  // the record on the machine, whatever the user's file says.
  write(QStringLiteral("etc1"), "[record]\nserver=\n");
  EXPECT_EQ(record_server_setting({}).value, QString());
  EXPECT_EQ(record_server_setting(QStringLiteral(" bunsu_try ")).value, QStringLiteral("bunsu_try"));
  EXPECT_EQ(record_server_setting(QStringLiteral("bunsu_try")).from, QStringLiteral("--record-server"));
}

TEST(ServerLinkText, TheCommandLineNamesAServerForATryAndTheClassWindow) {
  const QString no_server = QStringLiteral("--record-server のあとに、サーバーの接続文字列かサービス名を書いてください");
  const struct {
    QStringList args;
    QString server;
    bool class_record;
    bool set_up;
    QString error;
  } cases[] = {
      {{"--record-server", "host=kiroku dbname=bunsu"}, "host=kiroku dbname=bunsu", false, false, {}},
      {{"--record-server=bunsu", "--class"}, "bunsu", true, false, {}},
      {{"--class"}, {}, true, false, {}},
      {{"--set-up-record-server", "--record-server", "bunsu"}, "bunsu", false, true, {}},
      {{"--record-server"}, {}, false, false, no_server},
      {{"--class", "--record-server"}, {}, true, false, no_server},
      {{"--record-server="}, {}, false, false, no_server},
      {{"--record-server", "  "}, {}, false, false, no_server},
      {{"--record-server", "bunsu", "--folder"}, "bunsu", false, false, QStringLiteral("--folder のあとにフォルダを書いてください")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const StartOptions o = read_command_line(QStringList{"bunsu-drill"} + c.args);
    if (c.error.isEmpty()) {
      EXPECT_EQ(o.record_server, c.server);
      EXPECT_EQ(o.class_record, c.class_record);
      EXPECT_EQ(o.set_up_record_server, c.set_up);
    }
    EXPECT_EQ(o.error, c.error);
  }
  // A password on the command line is on show to every user of the machine
  // (ps): refused, pointing to the files libpq reads it from. Words that only
  // look like one are taken.
  const struct {
    QString setting;
    bool refused;
  } passwords[] = {
      {"host=kiroku dbname=bunsu password=himitsu", true},
      {"host=kiroku PASSWORD = 'hi mi'", true},
      {"password=x", true},
      {"postgresql://tanaka:himitsu@kiroku/bunsu", true},
      {"postgresql://tanaka@kiroku/bunsu?password=himitsu", true},
      {"postgresql://kiroku/bunsu?sslmode=require&password=himitsu", true},
      {"host=kiroku dbname=bunsu passfile=/home/t/.pgpass", false},
      {"host=kiroku dbname=password_school", false},
      {"postgresql://tanaka@kiroku/bunsu", false},
      {"bunsu", false},
  };
  for (const auto& c : passwords) {
    SCOPED_TRACE(c.setting.toStdString());
    const StartOptions o = read_command_line({"bunsu-drill", "--record-server", c.setting});
    if (c.refused) {
      EXPECT_TRUE(o.error.contains(QStringLiteral("パスワード"))) << o.error.toStdString();
      EXPECT_TRUE(o.error.contains(QStringLiteral("~/.pgpass")));
      EXPECT_TRUE(o.error.contains(QStringLiteral("PGPASSFILE")));
      EXPECT_FALSE(o.error.contains(QStringLiteral("himitsu")));
    } else {
      EXPECT_EQ(o.error, QString());
      EXPECT_EQ(o.record_server, c.setting);
    }
  }
}

TEST(ServerLinkText, TheRecordWindowSaysWhatToInstallWithoutTheDriver) {
  SenderStatus s;
  s.waiting = 10;
  s.problem = missing_driver_text();
  EXPECT_FALSE(sender_text(s).contains(QStringLiteral("libqt6sql6-psql")));
  s.no_driver = true;
  const QString text = sender_text(s);
  EXPECT_TRUE(text.contains(QStringLiteral("10 問の答えがこのコンピューターでまっています"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("libqt6sql6-psql を入れて"))) << text.toStdString();
}

TEST(ServerLinkText, APasswordIsNeverShownAndABareWordIsAService) {
  EXPECT_EQ(shown_setting(QStringLiteral("host=h password=himitsu dbname=bunsu")),
            QStringLiteral("host=h password=***** dbname=bunsu"));
  EXPECT_EQ(shown_setting(QStringLiteral("host=h PASSWORD = 'hi mi\\'tsu' user=x")),
            QStringLiteral("host=h PASSWORD = ***** user=x"));
  EXPECT_TRUE(connection_string(QStringLiteral("bunsu")).endsWith(QStringLiteral(" service=bunsu")));
  EXPECT_TRUE(connection_string(QStringLiteral("host=h")).endsWith(QStringLiteral(" host=h")));
  EXPECT_TRUE(connection_string(QStringLiteral("host=h")).contains(QStringLiteral("connect_timeout=")));
  EXPECT_TRUE(connection_string(QStringLiteral("  ")).isEmpty());
  // A URI in keywords, as Qt's driver hands libpq keywords only; its own
  // words come after the defaults, so they win.
  EXPECT_TRUE(connection_string(QStringLiteral("postgresql://tanaka@kiroku:5433/bunsu?sslmode=require"))
                  .endsWith(QStringLiteral(" host='kiroku' port=5433 user='tanaka' dbname='bunsu' sslmode='require'")));
  EXPECT_TRUE(connection_string(QStringLiteral("postgresql://kiroku/bunsu?connect_timeout=30"))
                  .endsWith(QStringLiteral(" connect_timeout='30'")));
  EXPECT_EQ(shown_setting(QStringLiteral("postgresql://tanaka:himitsu@kiroku/bunsu")),
            QStringLiteral("postgresql://tanaka:*****@kiroku/bunsu"));
  EXPECT_FALSE(shown_setting(QStringLiteral("postgresql://kiroku/bunsu?password=himitsu")).contains(QStringLiteral("himitsu")));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
