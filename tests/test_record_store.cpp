// SPDX-License-Identifier: GPL-3.0-or-later
// The record's store with real files: what a drill leaves in it, the file's
// mode and journal, migrations, and every way a file can fail to be kept —
// the drill's side never waits, and nothing is overwritten or lost.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record/record_file.h"
#include "record/record_reader.h"
#include "record/schema.h"
#include "record/sql_engine.h"
#include "record_fixture.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using testing::Mounted;
using testing::RecordDb;

RecordWriter::Options options_for(const QString& path) { return {path, 100, 50'000}; }

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Until every row told is written, through the writer's own retries.
bool wait_written(RecordWriter& w, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    if (w.flush(100)) return true;
  return false;
}

bool wait_for_problem(RecordWriter& w, FileProblem p, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (w.status().problem == p) return true;
    QThread::msleep(10);
  }
  return false;
}

TEST(RecordStore, ADrillLeavesItsDrillAndEveryAnswer) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  {
    RecordStore store(options_for(path), {.now = [] { return QDateTime::currentDateTime(); },
                                          .login = QStringLiteral("hanako"), .machine = QStringLiteral("pc-3")});
    store.drill_started(3);
    store.problem_shown(1, false);
    store.help_opened(Command::first_hint);
    store.help_opened(Command::divisors);
    store.answer_judged(testing::judged(3, testing::add_line, {"", "56", "38"}, Verdict::not_reduced, 1, 0));
    store.problem_shown(2, false);
    store.answer_judged(testing::judged(3, testing::add_line, {"", "28", "19"}, Verdict::right, 2, 1));
    store.problem_shown(2, true);
    store.answer_judged(testing::judged(3, testing::add_line, {"", "11", "4"}, Verdict::wrong, 2, 1, true));
    store.drill_ended(DrillEnd::back_to_menu, 10);
    ASSERT_TRUE(store.writer().flush(5000)) << status_text(store.writer().status()).toStdString();
    EXPECT_EQ(store.writer().status().written, 5);
  }
  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM drill")).toInt(), 1);
  EXPECT_EQ(db.one(QStringLiteral("SELECT ending || ' ' || score || ' ' || syurui || ' ' || login || ' ' || machine "
                                  "FROM drill")).toString(),
            QStringLiteral("back_to_menu 10 3 hanako pc-3"));
  EXPECT_EQ(db.column(QStringLiteral("SELECT position || ':' || redo || ':' || verdict || ':' || mistake || ':' || help "
                                     "FROM answer ORDER BY judged_at, rowid")),
            (QStringList{QStringLiteral("1:0:not_reduced:not_reduced:first_hint,divisors"),
                         QStringLiteral("2:0:right:none:"), QStringLiteral("2:1:wrong:straight_across:")}));
  EXPECT_EQ(db.one(QStringLiteral("SELECT problem FROM answer LIMIT 1")).toString(), QStringLiteral("1/4 ＋ 3/7"));
  EXPECT_EQ(db.one(QStringLiteral("SELECT written_den || '/' || written_num FROM answer LIMIT 1")).toString(),
            QStringLiteral("56/38"));
  // Each row's id is a UUID made here, and the answers point at their drill.
  for (const QString& id : db.column(QStringLiteral("SELECT uuid FROM answer UNION ALL SELECT uuid FROM drill")))
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer a JOIN drill d ON d.uuid = a.drill_uuid")).toInt(), 3);
  EXPECT_EQ(db.one(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  EXPECT_EQ(db.one(QStringLiteral("PRAGMA user_version")).toInt(), latest_schema_version());
  EXPECT_EQ(db.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  struct stat st {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RecordStore, OlderFileIsBroughtUpToDateAndKeepsItsRows) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    ASSERT_EQ(migrate(db, engine_sql(Engine::sqlite), 1).result, MigrateResult::ok);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, ending, score) "
                                      "VALUES ('old', 5, '2026-01-01T00:00:00.000Z', '2026-01-01', 'finished', 70)")));
    EXPECT_EQ(schema_version(db, engine_sql(Engine::sqlite)), 1);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("v1"));
  {
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
  }
  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("PRAGMA user_version")).toInt(), latest_schema_version());
  EXPECT_EQ(db.one(QStringLiteral("SELECT score FROM drill WHERE uuid = 'old'")).toInt(), 70);
  EXPECT_TRUE(db.one(QStringLiteral("SELECT machine FROM drill WHERE uuid = 'old'")).isNull());
  EXPECT_TRUE(db.one(QStringLiteral("SELECT practice FROM drill WHERE uuid = 'old'")).isNull());
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 10);
}

