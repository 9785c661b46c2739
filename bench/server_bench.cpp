// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the record on a school's server, against a throwaway PostgreSQL
// of its own (as the tests start it):
//   day   30 machines, each a process with a record and a sender of its
//         own, telling 20 drills of 10 answers at once to a server that
//         syncs every commit: the time from a judgement to the server's
//         acknowledgement of the commit that holds the answer (p50, p99,
//         max), beside pgbench sending the sender's own statements at the
//         same rate as the floor, in turn, round by round;
//   year  a school year on a server of one class of 30 children and on one
//         of ten classes (300 children), the same drills a class: reading
//         the teacher's class (and, as its floor, the same read by the
//         database's owner, without row security), and the class window
//         from its making to its first paint with the class in it;
//   serve a class's month on the server, kept until killed, for looking at
//         the class window (prints the teacher's connection string).
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>
#include <chrono>
#include <mutex>
#include <deque>
#include <map>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/server_start.h"
#include "base/app_context.h"
#include "base/qt_look.h"
#include "pg_server.h"
#include "server/class_reader.h"
#include "teacher/frmclass.h"
#include "record/record_store.h"
#include "server/server_sender.h"
#include "record_fixture.h"

using namespace bunsu;

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size())));
  return v[i];
}

bool admin_sql(bunsu::testing::PgServer& server, const QString& sql) {
  QString out;
  if (server.psql(QStringLiteral("bunsu"), QStringLiteral("bunsu_admin"), sql, &out, 900'000)) return true;
  std::fprintf(stderr, "%s\n", qPrintable(server.error()));
  return false;
}

QString child_name(int i, int width = 2) { return QStringLiteral("kodomo_%1").arg(i, width, 10, QLatin1Char('0')); }

bool make_children(bunsu::testing::PgServer& server, int n, int width = 2) {
  QString sql;
  for (int i = 0; i < n; ++i) sql += QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE bunsu_child;").arg(child_name(i, width));
  return server.psql(QStringLiteral("postgres"), QStringLiteral("bunsu_admin"), sql);
}

// The children in classes of `size`, 1組 first; sensei teaches 1組.
bool make_classes(bunsu::testing::PgServer& server, int children, int size, int width) {
  QString sql = QStringLiteral("DELETE FROM class_child; DELETE FROM class_teacher; DELETE FROM school_class;");
  for (int c = 0; c * size < children; ++c) {
    sql += QStringLiteral("INSERT INTO school_class VALUES ('%1組');").arg(c + 1);
    for (int i = c * size; i < std::min(children, (c + 1) * size); ++i)
      sql += QStringLiteral("INSERT INTO class_child VALUES ('%1組', '%2');").arg(c + 1).arg(child_name(i, width));
  }
  sql += QStringLiteral("INSERT INTO class_teacher VALUES ('1組', 'sensei');");
  return admin_sql(server, sql);
}

// One machine, a process of its own: a record, a sender and the drills at a
// child's pace. Prints, for each answer, the milliseconds from its judgement
// to the server's acknowledgement of the commit that holds it.
int machine(const QString& setting, const QString& login, int drills, int pace_ms, const QString& folder) {
  const QString path = QDir(folder).filePath(login + QStringLiteral(".sqlite"));
  RecordStore store(RecordWriter::Options{path, 200, 50'000},
                    RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); }, .login = login,
                                       .machine = QStringLiteral("pc-") + login});
  std::mutex mutex;
  std::deque<std::chrono::steady_clock::time_point> judged;
  std::vector<double> ms;
  ServerSender::Options o;
  o.record_path = path;
  o.setting = setting;
  o.before_look = [&store] { return store.writer().flush(1000); };
  o.acknowledged = [&](long long n) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    for (long long i = 0; i < n && !judged.empty(); ++i) {
      ms.push_back(std::chrono::duration<double, std::milli>(now - judged.front()).count());
      judged.pop_front();
    }
  };
  ServerSender sender(o);
  SendingObserver observer(store, sender);
  for (int d = 0; d < drills; ++d) {
    observer.drill_started(3);
    for (int pos = 1; pos <= 10; ++pos) {
      observer.problem_shown(pos, false);
      QThread::msleep(static_cast<unsigned long>(pace_ms));
      {
        std::lock_guard lock(mutex);
        judged.push_back(std::chrono::steady_clock::now());
      }
      observer.answer_judged(bunsu::testing::judged(3, bunsu::testing::add_line, {"", "28", "19"}, Verdict::right, pos, pos));
    }
    observer.drill_ended(DrillEnd::finished, 100);
  }
  if (!sender.wait_sent(120'000)) std::fprintf(stderr, "%s: not all sent\n", qPrintable(login));
  std::lock_guard lock(mutex);
  for (const double v : ms) std::printf("%.3f\n", v);
  return 0;
}

// pgbench's script of the sender's own statements, one answer a
// transaction as the sender sends one at a child's pace: the drill with its
// first answer, its end with its last.
QString floor_script(const QString& round, const QString& now) {
  QString drill = insert_drill_sql(), end = insert_drill_sql(), answer = insert_answer_sql();
  const QString uuid = QStringLiteral("'%1-' || current_user || '-' || :d").arg(round);
  for (const QString& v : {uuid, QStringLiteral("3"), now, QStringLiteral("'%1'").arg(now.mid(1, 10)), QStringLiteral("NULL"), QStringLiteral("NULL"),
                           QStringLiteral("NULL"), QStringLiteral("'pc-floor'")})
    drill.replace(drill.indexOf(QLatin1Char('?')), 1, v);
  for (const QString& v : {uuid, QStringLiteral("3"), now, QStringLiteral("'%1'").arg(now.mid(1, 10)), now, QStringLiteral("'finished'"),
                           QStringLiteral("100"), QStringLiteral("'pc-floor'")})
    end.replace(end.indexOf(QLatin1Char('?')), 1, v);
  for (const QString& v :
       {QStringLiteral("'%1-' || current_user || '-' || :d || '-' || :p").arg(round), uuid, QStringLiteral("3"), now,
        QStringLiteral(":p"), QStringLiteral("0"), QStringLiteral("'%1'").arg(QString::fromStdString(bunsu::testing::add_line)),
        QStringLiteral("'1/4 ＋ 3/7'"), QStringLiteral("0"), QStringLiteral("28"), QStringLiteral("19"), QStringLiteral("''"),
        QStringLiteral("'28'"), QStringLiteral("'19'"), QStringLiteral("'right'"), QStringLiteral("'none'"),
        QStringLiteral("''"), QStringLiteral("1000"), QStringLiteral(":p")})
    answer.replace(answer.indexOf(QLatin1Char('?')), 1, v);
  return QStringLiteral("\\set n :n + 1\n\\set d (:n - 1) / 10\n\\set p (:n - 1) % 10 + 1\nBEGIN;\n"
                        "\\if :p = 1\n%1;\n\\endif\n%2;\n\\if :p = 10\n%3;\n\\endif\nCOMMIT;\n")
      .arg(drill, answer, end);
}

int day(int machines, int drills, int pace_ms, int rounds) {
  bunsu::testing::PgServer server(true);
  if (!server.ok()) {
    std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
    return 1;
  }
  // pgbench's clients are children of their own too: a child's figures are
  // rows of its own, which one role for all would make every client wait for.
  if (!make_children(server, machines)) return 1;
  QString floor_roles;
  for (int m = 0; m < machines; ++m) floor_roles += QStringLiteral("CREATE ROLE floor_%1 LOGIN IN ROLE bunsu_child;").arg(m);
  if (!server.psql(QStringLiteral("postgres"), QStringLiteral("bunsu_admin"), floor_roles)) return 1;
  QString pgbench;
  for (const QString& bin : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/pgbench").arg(bin)))
      pgbench = QStringLiteral("/usr/lib/postgresql/%1/bin/pgbench").arg(bin);
  if (pgbench.isEmpty()) {
    std::fprintf(stderr, "pgbench is not installed\n");
    return 1;
  }
  std::printf("day: %d machines (a process each) x %d drills x 10 answers, one answer every %d ms a machine; fsync on;"
              " %d rounds, machines and pgbench in turn\n", machines, drills, pace_ms, rounds);
  std::vector<double> all_sent, all_floor;
  for (int round = 0; round < rounds; ++round) {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int m = 0; m < machines; ++m) {
      const QString login = QStringLiteral("kodomo_%1").arg(m, 2, 10, QLatin1Char('0'));
      auto p = std::make_unique<QProcess>();
      p->start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("machine"), server.conninfo(login), login, QString::number(drills), QString::number(pace_ms),
                dir.path()});
      procs.push_back(std::move(p));
    }
    std::vector<double> sent;
    for (auto& p : procs) {
      p->waitForFinished(600'000);
      for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) sent.push_back(line.toDouble());
      const QByteArray err = p->readAllStandardError();
      if (!err.isEmpty()) std::fprintf(stderr, "%s", err.constData());
    }
    // The floor: the same statements from pgbench, a process and a child a
    // machine at a machine's rate, prepared once a connection as the sender
    // prepares them.
    QFile script(dir.filePath(QStringLiteral("script.sql")));
    if (!script.open(QIODevice::WriteOnly)) return 1;
    script.write(floor_script(QStringLiteral("floor%1").arg(round),
                              QStringLiteral("'%1'").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)))
                     .toUtf8());
    script.close();
    std::vector<std::unique_ptr<QProcess>> benches;
    for (int m = 0; m < machines; ++m) {
      auto bench = std::make_unique<QProcess>();
      bench->setWorkingDirectory(dir.path());
      bench->start(pgbench, {QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("prepared"), QStringLiteral("-c"),
                             QStringLiteral("1"), QStringLiteral("-t"), QString::number(drills * 10), QStringLiteral("-R"),
                             QString::number(1000.0 / std::max(1, pace_ms)), QStringLiteral("-D"), QStringLiteral("n=0"),
                             QStringLiteral("-f"), script.fileName(), QStringLiteral("-l"),
                             QStringLiteral("--log-prefix=floor%1").arg(m), QStringLiteral("-h"), server.socket_dir(),
                             QStringLiteral("-p"), QString::number(bunsu::testing::PgServer::port), QStringLiteral("-U"),
                             QStringLiteral("floor_%1").arg(m), QStringLiteral("bunsu")});
      benches.push_back(std::move(bench));
    }
    for (auto& bench : benches) {
      bench->waitForFinished(600'000);
      if (bench->exitCode() != 0) {
        std::fprintf(stderr, "pgbench: %s\n", bench->readAllStandardError().constData());
        return 1;
      }
    }
    std::vector<double> floor;
    for (const QString& log : QDir(dir.path()).entryList({QStringLiteral("floor*")}, QDir::Files)) {
      QFile f(dir.filePath(log));
      if (!f.open(QIODevice::ReadOnly)) continue;
      // client transaction latency_us script epoch us [lag]
      for (const QByteArray& line : f.readAll().split('\n'))
        if (const QList<QByteArray> w = line.split(' '); w.size() >= 3) floor.push_back(w[2].toDouble() / 1000.0);
    }
    std::printf("round %d: machines p50 %.1f ms p99 %.1f ms max %.1f ms (%zu answers); pgbench p50 %.1f ms p99 %.1f ms"
                " max %.1f ms (%zu)\n",
                round + 1, percentile(sent, 0.5), percentile(sent, 0.99), percentile(sent, 1.0), sent.size(),
                percentile(floor, 0.5), percentile(floor, 0.99), percentile(floor, 1.0), floor.size());
    all_sent.insert(all_sent.end(), sent.begin(), sent.end());
    all_floor.insert(all_floor.end(), floor.begin(), floor.end());
  }
  QString count;
  server.psql(QStringLiteral("bunsu"), QStringLiteral("bunsu_admin"),
              QStringLiteral("SELECT (SELECT COUNT(*) FROM answer a JOIN drill d ON d.uuid = a.drill_uuid"
                             " WHERE d.login LIKE 'kodomo%') || ' ' || (SELECT COUNT(*) FROM answer a JOIN drill d"
                             " ON d.uuid = a.drill_uuid WHERE d.login LIKE 'floor%') || ' ' ||"
                             " (SELECT SUM(drills) FROM class_cell WHERE login LIKE 'kodomo%')"),
              &count);
  std::printf("on the server: machines' answers, pgbench's answers, machines' drills counted: %s (expected %d %d %d)\n",
              qPrintable(count), rounds * machines * drills * 10, rounds * machines * drills * 10,
              rounds * machines * drills);
  std::printf("judgement to the acknowledged commit, all rounds: p50 %.1f ms, p99 %.1f ms; floor p50 %.1f ms, p99 %.1f ms;"
              " ratio p50 %.2fx, p99 %.2fx\n",
              percentile(all_sent, 0.5), percentile(all_sent, 0.99), percentile(all_floor, 0.5),
              percentile(all_floor, 0.99), percentile(all_sent, 0.5) / percentile(all_floor, 0.5),
              percentile(all_sent, 0.99) / percentile(all_floor, 0.99));
  return 0;
}

