// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the record on a school's server, against a throwaway PostgreSQL
// of its own (as the tests start it):
//   day   30 machines, each a record and a sender of its own, telling 20
//         drills of 10 answers at once: the time from a judgement to the
//         answer stored on the server (p50, p99, max);
//   year  a school year on a server of one class of 30 children and on one
//         of ten classes (300 children), the same drills a class: reading
//         the teacher's class (and, as its floor, the same read by the
//         database's owner, without row security), and the class window
//         from its making to its first paint with the class in it;
//   serve a class's month on the server, kept until killed, for looking at
//         the class window (prints the teacher's connection string).
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

int day(int machines, int drills, int pace_ms) {
  bunsu::testing::PgServer server;
  if (!server.ok()) {
    std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
    return 1;
  }
  if (!make_children(server, machines)) return 1;
  // When each answer reached the server, by the server's clock (the bench's only).
  if (!admin_sql(server, QStringLiteral("ALTER TABLE answer ADD COLUMN arrived TIMESTAMPTZ DEFAULT clock_timestamp()")))
    return 1;
  QTemporaryDir dir;
  std::vector<std::thread> threads;
  QElapsedTimer all;
  all.start();
  for (int m = 0; m < machines; ++m) {
    threads.emplace_back([&, m] {
      const QString login = QStringLiteral("kodomo_%1").arg(m, 2, 10, QLatin1Char('0'));
      const QString path = dir.filePath(login + QStringLiteral(".sqlite"));
      RecordStore store(RecordWriter::Options{path, 200, 50'000},
                        RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); }, .login = login,
                                           .machine = QStringLiteral("pc-") + login});
      ServerSender::Options o;
      o.record_path = path;
      o.setting = server.conninfo(login);
      o.before_look = [&store] { return store.writer().flush(1000); };
      ServerSender sender(o);
      SendingObserver observer(store, sender);
      for (int d = 0; d < drills; ++d) {
        observer.drill_started(3);
        for (int pos = 1; pos <= 10; ++pos) {
          observer.problem_shown(pos, false);
          QThread::msleep(static_cast<unsigned long>(pace_ms));
          observer.answer_judged(bunsu::testing::judged(3, bunsu::testing::add_line, {"", "28", "19"}, Verdict::right, pos, pos));
        }
        observer.drill_ended(DrillEnd::finished, 100);
      }
      if (!sender.wait_sent(60'000)) std::fprintf(stderr, "%s: not all sent\n", qPrintable(login));
    });
  }
  for (auto& t : threads) t.join();
  const double wall = static_cast<double>(all.elapsed()) / 1000.0;
  QString out;
  server.psql(QStringLiteral("bunsu"), QStringLiteral("bunsu_admin"),
              QStringLiteral("SELECT EXTRACT(EPOCH FROM (arrived - judged_at::timestamptz)) * 1000 FROM answer"), &out);
  std::vector<double> ms;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) ms.push_back(line.toDouble());
  QString count;
  server.psql(QStringLiteral("bunsu"), QStringLiteral("bunsu_admin"), QStringLiteral("SELECT COUNT(DISTINCT uuid) FROM answer"), &count);
  std::printf("day: %d machines x %d drills x 10 answers, one answer every %d ms a machine, %.1f s in all\n", machines,
              drills, pace_ms, wall);
  std::printf("answers on the server: %zu (distinct %s, expected %d)\n", ms.size(), qPrintable(count),
              machines * drills * 10);
  std::printf("judgement to stored on the server: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", percentile(ms, 0.5),
              percentile(ms, 0.99), percentile(ms, 1.0));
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
    return day(argc > 2 ? std::atoi(argv[2]) : 30, argc > 3 ? std::atoi(argv[3]) : 20, argc > 4 ? std::atoi(argv[4]) : 50);
  }
  if (what == QLatin1String("year"))
    return year(argc, argv, argc > 2 ? std::atoi(argv[2]) : 10'000, argc > 3 ? std::atoi(argv[3]) : 7);
  if (what == QLatin1String("serve")) {
    QCoreApplication app(argc, argv);
    return serve(argc > 2 ? std::atoi(argv[2]) : 600);
  }
  std::fprintf(stderr, "usage: server_bench day [machines drills pace_ms] | year [drills_a_class rounds] | serve [seconds]\n");
  return 2;
}