TEST(RecordStore, NewerFileIsLeftUntouched) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  {
    RecordDb db(path);
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE future (x)")));
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA user_version = 99")));
  }
  const QByteArray before = digest(path);
  const QDateTime modified = QFileInfo(path).lastModified();
  {
    RecordStore store(options_for(path));
    ASSERT_TRUE(wait_for_problem(store.writer(), FileProblem::newer));
    testing::tell_drill(store);
    store.writer().flush(1000);
    EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("新しい版")));
  }
  EXPECT_EQ(digest(path), before);
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(RecordStore, CorruptFileIsMovedAsideAndANewOneBegun) {
  struct Broken {
    const char* what;
    QByteArray bytes;
  };
  // Not a database at all; and a real one whose pages were overwritten.
  QByteArray torn;
  {
    QTemporaryDir make;
    const QString good = make.filePath(QStringLiteral("good.sqlite"));
    {
      RecordStore store(options_for(good));
      for (int i = 0; i < 30; ++i) testing::tell_drill(store);
      ASSERT_TRUE(store.writer().flush(10000));
    }
    { RecordDb db(good); db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    torn = f.readAll();
    ASSERT_GT(torn.size(), 5 * 4096);
    for (qsizetype i = 4096 + 100; i < 3 * 4096; ++i) torn[i] = static_cast<char>(0x5a);
  }
  for (const Broken& b : {Broken{"not a database", QByteArray("これはきろくではありません。", 40).repeated(200)},
                          Broken{"torn pages", torn}}) {
    SCOPED_TRACE(b.what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(b.bytes);
    }
    {
      RecordStore store(options_for(path));
      testing::tell_drill(store);
      ASSERT_TRUE(store.writer().flush(5000));
      const RecordStatus s = store.writer().status();
      EXPECT_EQ(s.problem, FileProblem::none);
      ASSERT_FALSE(s.moved_to.isEmpty());
      EXPECT_TRUE(QFileInfo(s.moved_to).fileName().startsWith(QStringLiteral("record.sqlite.corrupt-20")))
          << s.moved_to.toStdString();
      EXPECT_TRUE(status_text(s).contains(QFileInfo(s.moved_to).fileName()));
      QFile aside(s.moved_to);
      ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
      EXPECT_EQ(aside.readAll(), b.bytes);
    }
    RecordDb db(path);
    EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 10);
    EXPECT_EQ(db.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }
}

TEST(RecordStore, FolderThatCannotBeWritten) {
  QTemporaryDir dir;
  // A file stands where the folder should be made: no user can write there.
  const QString blocker = dir.filePath(QStringLiteral("blocker"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordStore store(options_for(blocker + QStringLiteral("/bunsu-drill/record.sqlite")));
  QElapsedTimer t;
  t.start();
  testing::tell_drill(store);
  EXPECT_LT(t.elapsed(), 50) << "the drill's side waited for the file";
  ASSERT_TRUE(wait_for_problem(store.writer(), FileProblem::cannot_write));
  EXPECT_FALSE(store.writer().flush(300));
  const RecordStatus s = store.writer().status();
  EXPECT_EQ(s.waiting, 12u);
  EXPECT_TRUE(status_text(s).contains(QStringLiteral("書きこめません")));
}

// A folder that is really read-only: a read-only file system, which stops
// root too.
TEST(RecordStore, ReadOnlyFileSystemKeepsRowsUntilItCanBeWritten) {
  QTemporaryDir dir;
  const QString mount_point = dir.filePath(QStringLiteral("ro"));
  Mounted fs(mount_point, MS_RDONLY, "size=1m");
  if (!fs.ok()) GTEST_SKIP() << "mounting a read-only file system needs root";
  const QString path = mount_point + QStringLiteral("/record.sqlite");
  {
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(wait_for_problem(store.writer(), FileProblem::cannot_write));
    // Made writable while the program runs: the rows waiting are written.
    ASSERT_TRUE(fs.remount(0, "size=1m"));
    ASSERT_TRUE(wait_written(store.writer(), 5000));
    EXPECT_EQ(store.writer().status().problem, FileProblem::none);
  }
  {
    RecordDb db(path);
    EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 10);
  }
}

TEST(RecordStore, FullDiskKeepsRowsUntilThereIsRoom) {
  QTemporaryDir dir;
  const QString mount_point = dir.filePath(QStringLiteral("small"));
  Mounted fs(mount_point, 0, "size=512k");
  if (!fs.ok()) GTEST_SKIP() << "mounting a small file system needs root";
  const QString path = mount_point + QStringLiteral("/record.sqlite");
  const QString filler = mount_point + QStringLiteral("/filler");
  {
    RecordStore store(options_for(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.writer().status().opened; }, 5000));
    {
      // Fill the disk to the last block.
      QFile f(filler);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      const QByteArray block(4096, 'x');
      while (f.write(block) == block.size() && f.flush()) {}
    }
    const std::string long_line(3000, '0');
    int told = 0;
    store.drill_started(3);
    while (store.writer().status().problem != FileProblem::disk_full && told < 2000) {
      store.problem_shown(1, false);
      auto a = testing::judged(3, testing::add_line, {"", "28", "19"}, Verdict::right, 1, 1);
      a.line = long_line;
      store.answer_judged(a);
      ++told;
      QThread::msleep(1);
    }
    ASSERT_EQ(store.writer().status().problem, FileProblem::disk_full)
        << "never full after " << told << ": " << store.writer().status().detail.toStdString();
    EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("ディスクがいっぱい")));
    EXPECT_GT(store.writer().status().waiting, 0u);
    // Room again: everything told is written.
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(wait_written(store.writer(), 10000));
    RecordDb db(path);
    EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), told);
    EXPECT_EQ(db.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }
}

