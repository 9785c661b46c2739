// SPDX-License-Identifier: GPL-3.0-or-later
// The learning record's figures:
//   record_bench write [N] [PATH]   one judged answer written through the
//                                   record's own file code, N times: p50, p99,
//                                   max, and the journal an answer; into a
//                                   copy of the record at PATH when given
//   record_bench fill PATH [DAYS] [DRILLS]
//                                   a heavy record: DRILLS drills a day for DAYS
//                                   days (30 x 365: about 110,000 answers)
//   record_bench observer [N]       what a judged answer costs the drill's own
//                                   thread (the record's listener call), and the
//                                   time until that answer is in the file
//   record_bench window PATH [ROUNDS]
//                                   the record window over PATH: from the
//                                   start of its making to its first paint and
//                                   to the paint of its figures, interleaved
//                                   with the same SQL from C on a bare
//                                   connection (the floor)
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "kiroku/frmkiroku.h"
#include "record/record_file.h"
#include "record/record_store.h"
#include "record/schema.h"
#include "record/sql_engine.h"
#include "rules/record_sql.h"
#include "rules/mistake_patterns.h"

namespace {

using namespace bunsu;

// Measures the learning record at three depths: the file code that writes an answer, the store
// that takes it from the drill's thread, and the window that reads it all back. A fourth mode
// fills a file with made-up drills, for the others to work on. Where there is a floor, the same
// statements run through SQLite's C interface in the same round as the measured code, so a busy
// moment on the machine touches both. The made-up answers come from the program's own problem
// files and are classed by its own mistake rules. Durations are gathered in milliseconds and
// printed as percentiles or medians.
QString id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The type is an index into the catalogue and must be in its range. Blank lines are dropped, and a
// file that cannot be opened gives an empty list.
std::vector<std::string> problem_lines(int syurui) {
  std::vector<std::string> out;
  QFile f(QStringLiteral(BUNSU_DATA_DIR "/") + QString::fromUtf8(catalogue[static_cast<std::size_t>(syurui)].file.data()));
  if (f.open(QIODevice::ReadOnly))
    while (!f.atEnd()) {
      const QByteArray line = f.readLine().trimmed();
      if (!line.isEmpty()) out.push_back(line.toStdString());
    }
  return out;
}

// Makes one answer to the given problem line, right with probability `skill`. Everything but the
// uuid follows from the arguments and the generator's state, so a fixed seed repeats the same
// answers.
AnswerRow sample_answer(const DrillRow& drill, const std::string& line, QRandomGenerator& random, double skill,
                        const QString& judged_at, int position) {
  AnswerRow a;
  a.drill = drill;
  a.uuid = id();
  a.judged_at = judged_at;
  a.position = position;
  a.problem_line = QString::fromStdString(line);
  const Problem p = decode_problem(line, drill.syurui);
  a.problem = problem_text(drill.syurui, p);
  a.correct_whole = p.answer.seisu;
  a.correct_den = p.answer.bunbo;
  a.correct_num = p.answer.bunsi;
  // The order is whole, denominator, numerator. For a correct 1 5/12, held as {1, 12, 5}, the
  // slips below give 1 10/24, 2 5/12, 1 12/5, or 1 with 6 to 8 twelfths.
  std::array<int, 3> w{p.answer.seisu, p.answer.bunbo, p.answer.bunsi};
  const bool right = random.generateDouble() < skill;
  if (!right) {
    switch (random.bounded(4)) {
      case 0: w[1] *= 2; w[2] *= 2; break;              // not reduced
      case 1: w[0] += 1; break;                        // a carry slip
      case 2: std::swap(w[1], w[2]); break;            // upside down
      default: w[2] += 1 + static_cast<int>(random.bounded(3)); break;
    }
  }
  // A whole part of 0 is left as a null string, the way a child leaves the box empty; the other
  // two parts are written even when they are 0.
  for (std::size_t i = 0; i < 3; ++i) a.written[i] = (i == 0 && w[0] == 0) ? QString() : QString::number(w[i]);
  a.verdict = right ? QStringLiteral("right") : QStringLiteral("wrong");
  // The mistake's key comes from the program's classifier and not from the slip drawn above, so
  // the record holds what the classifier makes of these answers.
  const Mistake m = classify_mistake(drill.syurui, p, right, a.written[0].toStdString(), a.written[1].toStdString(),
                                     a.written[2].toStdString());
  a.mistake = QString::fromUtf8(pattern_of(m).key.data());
  a.think_ms = 3000 + random.bounded(20000);
  return a;
}

int fill(const QString& path, int days, int per_day) {
  // Whatever file is at the path is deleted first, so fill must never be pointed at a record worth
  // keeping.
  QFile::remove(path);
  {
    // The record's own code makes the file and its tables. The block ends this object before the
    // second connection is opened for the bulk insert.
    RecordFile file(path, QStringLiteral("make"));
    if (file.open().problem != FileProblem::none) return 1;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
  db.setDatabaseName(path);
  if (!db.open()) return 1;
  QSqlQuery q(db);
  // SQLite no longer waits for the disk here. A crash could spoil the file, which is acceptable
  // for data that can be made again.
  q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
  // One transaction holds all the rows; a commit for each of some 110,000 answers would take far
  // longer.
  db.transaction();
  QSqlQuery drill_q(db), answer_q(db);
  // A drill is begun unfinished and ended by an update, as the writer does.
  QSqlQuery end_q(db);
  drill_q.prepare(QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, login, machine)"
                                 " VALUES (?, ?, ?, ?, 'bench', 'bench')"));
  end_q.prepare(QStringLiteral("UPDATE drill SET ended_at = ?, ending = ?, score = ? WHERE uuid = ?"));
  answer_q.prepare(QStringLiteral(
      "INSERT INTO answer (uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem, correct_whole,"
      " correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake, help, think_ms, tokuten)"
      " VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?)"));
  std::array<std::vector<std::string>, exercise_count> lines;
  for (int t = 0; t < exercise_count; ++t) lines[static_cast<std::size_t>(t)] = problem_lines(t);
  // The seed is fixed, so the types, problems and slips repeat from run to run while the data
  // files stay the same; the uuids and the days do not.
  QRandomGenerator random(20261220);
  // The last day is today: with 3 days, the first is the day before yesterday.
  const QDate first = QDate::currentDate().addDays(-days + 1);
  long long answers = 0;
  for (int d = 0; d < days; ++d) {
    const QDate day = first.addDays(d);
    for (int k = 0; k < per_day; ++k) {
      const int syurui = static_cast<int>(random.bounded(exercise_count));
      const auto& pool = lines[static_cast<std::size_t>(syurui)];
      // A type without problem lines is skipped, so a day can hold fewer drills than asked for.
      if (pool.empty()) continue;
      // Drills start every 120 s from 15:00 and their ten answers take 100 s, so they do not
      // overlap: k = 29 starts at 15:58:00 and ends at 15:59:40. There is room for 270 drills
      // before midnight.
      QDateTime t(day, QTime(15, 0).addSecs(k * 120));
      DrillRow drill{id(), syurui, t.toUTC().toString(Qt::ISODateWithMs), day.toString(Qt::ISODate), {}, {}, {}};
      // Skill grows over the days and falls a little with the type's number. Type 5 starts at 0.50
      // and, on the last of 365 days, reaches 0.55 + 0.40 - 0.05, about 0.90.
      const double skill = 0.55 + 0.4 * d / days - 0.01 * syurui;
      for (const QVariant& v : {QVariant(drill.uuid), QVariant(syurui), QVariant(drill.started_at), QVariant(drill.day)})
        drill_q.addBindValue(v);
      drill_q.exec();
      int points = 0;
      for (int pos = 1; pos <= 10; ++pos) {
        t = t.addSecs(10);
        AnswerRow a = sample_answer(drill, pool[random.bounded(static_cast<quint32>(pool.size()))], random, skill,
                                    t.toUTC().toString(Qt::ISODateWithMs), pos);
        if (a.verdict == QLatin1String("right")) ++points;
        // The running count includes this answer, so it goes from 0 to at most 10. The drill row
        // below stores ten times the final count.
        a.tokuten = points;
        // The order must match the question marks of the INSERT, 17 in all, as redo and help are
        // written there as constants. A blank whole part is turned into empty text, because Qt
        // would store a null string as NULL.
        const QVariantList v{a.uuid,          a.drill.uuid,  syurui,        a.judged_at,   pos,
                             a.problem_line,  a.problem,     a.correct_whole, a.correct_den, a.correct_num,
                             a.written[0].isNull() ? QStringLiteral("") : a.written[0], a.written[1], a.written[2],
                             a.verdict,       a.mistake,     a.think_ms,    points};
        for (int i = 0; i < v.size(); ++i) answer_q.bindValue(i, v[i]);
        if (!answer_q.exec()) {
          std::fprintf(stderr, "%s\n", qPrintable(answer_q.lastError().text()));
          return 1;
        }
        ++answers;
      }
      const QVariantList v{t.toUTC().toString(Qt::ISODateWithMs), QStringLiteral("finished"), points * 10, drill.uuid};
      for (int i = 0; i < v.size(); ++i) end_q.bindValue(i, v[i]);
      end_q.exec();
    }
  }
  db.commit();
  // Folds the journal into the main file and empties it. The write mode copies only the main file
  // of a record, so rows left in the journal would be missing from the copy.
  q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  std::printf("filled %s: %d days x %d drills, %lld answers\n", qPrintable(path), days, per_day, answers);
  return 0;
}

