// SPDX-License-Identifier: GPL-3.0-or-later
// What the record tests share: judged answers made from real problem lines,
// a drill told to the record as the drill session tells it, and reading a
// record file back with a connection of the test's own.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "bank/problem_line.h"
#include "record/record_store.h"
#include "rules/drill_events.h"

namespace bunsu::testing {

inline JudgedAnswer judged(int syurui, const std::string& line, std::array<std::string, 3> written, Verdict verdict,
                           int position, int tokuten, bool redo = false) {
  JudgedAnswer a;
  a.syurui = syurui;
  a.position = position;
  a.redo = redo;
  a.line = line;
  a.problem = decode_problem(line, syurui);
  a.written = std::move(written);
  a.verdict = verdict;
  a.tokuten = tokuten;
  return a;
}

// 1/4 + 3/7 = 19/28.
inline const std::string add_line = "00 04 01 00 07 03 00 28 19 00 00";

// Ten answers of type 3, every third one wrong straight across; returns the
// score.
inline int tell_drill(DrillObserver& o, int right_every = 3) {
  o.drill_started(3);
  int points = 0;
  for (int pos = 1; pos <= 10; ++pos) {
    o.problem_shown(pos, false);
    const bool right = pos % right_every != 0;
    if (right) ++points;
    o.answer_judged(judged(3, add_line, right ? std::array<std::string, 3>{"", "28", "19"}
                                              : std::array<std::string, 3>{"", "11", "4"},
                           right ? Verdict::right : Verdict::wrong, pos, points));
  }
  o.drill_ended(DrillEnd::finished, points * 10);
  return points * 10;
}

// A connection of the test's own to a record file, closed with it.
class RecordDb {
 public:
  explicit RecordDb(const QString& path) : name_(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
  }
  ~RecordDb() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  QVariant one(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0);
  }
  QStringList column(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    QStringList out;
    if (q.exec(sql))
      while (q.next()) out << q.value(0).toString();
    return out;
  }
  bool exec(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    return q.exec(sql);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

 private:
  QString name_;
};

// A file system mounted for one test, unmounted whatever the test's end.
class Mounted {
 public:
  Mounted(const QString& at, unsigned long flags, const char* options) : at_(at.toLocal8Bit()) {
    QDir().mkpath(at);
    ok_ = geteuid() == 0 && ::mount("tmpfs", at_.constData(), "tmpfs", flags, options) == 0;
  }
  ~Mounted() {
    if (ok_) ::umount2(at_.constData(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  bool remount(unsigned long flags, const char* options) {
    return ::mount("tmpfs", at_.constData(), "tmpfs", MS_REMOUNT | flags, options) == 0;
  }

 private:
  QByteArray at_;
  bool ok_ = false;
};

// Writes `file` until its disk has no room left.
inline void fill_the_disk(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'x');
  while (f.write(block) == block.size()) {
  }
}

// Another program holding the record file for writing (SQLite's exclusive
// lock) until told to let go.
class LockHolder {
 public:
  explicit LockHolder(const QString& path) {
    process_.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                               QStringLiteral("import sqlite3, sys\n"
                                                              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                              "c.execute('BEGIN EXCLUSIVE')\n"
                                                              "print('held', flush=True)\n"
                                                              "sys.stdin.readline()\n"
                                                              "c.execute('COMMIT')\n"),
                                               path});
    held_ = process_.waitForReadyRead(10000) && process_.readAllStandardOutput().trimmed() == "held";
  }
  ~LockHolder() { let_go(); }
  bool held() const { return held_; }
  bool let_go() {
    if (process_.state() == QProcess::NotRunning) return true;
    process_.write("\n");
    return process_.waitForFinished(5000);
  }

 private:
  QProcess process_;
  bool held_ = false;
};

}  // namespace bunsu::testing