// Asked at once, before the writer's thread has begun, the writer still
// waits for the file's first opening: a reader after it never finds a file
// without its tables.
TEST(RecordStore, AFlushRightAfterTheStartWaitsForTheFirstOpening) {
  for (int k = 0; k < 50; ++k) {
    QTemporaryDir dir;
    RecordStore store(options_for(dir.filePath(QStringLiteral("record.sqlite"))));
    ASSERT_TRUE(store.writer().flush(5000));
    ASSERT_TRUE(store.writer().status().opened) << "start " << k;
  }
}

TEST(RecordStore, FileLockedByAnotherProgram) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  RecordStore store(options_for(path));
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));

  // Another program holds the file for writing until told to let go.
  testing::LockHolder holder(path);
  ASSERT_TRUE(holder.held()) << "python3 with sqlite3 is needed";

  QElapsedTimer t;
  t.start();
  testing::tell_drill(store);
  EXPECT_LT(t.elapsed(), 50) << "the drill's side waited for the lock";
  ASSERT_TRUE(wait_for_problem(store.writer(), FileProblem::locked));
  EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("ほかのプログラム")));
  EXPECT_GT(store.writer().status().waiting, 0u);

  ASSERT_TRUE(holder.let_go());
  ASSERT_TRUE(wait_written(store.writer(), 5000));
  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 20);
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM drill WHERE ending = 'finished'")).toInt(), 2);
}

// The files in a folder with their bytes, for "nothing was changed".
std::map<QString, QByteArray> contents(const QString& folder) {
  std::map<QString, QByteArray> out;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::System)) {
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) out[f.fileName()] = file.readAll();
  }
  return out;
}