// The frames in a journal not yet folded in: each a page and its 24-byte
// header, the last of a commit marked.
struct Journal {
  double kb_an_answer = 0;
  long long frames = 0, page = 0, commits = 0;
};

// Walks SQLite's write-ahead log without opening the database. With no log the result stays zero;
// `answers` must not be 0, as it divides the size.
Journal journal_of(const QString& path, int answers) {
  QFile wal(path + QStringLiteral("-wal"));
  Journal out;
  if (!wal.open(QIODevice::ReadOnly)) return out;
  const QByteArray frames = wal.readAll();
  // The log's header fields are stored with the highest byte first: the bytes 0, 0, 4, 0 give
  // 1024.
  const auto big_endian = [&](qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<quint8>(frames[at + i]);
    return v;
  };
  out.page = frames.size() >= 32 ? big_endian(8) : 0;
  // A 32-byte file header comes before the frames. With pages of 1024 bytes a frame takes 1048, so
  // a log of 3176 bytes holds three. An incomplete frame at the end is not counted.
  for (qsizetype at = 32; out.page > 0 && at + 24 + out.page <= frames.size(); at += 24 + out.page) {
    ++out.frames;
    // This field is the database's size in pages in the last frame of a commit, and 0 in the
    // others.
    if (big_endian(at + 4) != 0) ++out.commits;
  }
  out.kb_an_answer = static_cast<double>(frames.size() - 32) / answers / 1024.0;
  return out;
}

