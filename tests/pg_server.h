// SPDX-License-Identifier: GPL-3.0-or-later
// A throwaway PostgreSQL server for one test program: a cluster made with
// initdb in a temporary folder, listening on a Unix socket there only (no
// TCP port, so parallel tests never meet), run as `nobody` when the tests
// run as root. It has the record's database `bunsu`, prepared as a school's
// administrator would, with two children and their teacher in class 1組:
//   kodomo_a, kodomo_b  (members of bunsu_child)
//   sensei              (member of bunsu_teacher)
// Local connections are trusted, so a test connects as any of them; what a
// role may read is the server's own row-level security.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <unistd.h>

#include "server/server_schema.h"
#include "server/server_link.h"

namespace bunsu::testing {

class PgServer {
 public:
  static constexpr int port = 5432;  // names the socket file only

  // `durable`: every commit on disk before it is acknowledged (fsync on), as
  // on a school's server; the tests' server leaves that out for speed.
  explicit PgServer(bool durable = false) {
    bin_ = find_bin();
    if (bin_.isEmpty()) {
      error_ = QStringLiteral("PostgreSQL's programs are not installed (/usr/lib/postgresql/*/bin)");
      return;
    }
    if (!dir_.isValid()) {
      error_ = QStringLiteral("no temporary folder");
      return;
    }
    as_nobody_ = geteuid() == 0;
    if (as_nobody_) {
      // The cluster belongs to an unprivileged user; the folder must be theirs.
      if (!run(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), dir_.path()})) return;
    }
    if (!run(bin_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("bunsu_admin"),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             true))
      return;
    QFile conf(data() + QStringLiteral("/postgresql.conf"));
    if (conf.open(QIODevice::Append)) {
      conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                                "fsync = %3\nmax_connections = 100\nshared_buffers = 128MB\n")
                     .arg(dir_.path())
                     .arg(port)
                     .arg(durable ? QStringLiteral("on") : QStringLiteral("off"))
                     .toUtf8());
      conf.close();
    }
    if (!start()) return;
    if (!psql(QStringLiteral("postgres"), QStringLiteral("bunsu_admin"), QStringLiteral("CREATE DATABASE bunsu")) ||
        !psql(QStringLiteral("postgres"), QStringLiteral("bunsu_admin"),
              QStringLiteral("CREATE ROLE bunsu_child NOLOGIN; CREATE ROLE bunsu_teacher NOLOGIN;"
                             "CREATE ROLE kodomo_a LOGIN IN ROLE bunsu_child; CREATE ROLE kodomo_b LOGIN IN ROLE bunsu_child;"
                             "CREATE ROLE sensei LOGIN IN ROLE bunsu_teacher;"))) {
      return;
    }
    ServerLink admin(conninfo(QStringLiteral("bunsu_admin")), QStringLiteral("pg-server-setup"));
    if (!admin.open()) {
      error_ = admin.error();
      return;
    }
    QString why;
    if (!set_up_server(admin.db(), &why)) {
      error_ = why;
      return;
    }
    if (!psql(QStringLiteral("bunsu"), QStringLiteral("bunsu_admin"),
              QStringLiteral("INSERT INTO school_class VALUES ('1組');"
                             "INSERT INTO class_child VALUES ('1組', 'kodomo_a'), ('1組', 'kodomo_b');"
                             "INSERT INTO class_teacher VALUES ('1組', 'sensei');")))
      return;
    ok_ = true;
  }

  ~PgServer() {
    if (running()) ctl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
  }

  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  QString socket_dir() const { return dir_.path(); }
  QString conninfo(const QString& role, const QString& db = QStringLiteral("bunsu")) const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(dir_.path()).arg(port).arg(db, role);
  }

  // After a kill the backends left behind hold the shared memory for a
  // moment (they notice their parent gone and end): tried a few times.
  bool start() {
    for (int i = 0; i < 20; ++i) {
      if (start_once()) return true;
      QThread::msleep(250);
    }
    return false;
  }
  bool start_once() {
    return ctl({QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                QStringLiteral("-l"), dir_.path() + QStringLiteral("/server.log")});
  }
  bool stop() { return ctl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w")}); }
  bool restart() { return stop() && start(); }
  // The postmaster killed with SIGKILL, as a power cut would; its backends
  // go with it (they notice their parent gone), then the next start recovers.
  bool kill9() {
    const pid_t pid = postmaster_pid();
    if (pid <= 0) return false;
    if (::kill(pid, SIGKILL) != 0) return false;
    QElapsedTimer t;
    t.start();
    while (::kill(pid, 0) == 0 && t.elapsed() < 10'000) QThread::msleep(20);
    return true;
  }
  bool running() const {
    const pid_t pid = postmaster_pid();
    return pid > 0 && ::kill(pid, 0) == 0;
  }

  // psql as `role`, the way a child might try it by hand; the rows' text.
  bool psql(const QString& db, const QString& role, const QString& sql, QString* out = nullptr, int timeout_ms = 30'000) {
    QProcess p;
    p.start(bin_ + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), dir_.path(),
             QStringLiteral("-p"), QString::number(port), QStringLiteral("-U"), role, QStringLiteral("-d"), db,
             QStringLiteral("-c"), sql});
    if (!p.waitForFinished(timeout_ms)) {
      p.kill();
      p.waitForFinished();
      error_ = QStringLiteral("psql did not finish");
      return false;
    }
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      error_ = QString::fromUtf8(p.readAllStandardError());
      return false;
    }
    return true;
  }
  QString psql_out(const QString& role, const QString& sql) {
    QString out;
    if (!psql(QStringLiteral("bunsu"), role, sql, &out)) return QStringLiteral("ERROR: ") + error_;
    return out;
  }

 private:
  QString data() const { return dir_.path() + QStringLiteral("/data"); }

  static QString find_bin() {
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto v = versions.rbegin(); v != versions.rend(); ++v) {
      const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*v);
      if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
    }
    return {};
  }

  pid_t postmaster_pid() const {
    QFile f(data() + QStringLiteral("/postmaster.pid"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<pid_t>(f.readLine().trimmed().toInt());
  }

  bool ctl(QStringList args) {
    args << QStringLiteral("-D") << data();
    return run(bin_ + QStringLiteral("/pg_ctl"), args, true);
  }

  // Runs a program to its end (as nobody when asked and we are root).
  bool run(const QString& program, const QStringList& args, bool unprivileged = false) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (unprivileged && as_nobody_)
      p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} + args);
    else
      p.start(program, args);
    if (!p.waitForFinished(60'000)) {
      p.kill();
      p.waitForFinished();
      error_ = program + QStringLiteral(" did not finish");
      return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      error_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
      return false;
    }
    return true;
  }

  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/bunsu-pg-XXXXXX")};
  QString bin_;
  QString error_;
  bool as_nobody_ = false;
  bool ok_ = false;
};

}  // namespace bunsu::testing