mode_t mode_of(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

int answers_in(const QString& path) {
  RecordDb db(path);
  return db.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt();
}

// A record of one drill, ended as the program ends (journal folded in).
void one_drill_record(const QString& path) {
  RecordStore store(options_for(path));
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
}

// The entries of `folder` whose names start with `prefix`.
QStringList aside(const QString& folder, const QString& prefix) {
  return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// A drill written, `change` made to the file by another program, then a
// second drill told and written.
void change_between_drills(RecordStore& store, const QString& path, const QString& change) {
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
  {
    RecordDb db(path);
    ASSERT_TRUE(db.exec(change)) << change.toStdString();
  }
  testing::tell_drill(store);
  ASSERT_TRUE(wait_written(store.writer(), 10000)) << status_text(store.writer().status()).toStdString();
}

// What stood in the way goes, and what was waiting is written: a folder in
// place of the shared-memory file, a table taken away while the program
// runs. The connection is opened again each time, never tried once more as
// it was.
TEST(RecordStore, AFailedWriteOpensTheFileAgain) {
  {
    SCOPED_TRACE("a folder in place of the shared-memory file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    one_drill_record(path);
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral("-shm")));
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(wait_for_problem(store.writer(), FileProblem::in_the_way));
    EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("record.sqlite-shm")));
    QThread::msleep(500);  // several tries, each failing
    EXPECT_EQ(store.writer().status().dropped, 0u);
    EXPECT_EQ(store.writer().status().waiting, 12u);
    ASSERT_TRUE(QDir().rmdir(path + QStringLiteral("-shm")));
    ASSERT_TRUE(wait_written(store.writer(), 5000)) << status_text(store.writer().status()).toStdString();
    EXPECT_EQ(store.writer().status().dropped, 0u);
    EXPECT_EQ(answers_in(path), 20);
  }
  {
    SCOPED_TRACE("the answer table taken away");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    RecordStore store(options_for(path));
    change_between_drills(store, path, QStringLiteral("ALTER TABLE answer RENAME TO answer_kept"));
    const RecordStatus s = store.writer().status();
    EXPECT_EQ(s.dropped, 0u);
    // The file no longer holds the record's tables: it is kept whole beside
    // the new one, which has the second drill.
    ASSERT_FALSE(s.moved_to.isEmpty());
    EXPECT_TRUE(status_text(s).contains(QFileInfo(s.moved_to).fileName()));
    EXPECT_EQ(answers_in(path), 10);
    RecordDb kept(s.moved_to);
    EXPECT_EQ(kept.one(QStringLiteral("SELECT COUNT(*) FROM answer_kept")).toInt(), 10);
  }
}

// A row the file itself refuses (here a trigger of someone else's) is given
// up, the rows after it are written, and the record says how many were lost.
TEST(RecordStore, ARowTheFileRefusesIsCountedAsLost) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  RecordStore store(options_for(path));
  change_between_drills(store, path,
                        QStringLiteral("CREATE TRIGGER no_fifth BEFORE INSERT ON answer WHEN NEW.position = 5 "
                                       "BEGIN SELECT RAISE(ABORT, 'not this one'); END"));
  const RecordStatus s = store.writer().status();
  EXPECT_EQ(s.dropped, 1u);
  // Tried on a file opened afresh each time before it is given up.
  EXPECT_EQ(s.failed_writes, 3u);
  EXPECT_EQ(answers_in(path), 19);
  EXPECT_TRUE(status_text(s).contains(QStringLiteral("1 件"))) << status_text(s).toStdString();
  // The rows behind it went in, in their order.
  RecordDb db(path);
  EXPECT_EQ(db.column(QStringLiteral("SELECT position FROM answer WHERE drill_uuid = (SELECT uuid FROM drill ORDER BY rowid"
                                     " DESC LIMIT 1) ORDER BY rowid")),
            (QStringList{"1", "2", "3", "4", "6", "7", "8", "9", "10"}));
}

