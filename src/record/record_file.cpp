// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>

#include "record/schema.h"
#include "record/sql_engine.h"

namespace bunsu {

namespace {

const EngineSql& sql() { return engine_sql(Engine::sqlite); }

// SQLite's primary result codes, as Qt's driver reports them.
enum : int {
  sqlite_perm = 3,
  sqlite_busy = 5,
  sqlite_locked = 6,
  sqlite_readonly = 8,
  sqlite_ioerr = 10,
  sqlite_corrupt = 11,
  sqlite_full = 13,
  sqlite_cantopen = 14,
  sqlite_notadb = 26,
};

// Text columns are NOT NULL; an empty text is written as such, not as NULL.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Less room than this on the record's disk is a full disk.
constexpr qint64 low_space = 256 * 1024;

constexpr auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto others = QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                        QFileDevice::ExeOther;

}  // namespace

FileProblem problem_of(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
  if (!ok || code == 1) {
    // Some steps (a commit among them) come with SQLite's words only.
    const QString words = error.databaseText() + QLatin1Char(' ') + error.driverText();
    const auto has = [&](const char* w) { return words.contains(QLatin1String(w), Qt::CaseInsensitive); };
    if (has("disk is full")) return FileProblem::disk_full;
    if (has("locked") || has("busy")) return FileProblem::locked;
    if (has("readonly") || has("read-only") || has("unable to open")) return FileProblem::cannot_write;
    if (has("not a database") || has("malformed")) return FileProblem::corrupt;
    return FileProblem::failed;
  }
  switch (code) {
    case sqlite_busy:
    case sqlite_locked: return FileProblem::locked;
    case sqlite_full: return FileProblem::disk_full;
    case sqlite_perm:
    case sqlite_readonly:
    case sqlite_cantopen: return FileProblem::cannot_write;
    case sqlite_corrupt:
    case sqlite_notadb: return FileProblem::corrupt;
    case sqlite_ioerr: return FileProblem::cannot_write;
    default: return FileProblem::failed;
  }
}

QString moved_aside_name(const QString& path, const QDateTime& when) {
  const QString base = path + QStringLiteral(".corrupt-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + QLatin1Char('-') + QString::number(n);
  return name;
}

RecordFile::RecordFile(QString path, QString connection) : path_(std::move(path)), connection_(std::move(connection)) {}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
  insert_drill_.reset();
  insert_answer_.reset();
  end_drill_.reset();
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
  open_ = false;
}

FileOutcome RecordFile::outcome(const QSqlError& error) const {
  FileProblem p = problem_of(error);
  // A write that fails for want of space (of the journal, of its index in
  // memory) may come as a plain I/O error.
  if (p == FileProblem::cannot_write || p == FileProblem::failed) {
    const QStorageInfo disk(QFileInfo(path_).absolutePath());
    if (disk.isValid() && !disk.isReadOnly() && disk.bytesAvailable() < low_space) p = FileProblem::disk_full;
  }
  return {p, error.text()};
}

FileOutcome RecordFile::exec(QSqlQuery& q) {
  if (q.exec()) return {};
  return outcome(q.lastError());
}

FileOutcome RecordFile::open() {
  FileOutcome first = open_once();
  if (first.problem == FileProblem::newer) close();
  if (first.problem != FileProblem::corrupt) return first;
  // Never deleted: the broken file stays beside the new one for whoever can
  // mend it.
  if (FileOutcome moved = move_aside(); moved.problem != FileProblem::none) return moved;
  return open_once();
}

FileOutcome RecordFile::move_aside() {
  close();
  const QString aside = moved_aside_name(path_, QDateTime::currentDateTime());
  if (!QFile::rename(path_, aside)) return {FileProblem::cannot_write, QStringLiteral("rename failed")};
  // The journal files of a broken file belong to it.
  for (const char* tail : {"-wal", "-shm"})
    if (QFileInfo::exists(path_ + QLatin1String(tail))) QFile::rename(path_ + QLatin1String(tail), aside + QLatin1String(tail));
  moved_to_ = aside;
  return {};
}

FileOutcome RecordFile::open_once() {
  close();
  if (!QSqlDatabase::isDriverAvailable(QLatin1String(sql().driver))) return {FileProblem::no_driver, {}};
  const QFileInfo info(path_);
  if (!QDir().mkpath(info.absolutePath())) return {FileProblem::cannot_write, info.absolutePath()};
  if (!info.exists()) {
    // Made here first, so SQLite and its journal files take the owner's
    // mode from it.
    QFile fresh(path_);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly, owner_only))
      return {FileProblem::cannot_write, fresh.errorString()};
  } else if (QFile::permissions(path_) & others) {
    QFile::setPermissions(path_, owner_only);
  }

  QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(sql().driver), connection_);
  db.setDatabaseName(path_);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
  if (!db.open()) return outcome(db.lastError());
  QSqlQuery q(db);
  for (const QString& s : sql().on_connect)
    if (!q.exec(s)) return outcome(q.lastError());

  // The version first: a newer file is not ours to change, not even its
  // journal mode.
  if (!q.exec(sql().read_version) || !q.next()) return outcome(q.lastError());
  if (q.value(0).toInt() > latest_schema_version()) return {FileProblem::newer, {}};
  if (!sql().quick_check.isEmpty()) {
    if (!q.exec(sql().quick_check)) return outcome(q.lastError());
    if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
      return {FileProblem::corrupt, q.value(0).toString()};
  }
  for (const QString& s : sql().before_writing)
    if (!q.exec(s)) return outcome(q.lastError());
  q.finish();

  const Migrated m = migrate(db, sql());
  if (m.result == MigrateResult::newer) return {FileProblem::newer, {}};
  if (m.result != MigrateResult::ok) {
    FileOutcome out{FileProblem::failed, m.error};
    // The step's own error names the cause when the engine gave one.
    if (db.lastError().isValid()) out.problem = outcome(db.lastError()).problem;
    return out;
  }

  insert_drill_.emplace(db);
  insert_drill_->prepare(QStringLiteral(
      "INSERT INTO drill (uuid, syurui, started_at, day, login, machine, practice) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (uuid) DO NOTHING"));
  insert_answer_.emplace(db);
  insert_answer_->prepare(QStringLiteral(
      "INSERT INTO answer (uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem,"
      " correct_whole, correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake,"
      " help, think_ms, tokuten) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (uuid) DO NOTHING"));
  end_drill_.emplace(db);
  end_drill_->prepare(QStringLiteral("UPDATE drill SET ended_at = ?, ending = ?, score = ? WHERE uuid = ?"));
  open_ = true;
  return {};
}