// The floor: the same rows with the same statements into a file of the same
// tables from C, one transaction an answer with the writer's settings.
class CWriter {
 public:
  // `version` and `page_size`: the file's shape (the old one for a figure from before).
  CWriter(const QString& path, int version, int page_size) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor-make"));
      db.setDatabaseName(path);
      db.open();
      // The page size must be set before the first table is made. On a copied record, which has
      // its tables already, this changes nothing.
      QSqlQuery(db).exec(QStringLiteral("PRAGMA page_size = %1").arg(page_size));
      migrate(db, engine_sql(Engine::sqlite), version);
      db.close();
    }
    // Qt wants every QSqlDatabase and query of a connection gone before its name is removed, hence
    // the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("floor-make"));
    sqlite3_open(QFile::encodeName(path).constData(), &db_);
    // With automatic checkpoints off, the log keeps each frame the answers write, which is what
    // journal_of counts. Synchronous FULL makes each commit wait for the disk.
    for (const char* s : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA wal_autocheckpoint = 0",
                          "PRAGMA foreign_keys = ON"})
      sqlite3_exec(db_, s, nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, record_sql::sqlite::insert_drill.data(), static_cast<int>(record_sql::sqlite::insert_drill.size()),
                       &drill_, nullptr);
    sqlite3_prepare_v2(db_, record_sql::sqlite::insert_answer.data(),
                       static_cast<int>(record_sql::sqlite::insert_answer.size()), &answer_, nullptr);
  }
  ~CWriter() {
    // Both statements go before the connection, as sqlite3_close refuses to close one that still
    // has statements.
    sqlite3_finalize(drill_);
    sqlite3_finalize(answer_);
    sqlite3_close(db_);
  }
  // Sends the drill's row again with each answer, so insert_drill must accept a uuid that is
  // already stored. The result is true only if both inserts and the commit succeed.
  bool write(const AnswerRow& a) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    int k = 0;
    for (const QVariant& v : {QVariant(a.drill.uuid), QVariant(a.drill.syurui), QVariant(a.drill.started_at),
                              QVariant(a.drill.day), QVariant(QString()), QVariant(QString()), QVariant()})
      bind(drill_, ++k, v);
    bool ok = sqlite3_step(drill_) == SQLITE_DONE;
    sqlite3_reset(drill_);
    k = 0;
    for (const QVariant& v : {QVariant(a.uuid), QVariant(a.drill.uuid), QVariant(a.drill.syurui), QVariant(a.judged_at),
                              QVariant(a.position), QVariant(a.redo ? 1 : 0), QVariant(a.problem_line), QVariant(a.problem),
                              QVariant(a.correct_whole), QVariant(a.correct_den), QVariant(a.correct_num),
                              QVariant(a.written[0]), QVariant(a.written[1]), QVariant(a.written[2]), QVariant(a.verdict),
                              QVariant(a.mistake), QVariant(a.help), QVariant(a.think_ms), QVariant(a.tokuten)})
      bind(answer_, ++k, v);
    // The step stands before `&& ok`, so the answer's insert runs whatever became of the drill's.
    ok = sqlite3_step(answer_) == SQLITE_DONE && ok;
    sqlite3_reset(answer_);
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  }

 private:
  static void bind(sqlite3_stmt* st, int k, const QVariant& v) {
    // Only a bare QVariant() becomes NULL. A null QString is still a valid variant and is bound as
    // empty text.
    if (!v.isValid()) {
      sqlite3_bind_null(st, k);
    } else if (v.typeId() == QMetaType::QString) {
      const QByteArray utf8 = v.toString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the bytes die at
      // the end of this block, before the statement is stepped.
      sqlite3_bind_text(st, k, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(st, k, v.toLongLong());
    }
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *drill_ = nullptr, *answer_ = nullptr;
};

// `history`: a record to write into (a copy of it each, the record's and
// the floor's), else new files.
int write_bench(int n, const QString& history) {
  // The files lie under the home directory, so the figures are those of the disk that holds it.
  // The directory is declared before the writers and so is removed only after they have closed.
  QTemporaryDir dir(QDir::home().filePath(QStringLiteral(".record_bench-XXXXXX")));
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  const QString floor_path = dir.filePath(QStringLiteral("floor.sqlite"));
  const QString before_path = dir.filePath(QStringLiteral("before.sqlite"));
  // Only the record's and the floor's files start from the history; the third always starts empty.
  if (!history.isEmpty() && (!QFile::copy(history, path) || !QFile::copy(history, floor_path))) return 1;
  RecordFile file(path, QStringLiteral("bench"));
  if (file.open().problem != FileProblem::none) return 1;
  CWriter floor(floor_path, latest_schema_version(), 1024);
  // The file as it was made before: version 3, pages of 4 KB.
  CWriter before(before_path, 3, 4096);
  QRandomGenerator random(1);
  const auto pool = problem_lines(5);
  DrillRow drill{id(), 5, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), QDate::currentDate().toString(Qt::ISODate), {}, {}, {}};
  std::vector<double> ms, floor_ms;
  // Interleaved, an answer each in turn.
  for (int i = 0; i < n; ++i) {
    // The answer is made before the timer starts, so only the writing is timed. The pool is used
    // in turn and must not be empty; positions run from 1 to 10, so i = 23 gives 4.
    AnswerRow a = sample_answer(drill, pool[static_cast<std::size_t>(i) % pool.size()], random, 0.7,
                                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), i % 10 + 1);
    QElapsedTimer t;
    t.start();
    if (file.write(a).problem != FileProblem::none) return 1;
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    t.restart();
    if (!floor.write(a)) return 1;
    floor_ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    a.uuid = id();
    if (!before.write(a)) return 1;
  }
  std::sort(ms.begin(), ms.end());
  std::sort(floor_ms.begin(), floor_ms.end());
  const auto at = [](const std::vector<double>& v, double p) {
    // Takes the lower neighbour without interpolating: of 2000 values, p = 0.99 gives 1979.01 and
    // so index 1979. The list must be sorted and not empty.
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
  };
  std::printf("one judged answer written (WAL, synchronous FULL, %d answers in %s): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              n, qPrintable(dir.path()), at(ms, 0.5), at(ms, 0.99), ms.back());
  std::printf("  floor, the same rows from C into the same tables:   p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              at(floor_ms, 0.5), at(floor_ms, 0.99), floor_ms.back());
  // The journals are not folded in while this runs: their frames are what the answers wrote.
  for (const auto& [what, where] : {std::pair{"the record", path}, std::pair{"the floor from C", floor_path},
                                    std::pair{"the file as made before, from C", before_path}}) {
    // Read while the C writers still have their files open, because SQLite folds in and deletes a
    // log when the last connection to it closes.
    const Journal j = journal_of(where, n);
    std::printf("  journal of %s: %.1f KB an answer (%lld frames of %lld-byte pages in %lld commits: %.2f a commit)\n",
                what, j.kb_an_answer, j.frames, j.page, j.commits,
                j.commits ? static_cast<double>(j.frames) / static_cast<double>(j.commits) : 0.0);
  }
  return 0;
}

// Takes its own copy to sort, so the caller's list keeps its order. The list must not be empty; p
// = 1.0 gives the largest value.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

int observer_bench(int n) {
  QTemporaryDir dir(QDir::home().filePath(QStringLiteral(".record_bench-XXXXXX")));
  // The writer opens its file on its own time, so the loop below waits for it; otherwise the first
  // figures would include the opening.
  RecordStore store(RecordWriter::Options{dir.filePath(QStringLiteral("record.sqlite"))});
  while (!store.writer().status().opened) QThread::msleep(5);
  const auto pool = problem_lines(5);
  std::vector<double> call_ms, stored_ms;
  store.drill_started(5);
  for (int i = 0; i < n; ++i) {
    // A new drill begins after each ten answers, outside the timed part. The flush keeps the write
    // of the old drill's ending out of the next answer's figure.
    if (i % 10 == 0 && i > 0) {
      store.drill_ended(DrillEnd::finished, 70);
      store.writer().flush(5000);
      store.drill_started(5);
    }
    store.problem_shown(i % 10 + 1, false);
    JudgedAnswer a;
    a.syurui = 5;
    a.position = i % 10 + 1;
    a.line = pool[static_cast<std::size_t>(i) % pool.size()];
    a.problem = decode_problem(a.line, 5);
    // The same answer and verdict go with each problem, since nothing is judged here; only the
    // cost of telling and storing them counts.
    a.written = {"1", "12", "7"};
    a.verdict = Verdict::wrong;
    QElapsedTimer t;
    t.start();
    store.answer_judged(a);
    call_ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    store.writer().flush(5000);
    // The timer is not restarted after the call, so this figure contains the one in call_ms.
    stored_ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::printf("a judged answer told to the record, on the drill's thread: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              percentile(call_ms, 0.5), percentile(call_ms, 0.99), percentile(call_ms, 1.0));
  std::printf("from the judgement to the answer in the file: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              percentile(stored_ms, 0.5), percentile(stored_ms, 0.99), percentile(stored_ms, 1.0));
  return 0;
}

// The first paint of the window, and the first paint after its figures came.
class Paints : public QObject {
 public:
  // Null while the window is being made; paints are ignored until it is set, though the clock
  // already runs.
  QWidget* window = nullptr;
  QElapsedTimer clock;
  qint64 first_us = -1, figures_us = -1;
  bool figures_in = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !window) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // A paint of a child widget counts as one of the window's, so the first part to draw sets the
    // time.
    if (!w || (w != window && !window->isAncestorOf(w))) return false;
    const qint64 now = clock.nsecsElapsed() / 1000;
    if (first_us < 0) first_us = now;
    // When the figures arrive before the window has painted at all, one paint sets both times.
    if (figures_in && figures_us < 0) figures_us = now;
    return false;
  }
};

// The floor: the window's own statements on a bare SQLite connection, opened
// each time, from C.
double floor_ms(const QString& path, QDate today) {
  // Opening and closing the connection is part of the time. A file that does not open gives -1.
  QElapsedTimer t;
  t.start();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  const auto all_rows = [&](std::string_view sql, const std::vector<std::string>& binds) {
    sqlite3_stmt* st = nullptr;
    long long n = 0;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) return -1LL;
    for (std::size_t i = 0; i < binds.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i + 1), binds[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++n;
      // Each column is fetched as text, so the floor also pays for reading the values and not only
      // for finding the rows.
      for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
    }
    sqlite3_finalize(st);
    return n;
  };
  const std::string since = mistakes_since(today).toStdString();
  // One transaction around the reads makes them all see the same state of the file, even if a
  // writer commits in between.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  all_rows(record_sql::sqlite::read_type_figures, {});
  all_rows(record_sql::sqlite::read_day_figures, {"-1"});  // the days of all types, as the window opens
  std::vector<std::string> keys;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, record_sql::sqlite::read_mistakes.data(), static_cast<int>(record_sql::sqlite::read_mistakes.size()),
                       &st, nullptr);
    sqlite3_bind_text(st, 1, since.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  // One query for each kind of mistake found, so this part of the floor grows with the number of
  // keys.
  for (const std::string& key : keys) all_rows(record_sql::read_mistake_example, {since, key});
  all_rows(record_sql::read_recent_types, {since});
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The floor of choosing a type for the plot: its days read from C on a
// connection already open.
double floor_type_ms(sqlite3* db, int syurui) {
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* st = nullptr;
  const std::string_view sql = record_sql::sqlite::read_day_figures;
  // The statement is prepared anew each time, so that cost is in the figure; opening the
  // connection is not.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) return -1;
  sqlite3_bind_int(st, 1, syurui);
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
  sqlite3_finalize(st);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Spread {
  double median, low, high;
};
Spread spread_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count the median is the upper of the two middle values: of 14, index 7. The list
  // must not be empty.
  return {v[v.size() / 2], v.front(), v.back()};
}

int window_bench(const QString& path, int rounds) {
  AppContext ctx;
  ctx.screen = QSize(1920, 1080);
  RecordStore store(RecordWriter::Options{path});
  store.writer().flush(5000);
  while (!store.writer().status().opened) QThread::msleep(5);
  {
    QElapsedTimer t;
    t.start();
    const auto view = read_record(path, QDate::currentDate());
    std::printf("reading the record alone (Qt SQL, a connection of its own): %.1f ms, %zu days and types\n",
                static_cast<double>(t.nsecsElapsed()) / 1e6, view ? view->days.size() : 0);
  }
  std::vector<double> first, figures, floors, chosen, chosen_floors;
  long long answers = 0;
  sqlite3* open_db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &open_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
  constexpr int chosen_type = 3;
  for (int round = 0; round < rounds; ++round) {
    // Both floors are taken anew in each round, next to the window's own figures.
    floors.push_back(floor_ms(path, QDate::currentDate()));
    chosen_floors.push_back(floor_type_ms(open_db, chosen_type));
    Paints watch;
    qApp->installEventFilter(&watch);
    // The clock starts before the constructor, so making the window is part of both figures.
    watch.clock.start();
    auto* w = new frmkiroku(ctx, &store, nullptr);
    watch.window = w;
    // The lambda holds a reference to this round's watch, so the window must be deleted before the
    // round ends, as it is below.
    QObject::connect(w, &frmkiroku::shown, [&] { watch.figures_in = true; });
    w->show();
    QElapsedTimer limit;
    limit.start();
    // Stops once both paints are seen or after 10 s; a time still missing then stays negative.
    while ((watch.first_us < 0 || watch.figures_us < 0) && limit.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
    first.push_back(static_cast<double>(watch.first_us) / 1000.0);
    figures.push_back(static_cast<double>(watch.figures_us) / 1000.0);
    if (w->view()) answers = w->view()->answers;
    // One type chosen for the plot: its days read, the plot drawn and painted.
    {
      QElapsedTimer t;
      t.start();
      // The entry is looked up by the type stored with it, because its place in the box need not
      // be the type's number.
      w->cmbsyurui->setCurrentIndex(w->cmbsyurui->findData(chosen_type));
      while (w->reading() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
      // repaint() draws before it returns, where update() would only ask for a later paint and
      // leave the drawing out of the time.
      w->chtten->repaint();
      chosen.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    delete w;
  }
  sqlite3_close(open_db);
  const auto say = [&](const char* what, const std::vector<double>& v) {
    // The first round stands apart because it carries the costs paid once in a process. The spread
    // covers the rest, so at least two rounds are needed.
    const Spread s = spread_of(std::vector<double>(v.begin() + 1, v.end()));
    std::printf("  %-34s first %.1f ms, then median %.1f ms (%.1f to %.1f)\n", what, v.front(), s.median, s.low, s.high);
  };
  std::printf("record window over %lld answers, %d interleaved rounds:\n", answers, rounds);
  say("making to first paint:", first);
  say("making to the figures painted:", figures);
  say("floor (the same SQL from C):", floors);
  say("a type chosen to its plot painted:", chosen);
  say("floor (its days from C, open):", chosen_floors);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Handled first because a process may have only one application object: the window needs a
  // QApplication, while the other modes run without a display.
  if (mode == "window") {
    Q_INIT_RESOURCE(art);
    QApplication app(argc, argv);
    install_font_substitutes();
    return argc > 2 ? window_bench(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 15) : 2;
  }
  QCoreApplication app(argc, argv);
  if (mode == "write")
    return write_bench(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
  if (mode == "observer") return observer_bench(argc > 2 ? std::atoi(argv[2]) : 2000);
  // Without a path, fill drops through to the usage line and exit code 2.
  if (mode == "fill" && argc > 2)
    return fill(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 365, argc > 4 ? std::atoi(argv[4]) : 30);
  std::fprintf(stderr, "usage: record_bench write [N] [PATH] | observer [N] | fill PATH [DAYS] [DRILLS] | window PATH [ROUNDS]\n");
  return 2;
}