// An answer and the drill row it makes go in together or not at all: a
// refused answer of a drill the file has not seen leaves no drill behind.
TEST(RecordStore, ARefusedAnswerLeavesNoDrillOfItsOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  RecordStore store(options_for(path));
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
  {
    RecordDb db(path);
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER no_lone BEFORE INSERT ON answer WHEN NEW.drill_uuid = 'lone' "
                                       "BEGIN SELECT RAISE(ABORT, 'not this one'); END")));
  }
  AnswerRow a;
  a.drill = DrillRow{QStringLiteral("lone"), 4, QStringLiteral("2026-12-01T06:00:00.000Z"), QStringLiteral("2026-12-01"),
                     {}, {}, {}};
  a.uuid = QStringLiteral("lone-1");
  a.judged_at = QStringLiteral("2026-12-01T06:00:10.000Z");
  a.position = 1;
  a.verdict = QStringLiteral("right");
  a.mistake = QStringLiteral("none");
  store.writer().push(a);
  testing::tell_drill(store);
  ASSERT_TRUE(wait_written(store.writer(), 10'000)) << status_text(store.writer().status()).toStdString();
  EXPECT_EQ(store.writer().status().dropped, 1u);
  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM drill WHERE uuid = 'lone'")).toInt(), 0);
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM drill")).toInt(), 2);
  EXPECT_EQ(answers_in(path), 20);
}

qint64 journal_size(const QString& path) { return QFileInfo(path + QStringLiteral("-wal")).size(); }

// The journal is folded into the file and emptied at the end, is cut back
// once it has grown long, and is emptied at a start after a kill.
TEST(RecordStore, TheJournalStaysSmall) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  // Another reader keeps the file open throughout, as a school's sender
  // does: the end's fold does not wait for the last connection to close.
  RecordDb other(path);
  {
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
    // A long read holds the journal: it can only grow meanwhile.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
    ASSERT_EQ(other.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 10);
    for (int drill = 0; drill < 20; ++drill) testing::tell_drill(store);
    ASSERT_TRUE(wait_written(store.writer(), 20000));
    const qint64 held = journal_size(path);
    ASSERT_GT(held, journal_bound);
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    for (int drill = 0; drill < 3; ++drill) testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
    std::printf("[ figure   ] journal %lld bytes while a read held it, %lld after\n", static_cast<long long>(held),
                static_cast<long long>(journal_size(path)));
    EXPECT_LE(journal_size(path), journal_bound) << "never cut back";

    ASSERT_TRUE(store.writer().finish(5000));
    EXPECT_EQ(journal_size(path), 0) << "not emptied at the end";
    // The file alone holds every answer.
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(path, copy.filePath(QStringLiteral("alone.sqlite"))));
    EXPECT_EQ(answers_in(copy.filePath(QStringLiteral("alone.sqlite"))), 240);
  }

  // Killed with a long journal: the next start folds it in and empties it.
  QTemporaryDir killed;
  const QString kpath = killed.filePath(QStringLiteral("record.sqlite"));
  QProcess probe;
  probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/record_kill_probe"), {kpath, QStringLiteral("1")});
  ASSERT_TRUE(probe.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.readAllStandardOutput().count("judged") > 0 || journal_size(kpath) > 0; }, 10000));
  QTest::qWait(1500);
  ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
  ASSERT_TRUE(probe.waitForFinished(5000));
  ASSERT_GT(journal_size(kpath), 0);
  RecordStore store(options_for(kpath));
  EXPECT_TRUE(QTest::qWaitFor([&] { return journal_size(kpath) == 0; }, 5000))
      << "the journal of a killed run was kept: " << journal_size(kpath) << " bytes";
  EXPECT_TRUE(store.writer().status().opened);
}