// A class's year written straight into the server: 30 children, `drills`
// drills of ten answers over 365 days, of the six addition and the six
// subtraction types, a few of each drill's answers wrong in one of three
// patterns. The rows are what the program writes (the server's own judging
// fills in the verdict, the mistake and the problem), so they all count.
bool fill_year(bunsu::testing::PgServer& server, int children, int drills, int days, int width = 2) {
  QElapsedTimer t;
  t.start();
  // Written in two statements rather than sent row by row, so the figures
  // kept as rows arrive are counted afterwards by the set-up, as on a server
  // set up over an old record; the checks, too, are left to the set-up.
  const QString sql = QStringLiteral(
      "ALTER TABLE answer DISABLE TRIGGER USER; ALTER TABLE drill DISABLE TRIGGER USER;"
      "INSERT INTO drill (uuid, syurui, started_at, day, ended_at, ending, score, login, machine)"
      " SELECT 'd' || g, g %% 12, to_char(ts, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), to_char(ts, 'YYYY-MM-DD'),"
      "  to_char(ts + interval '5 minutes', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), 'finished',"
      "  (SELECT 10 * COUNT(*) FROM generate_series(1, 10) p WHERE NOT ((g + p) %% 5 = 0 OR p <= g %% 3)),"
      "  'kodomo_' || lpad((g %% %1)::text, %4, '0'), 'pc-' || (g %% %1)"
      " FROM (SELECT g, now() - interval '%3 days' + (g::double precision / %2 * %3) * interval '1 day' AS ts"
      "       FROM generate_series(1, %2) g) s;"
      "INSERT INTO answer (uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem, correct_whole,"
      " correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake, help, think_ms, tokuten)"
      " SELECT 'a' || g || '-' || p, 'd' || g, s, at, p, 0, line, j.problem, j.cs, j.cb, j.cn, '', wd, wn,"
      "  j.verdict, j.mistake, '', 8000, p"
      " FROM (SELECT g, p, g %% 12 AS s,"
      "   to_char(now() - interval '%3 days' + (g::double precision / %2 * %3) * interval '1 day' + p * interval '20 seconds',"
      "           'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') AS at,"
      "   CASE WHEN g %% 12 < 6 THEN '00 04 01 00 07 03 00 28 19 00 00' ELSE '00 07 03 00 04 01 00 28 05 00 00' END AS line,"
      "   CASE WHEN NOT ((g + p) %% 5 = 0 OR p <= g %% 3) THEN '28' WHEN g %% 3 = 1 THEN '56' WHEN g %% 3 = 2 THEN '5'"
      "        WHEN g %% 12 < 6 THEN '11' ELSE '3' END AS wd,"
      "   CASE WHEN NOT ((g + p) %% 5 = 0 OR p <= g %% 3) THEN CASE WHEN g %% 12 < 6 THEN '19' ELSE '5' END"
      "        WHEN g %% 3 = 1 THEN CASE WHEN g %% 12 < 6 THEN '38' ELSE '10' END WHEN g %% 3 = 2 THEN '1'"
      "        WHEN g %% 12 < 6 THEN '4' ELSE '2' END AS wn"
      "  FROM generate_series(1, %2) g, generate_series(1, 10) p) r, LATERAL bunsu_judge(s, line, '', wd, wn) j;"
      "ALTER TABLE answer ENABLE TRIGGER USER; ALTER TABLE drill ENABLE TRIGGER USER;")
                          .arg(children)
                          .arg(drills)
                          .arg(days)
                          .arg(width);
  QString unescaped = sql;
  unescaped.replace(QLatin1String("%%"), QLatin1String("%"));
  if (!admin_sql(server, unescaped)) return false;
  std::printf("filled: %d drills, %d answers over %d days in %.1f s\n", drills, drills * 10, days,
              static_cast<double>(t.elapsed()) / 1000.0);
  t.restart();
  ServerLink admin(server.conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("bench-set-up"));
  QString why;
  if (!admin.open() || !set_up_server(admin.db(), &why)) {
    std::fprintf(stderr, "set-up: %s %s\n", qPrintable(admin.error()), qPrintable(why));
    return false;
  }
  std::printf("set-up over them (the class's figures counted afresh): %.1f s\n", static_cast<double>(t.elapsed()) / 1000.0);
  return true;
}

