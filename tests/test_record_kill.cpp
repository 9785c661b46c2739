// SPDX-License-Identifier: GPL-3.0-or-later
// The record survives being killed: a process writing answers as fast as a
// drill can give them is killed with SIGKILL at random moments, again and
// again on the same file. Afterwards the file passes its integrity check and
// holds every answer judged well before the kill: all but the last one, or
// those the disk had not taken yet in the last half second, when a busy
// machine keeps the writer waiting longer than one answer.
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <set>
#include <signal.h>

#include "record_fixture.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using testing::RecordDb;

TEST(RecordKill, EveryAnswerJudgedBeforeAKillIsKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  QRandomGenerator random(17);
  long next = 1;
  std::set<long> judged;
  std::set<long> in_flight;
  for (int round = 0; round < 12; ++round) {
    QProcess probe;
    probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/record_kill_probe"), {path, QString::number(next)});
    ASSERT_TRUE(probe.waitForStarted(5000));
    // Now and then in the middle of opening the file, mostly among the answers.
    const int ms = round % 4 == 0 ? static_cast<int>(random.bounded(30)) : 100 + static_cast<int>(random.bounded(900));
    QTest::qWait(ms);
    const long long killed_at = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    ASSERT_TRUE(probe.waitForFinished(5000));
    long last = 0;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> words = line.split(' ');
      if (words.size() != 3 || words[0] != "judged") continue;
      last = words[1].toLong();
      judged.insert(last);
      if (killed_at - words[2].toLongLong() < 500) in_flight.insert(last);  // in the writer's hands still
    }
    if (last > 0) {
      in_flight.insert(last);
      next = last + 1;
    }
  }
  ASSERT_GT(judged.size(), 100u) << "the probe hardly ran";

  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  std::set<long> kept;
  for (const QString& n : db.column(QStringLiteral("SELECT written_whole FROM answer"))) kept.insert(n.toLong());
  std::vector<long> lost;
  for (long n : judged)
    if (!kept.count(n) && !in_flight.count(n)) lost.push_back(n);
  EXPECT_TRUE(lost.empty()) << lost.size() << " answers judged well before a kill are missing, the first "
                            << (lost.empty() ? 0 : lost.front()) << "; the folder holds "
                            << QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
  // Nothing is there twice, and nothing that was never judged.
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), static_cast<int>(kept.size()));
  for (long n : kept) EXPECT_TRUE(judged.count(n)) << n;
}

// The same with the program's own windows: drills on screen, the record
// told by the drill session. The answers carry no number of their own here,
// so the count is checked: after each kill the file holds every answer
// judged so far, but for at most the one being written at each kill.
TEST(RecordKill, TheProgramKilledInTheMiddleOfDrills) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  QRandomGenerator random(23);
  long judged = 0;
  for (int round = 1; round <= 8; ++round) {
    QProcess probe;
    probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/program_kill_probe"), {path, QString::number(round)});
    ASSERT_TRUE(probe.waitForStarted(5000));
    QTest::qWait(400 + static_cast<int>(random.bounded(2000)));
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    ASSERT_TRUE(probe.waitForFinished(5000));
    judged += probe.readAllStandardOutput().count("judged\n");

    RecordDb db(path);
    ASSERT_EQ(db.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << "round " << round;
    const long kept = db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toLongLong();
    // A kill may fall between an answer reaching the record and the probe
    // saying so: at most one such answer a kill.
    EXPECT_LE(kept, judged + round) << "round " << round;
    EXPECT_GE(kept, judged - round) << "round " << round << ": more than one answer lost at a kill";
    // Every answer belongs to a drill of the file, and each drill holds at most ten first answers.
    EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer a LEFT JOIN drill d ON d.uuid = a.drill_uuid "
                                    "WHERE d.uuid IS NULL")).toInt(), 0);
    EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM (SELECT drill_uuid FROM answer WHERE redo = 0 "
                                    "GROUP BY drill_uuid HAVING COUNT(*) > 10)")).toInt(), 0);
  }
  // Under the sanitizers on a busy machine the program starts slowly: at
  // least a few answers a round.
  EXPECT_GT(judged, 16) << "the drills hardly ran";
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