// Links are never followed: what they point to keeps its bytes and its mode,
// the link is kept under another name, and a new record is begun.
TEST(RecordStore, ALinkInTheRecordsPlaceIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    const char* link;        // which of the record's names is the link
    const char* target;      // what it points to (empty: nothing)
    bool target_is_database;
  };
  for (const Case& c : {Case{"to another program's database", "record.sqlite", "budget.db", true},
                        Case{"to an empty file", "record.sqlite", "empty", false},
                        Case{"to nothing", "record.sqlite", "", false},
                        Case{"the journal to another file", "record.sqlite-wal", "budget.db", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    const QString target = c.target[0] ? elsewhere.filePath(QLatin1String(c.target)) : elsewhere.filePath(QStringLiteral("gone"));
    if (c.target_is_database) {
      RecordDb db(target);
      ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE budget (item TEXT, yen INTEGER)")));
      ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO budget VALUES ('rice', 4000)")));
    } else if (c.target[0]) {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (QFileInfo::exists(target)) {
      ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    }
    if (QLatin1String(c.link) != QLatin1String("record.sqlite")) one_drill_record(path);
    const QString link = dir.filePath(QLatin1String(c.link));
    ASSERT_TRUE(QFile::link(target, link));
    const auto before = contents(elsewhere.path());
    {
      RecordStore store(options_for(path));
      testing::tell_drill(store);
      ASSERT_TRUE(wait_written(store.writer(), 5000)) << status_text(store.writer().status()).toStdString();
      EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("リンク")))
          << status_text(store.writer().status()).toStdString();
    }
    EXPECT_EQ(contents(elsewhere.path()), before) << "written through the link";
    if (QFileInfo::exists(target)) {
      EXPECT_EQ(mode_of(target) & 0777, 0644u);
    }
    EXPECT_TRUE(S_ISREG(mode_of(path)));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    const QStringList kept = aside(dir.path(), QLatin1String(c.link) + QStringLiteral(".link-"));
    ASSERT_EQ(kept.size(), 1) << "the link was not kept";
    EXPECT_EQ(QFileInfo(dir.filePath(kept[0])).symLinkTarget(), target);
    EXPECT_EQ(answers_in(path), QLatin1String(c.link) == QLatin1String("record.sqlite") ? 10 : 20);
  }
}

// A record file made by someone else keeps the mode it was given.
TEST(RecordStore, TheModeOfAFileTheProgramDidNotMakeStays) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  one_drill_record(path);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  one_drill_record(path);
  EXPECT_EQ(mode_of(path) & 0777, 0640u);
  EXPECT_EQ(answers_in(path), 20);
}

DrillRow a_drill(int n) {
  return DrillRow{QStringLiteral("drill-%1").arg(n), 3, QStringLiteral("2026-12-01T06:00:00.000Z"),
                  QStringLiteral("2026-12-01"), {}, {}, {}};
}

// Overwrites `pages` pages of the file from its middle on, as a torn write
// or a failing disk does.
void tear(const QString& path, int pages) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 page = 1024, from = (f.size() / page / 2) * page;
  ASSERT_TRUE(f.seek(from));
  f.write(QByteArray(static_cast<qsizetype>(pages * page), static_cast<char>(0x5a)));
}