struct Spread {
  std::vector<double> ms;
  QString text() const {
    return QStringLiteral("median %1 ms (%2–%3, %4 rounds)")
        .arg(percentile(ms, 0.5), 0, 'f', 1)
        .arg(percentile(ms, 0.0), 0, 'f', 1)
        .arg(percentile(ms, 1.0), 0, 'f', 1)
        .arg(ms.size());
  }
};

// One school: `classes` classes of 30 children, `drills_a_class` drills a
// class over the year; its teacher teaches 1組.
struct School {
  bunsu::testing::PgServer server;
  int classes = 0;
  bool fill(int n, int drills_a_class) {
    classes = n;
    if (!server.ok()) {
      std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
      return false;
    }
    const int children = 30 * n;
    std::printf("%d class(es), %d children:\n", n, children);
    return make_children(server, children, 3) && make_classes(server, children, 30, 3) &&
           fill_year(server, children, drills_a_class * n, 365, 3);
  }
};

// The teacher's read as the teacher (row security on) and, as the floor, the
// same statements as the database's owner, to whom row security does not
// apply; then the class window from its making to its first paint.
int year(int argc, char** argv, int drills_a_class, int rounds) {
  QApplication app(argc, argv);
  install_font_substitutes();
  School one, ten;
  if (!one.fill(1, drills_a_class) || !ten.fill(10, drills_a_class)) return 1;
  struct Quiet : Services {
    void play(Sound) override {}
    void message(QWidget*, const QString&, const QString&) override {}
    void beep() override {}
  } quiet;
  AppContext ctx;
  ctx.services = &quiet;
  ctx.screen = QSize(1920, 1080);
  std::map<std::pair<int, int>, Spread> read, floor, window;  // by classes on the server
  const auto read_as = [](School& s, const QString& role, Spread& into, int i) {
    ServerLink link(s.server.conninfo(role), QStringLiteral("bench-%1-%2-%3").arg(role).arg(s.classes).arg(i));
    if (!link.open()) return false;
    QElapsedTimer t;
    t.start();
    QString why;
    const auto view = read_class(link.db(), QStringLiteral("1組"), QDate::currentDate(), &why);
    into.ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (!view || view->children.size() != 30) {
      std::fprintf(stderr, "read as %s: %s\n", qPrintable(role), qPrintable(why));
      return false;
    }
    if (i == 0 && role == QLatin1String("sensei"))
      std::printf("%d class(es): 1組 has %lld first tries, %zu mistake patterns\n", s.classes, view->answers,
                  view->mistakes.size());
    return true;
  };
  for (int i = 0; i < rounds; ++i) {
    for (School* s : {&one, &ten}) {
      const std::pair key{s->classes, 0};
      if (!read_as(*s, QStringLiteral("sensei"), read[key], i) || !read_as(*s, QStringLiteral("bunsu_admin"), floor[key], i))
        return 1;
      QElapsedTimer t;
      t.start();
      frmclass w(ctx, s->server.conninfo(QStringLiteral("sensei")));
      QSignalSpy done(&w, &frmclass::finished_reading);
      w.resize(1920, 1080);
      w.show();
      if (!done.wait(30'000) || !w.view()) return 1;
      w.repaint();
      QCoreApplication::processEvents();
      window[key].ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
  }
  for (const int n : {1, 10}) {
    const std::pair key{n, 0};
    std::printf("%2d class(es): read as the teacher %s; floor (the owner, no row security) %s\n", n,
                qPrintable(read[key].text()), qPrintable(floor[key].text()));
    std::printf("%2d class(es): class window, making to painted (%s) %s\n", n,
                qPrintable(QGuiApplication::platformName()), qPrintable(window[key].text()));
  }
  return 0;
}

int serve(int seconds) {
  bunsu::testing::PgServer server;
  if (!server.ok()) {
    std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
    return 1;
  }
  if (!make_children(server, 28) || !make_classes(server, 28, 28, 2) || !fill_year(server, 28, 28 * 2 * 30, 30)) return 1;
  // A few children who find some types hard.
  admin_sql(server, QStringLiteral("UPDATE answer SET verdict = 'wrong', mistake = 'straight_across' WHERE syurui IN (3, 4)"
                                   " AND drill_uuid IN (SELECT uuid FROM drill WHERE login IN ('kodomo_03', 'kodomo_07'))"
                                   " AND position %% 2 = 0").replace(QLatin1String("%%"), QLatin1String("%")));
  admin_sql(server, QStringLiteral("UPDATE answer SET verdict = 'right', mistake = 'none' WHERE drill_uuid IN"
                                   " (SELECT uuid FROM drill WHERE login IN ('kodomo_10', 'kodomo_11'))"));
  // Rows changed by hand are counted afresh by the set-up, as an
  // administrator would after mending rows.
  ServerLink admin(server.conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("serve-set-up"));
  QString why;
  if (!admin.open() || !set_up_server(admin.db(), &why)) return 1;
  admin.close();
  std::printf("%s\n", qPrintable(server.conninfo(QStringLiteral("sensei"))));
  std::fflush(stdout);
  // Until the time is up or it is asked to stop; the server goes with it.
  static volatile std::sig_atomic_t stop = 0;
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  for (int i = 0; i < seconds * 10 && !stop; ++i) QThread::msleep(100);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
  if (what == QLatin1String("day")) {
    QCoreApplication app(argc, argv);
    return day(argc > 2 ? std::atoi(argv[2]) : 30, argc > 3 ? std::atoi(argv[3]) : 20, argc > 4 ? std::atoi(argv[4]) : 50,
               argc > 5 ? std::atoi(argv[5]) : 3);
  }
  if (what == QLatin1String("machine") && argc == 7) {
    QCoreApplication app(argc, argv);
    return machine(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   QString::fromLocal8Bit(argv[6]));
  }
  if (what == QLatin1String("year"))
    return year(argc, argv, argc > 2 ? std::atoi(argv[2]) : 10'000, argc > 3 ? std::atoi(argv[3]) : 7);
  if (what == QLatin1String("serve")) {
    QCoreApplication app(argc, argv);
    return serve(argc > 2 ? std::atoi(argv[2]) : 600);
  }
  std::fprintf(stderr, "usage: server_bench day [machines drills pace_ms rounds] | year [drills_a_class rounds] | serve [seconds]\n");
  return 2;
}
