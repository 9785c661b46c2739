// SPDX-License-Identifier: GPL-3.0-or-later
// The record on a school's server, against a real PostgreSQL started for the
// test: the same tables on both engines, who may read what (tried with psql,
// as a child might), the sender that waits while the server is away and
// sends every answer exactly once, and where the setting is read from.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <memory>

#include "app/command_line.h"
#include "pg_server.h"
#include "record/record_store.h"
#include "record/schema.h"
#include "record/server_sender.h"
#include "record/server_setting.h"
#include "record_fixture.h"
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
  void start_sender(const QString& setting) {
    sender.reset();
    ServerSender::Options o;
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
                                         "FROM class_cell UNION ALL SELECT login || mistake || count FROM class_mistake");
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