// The file is checked whole when it can have been damaged, not at every
// start: after a start that ended without the clean end (a kill, a power
// cut), after a write that found it damaged, and once a week.
TEST(RecordStore, TheFileIsCheckedWholeOnlyWhereItCanHaveBeenDamaged) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  const auto opened = [&](int n, bool clean_end) {
    RecordFile file(path, QStringLiteral("check-%1").arg(n));
    EXPECT_EQ(file.open().problem, FileProblem::none);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(file.write(a_drill(100 * n + i)).problem, FileProblem::none);
    const int checks = file.checks_run();
    if (clean_end) file.finish();
    return checks;  // without the end: as when the program is killed
  };
  EXPECT_EQ(opened(1, true), 1) << "a new file is checked once";
  EXPECT_EQ(opened(2, true), 0) << "checked after a clean end";
  EXPECT_EQ(opened(3, false), 0);
  EXPECT_EQ(opened(4, true), 1) << "not checked after an end that was not clean";
  EXPECT_EQ(opened(5, true), 0);
  {
    RecordDb db(path);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE upkeep SET checked_at = '%1'")
                            .arg(QDateTime::currentDateTimeUtc().addDays(-check_days - 1).toString(Qt::ISODateWithMs))));
  }
  EXPECT_EQ(opened(6, true), 1) << "not checked after a week";
  EXPECT_EQ(opened(7, false), 0);

  // Damaged after the end that was not clean: found and moved aside whole.
  tear(path, 3);
  const QByteArray torn = digest(path);
  RecordFile file(path, QStringLiteral("check-8"));
  ASSERT_EQ(file.open().problem, FileProblem::none);
  EXPECT_EQ(file.checks_run(), 2) << "the damaged file and the new one begun in its place";
  ASSERT_FALSE(file.moved_to().isEmpty());
  EXPECT_EQ(digest(file.moved_to()), torn);
  EXPECT_EQ(file.notes().front().found, Found::corrupt);
}

// A broken record is moved aside with its journal and the journal's index:
// the journal holds answers the file does not, and belongs to it alone.
TEST(RecordStore, ABrokenRecordIsMovedAsideWithItsLiveJournal) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  QTemporaryDir make;
  const QString made = make.filePath(QStringLiteral("record.sqlite"));
  {
    RecordStore store(options_for(made));
    for (int i = 0; i < 20; ++i) testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(10'000));
    // A reader holds the journal, so the last drills stay in it, and the
    // three files are taken as a kill leaves them.
    RecordDb other(made);
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
    ASSERT_EQ(other.one(QStringLiteral("SELECT COUNT(*) FROM answer")).toInt(), 200);
    for (int i = 0; i < 5; ++i) testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(10'000));
    ASSERT_GT(journal_size(made), 0);
    for (const char* tail : {"", "-wal", "-shm"})
      ASSERT_TRUE(QFile::copy(made + QLatin1String(tail), path + QLatin1String(tail))) << tail;
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
  }
  tear(path, 4);
  std::map<QString, QByteArray> before;
  for (const char* tail : {"", "-wal", "-shm"}) before[QLatin1String(tail)] = digest(path + QLatin1String(tail));
  {
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
    const RecordStatus s = store.writer().status();
    ASSERT_FALSE(s.moved_to.isEmpty());
    EXPECT_TRUE(status_text(s).contains(QStringLiteral("こわれて"))) << status_text(s).toStdString();
    for (const auto& [tail, bytes] : before) {
      SCOPED_TRACE(tail.toStdString());
      ASSERT_TRUE(QFileInfo::exists(s.moved_to + tail));
      // The journal's index is SQLite's to rebuild from the journal as it
      // reads it; the file and the journal are as they were.
      if (tail != QStringLiteral("-shm")) {
        EXPECT_EQ(digest(s.moved_to + tail), bytes);
      }
    }
  }
  EXPECT_EQ(answers_in(path), 10);
}

// Another program's SQLite file in the record's place is kept as it is,
// journal and all, and a new record is begun beside it.
TEST(RecordStore, AnotherProgramsDatabaseIsMovedAsideWhole) {
  struct Case {
    const char* what;
    QStringList statements;
  };
  for (const Case& c :
       {Case{"notes", {QStringLiteral("CREATE TABLE notes (body TEXT)"), QStringLiteral("INSERT INTO notes VALUES ('x')")}},
        Case{"a drill table of its own",
             {QStringLiteral("CREATE TABLE drill (name TEXT, reps INTEGER)"),
              QStringLiteral("INSERT INTO drill VALUES ('squats', 20)")}},
        Case{"marked with the record's version",
             {QStringLiteral("CREATE TABLE drill (name TEXT)"), QStringLiteral("PRAGMA user_version = 2")}}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    {
      // Left as a program leaves it when it is killed: rows in its journal.
      QTemporaryDir make;
      const QString made = make.filePath(QStringLiteral("other.db"));
      RecordDb db(made);
      ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
      ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
      for (const QString& s : c.statements) ASSERT_TRUE(db.exec(s)) << s.toStdString();
      ASSERT_GT(journal_size(made), 0);
      for (const char* tail : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(made + QLatin1String(tail), path + QLatin1String(tail)));
    }
    const QByteArray file = digest(path), journal = digest(path + QStringLiteral("-wal"));
    {
      RecordStore store(options_for(path));
      testing::tell_drill(store);
      ASSERT_TRUE(wait_written(store.writer(), 5000)) << status_text(store.writer().status()).toStdString();
      const RecordStatus s = store.writer().status();
      ASSERT_FALSE(s.moved_to.isEmpty());
      EXPECT_TRUE(status_text(s).contains(QFileInfo(s.moved_to).fileName()));
      EXPECT_FALSE(status_text(s).contains(QStringLiteral("こわれて"))) << "another program's file is not broken";
      EXPECT_EQ(digest(s.moved_to), file);
      EXPECT_EQ(digest(s.moved_to + QStringLiteral("-wal")), journal);
    }
    EXPECT_EQ(answers_in(path), 10);
  }
}

// The record deleted, or moved away, while the program runs: the next
// answers begin a new record instead of going to the file that is gone.
TEST(RecordStore, ARecordTakenAwayWhileRunningIsBegunAgain) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved away" : "deleted");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    const QString away = dir.filePath(QStringLiteral("away.sqlite"));
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
    ASSERT_TRUE(moved ? QFile::rename(path, away) : QFile::remove(path));
    testing::tell_drill(store);
    ASSERT_TRUE(wait_written(store.writer(), 5000));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(answers_in(path), 10);
    EXPECT_TRUE(status_text(store.writer().status()).contains(QStringLiteral("新しいきろく")))
        << status_text(store.writer().status()).toStdString();
    if (moved) {
      EXPECT_EQ(answers_in(away), 10);
    }
  }
}