FileOutcome RecordFile::write_drill(const DrillRow& row) {
  QSqlQuery& q = *insert_drill_;
  q.bindValue(0, row.uuid);
  q.bindValue(1, row.syurui);
  q.bindValue(2, row.started_at);
  q.bindValue(3, row.day);
  q.bindValue(4, text(row.login));
  q.bindValue(5, text(row.machine));
  q.bindValue(6, row.practice.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(row.practice));
  return exec(q);
}

FileOutcome RecordFile::write_in_transaction(const RecordJob& job) {
  if (const auto* drill = std::get_if<DrillRow>(&job)) return write_drill(*drill);
  if (const auto* a = std::get_if<AnswerRow>(&job)) {
    if (FileOutcome o = write_drill(a->drill); o.problem != FileProblem::none) return o;
    QSqlQuery& q = *insert_answer_;
    const QVariantList values{a->uuid,          a->drill.uuid,       a->drill.syurui,     a->judged_at,
                              a->position,      a->redo ? 1 : 0,     text(a->problem_line), text(a->problem),
                              a->correct_whole, a->correct_den,      a->correct_num,      text(a->written[0]),
                              text(a->written[1]), text(a->written[2]), a->verdict,        a->mistake,
                              text(a->help),    a->think_ms,         a->tokuten};
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    return exec(q);
  }
  const auto& end = std::get<EndRow>(job);
  if (FileOutcome o = write_drill(end.drill); o.problem != FileProblem::none) return o;
  QSqlQuery& q = *end_drill_;
  q.bindValue(0, end.ended_at);
  q.bindValue(1, end.ending);
  q.bindValue(2, end.score);
  q.bindValue(3, end.drill.uuid);
  return exec(q);
}

void RecordFile::checkpoint() {
  if (!open_ || sql().checkpoint.isEmpty()) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.exec(sql().checkpoint);
}

FileOutcome RecordFile::write(const RecordJob& job) {
  if (!open_) return {FileProblem::failed, QStringLiteral("not open")};
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) return outcome(db.lastError());
  FileOutcome out = write_in_transaction(job);
  if (out.problem == FileProblem::none && !db.commit()) out = outcome(db.lastError());
  if (out.problem != FileProblem::none) db.rollback();
  return out;
}

}  // namespace bunsu