// The program's folder is the user's alone, and so is a CSV it writes.
TEST(RecordStore, TheFolderAndTheCsvAreTheUsersAlone) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("share/bunsu-drill"));
  const QString path = folder + QStringLiteral("/record.sqlite");
  one_drill_record(path);
  EXPECT_EQ(mode_of(folder) & 0777, 0700u);
  EXPECT_EQ(mode_of(dir.filePath(QStringLiteral("share"))) & 0777, 0700u);
  EXPECT_EQ(mode_of(path) & 0777, 0600u);
  const QString csv = dir.filePath(QStringLiteral("record.csv"));
  QString error;
  ASSERT_TRUE(write_record_csv(path, csv, &error)) << error.toStdString();
  EXPECT_EQ(mode_of(csv) & 0777, 0600u);
}

// With the disk full, a record already there is still read (without the
// shared-memory file, which there is no room to make).
TEST(RecordStore, AFullDiskStillShowsTheRecord) {
  QTemporaryDir dir;
  const QString mount_point = dir.filePath(QStringLiteral("small"));
  Mounted fs(mount_point, 0, "size=512k");
  if (!fs.ok()) GTEST_SKIP() << "mounting a small file system needs root";
  const QString path = mount_point + QStringLiteral("/record.sqlite");
  one_drill_record(path);
  testing::fill_the_disk(mount_point + QStringLiteral("/filler"));
  for (const char* tail : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(tail));
  QString error;
  const auto view = read_record(path, QDate::currentDate(), &error);
  ASSERT_TRUE(view) << error.toStdString();
  EXPECT_EQ(view->answers, 10);
}

TEST(RecordStore, MovedAsideNamesCarryTheDateAndNeverClash) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  const QDateTime when(QDate(2026, 12, 20), QTime(9, 5, 7));
  const QString first = moved_aside_name(path, when);
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("record.sqlite.corrupt-20261220-090507"));
  QFile f(first);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(QFileInfo(moved_aside_name(path, when)).fileName(), QStringLiteral("record.sqlite.corrupt-20261220-090507-2"));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN

