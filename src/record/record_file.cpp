// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "base/data_folders.h"
#include "record/named_connection.h"
#include "record/schema.h"
#include "record/sql_engine.h"
#include "rules/record_sql.h"

namespace bunsu {

namespace {

const EngineSql& sql() { return engine_sql(Engine::sqlite); }

QString statement(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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

// The files SQLite keeps beside the record.
const std::array<const char*, 3> journals{"-wal", "-shm", "-journal"};

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool lstat_of(const QString& path, struct stat* st) { return ::lstat(native(path).constData(), st) == 0; }

QString system_words() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A connection of its own for as long as it lives.
class Connection {
 public:
  Connection(const QString& database, const QString& options)
      : connection_(QLatin1String(sql().driver), QStringLiteral("bunsu-record-look-")),
        opened_(connection_.open(database, options)) {}
  bool opened() const { return opened_; }
  QSqlDatabase db() const { return connection_.db(); }

 private:
  NamedConnection connection_;
  bool opened_ = false;
};

using Tables = std::map<QString, QStringList>;  // name -> its columns in order

// The tables of a database and their columns; nothing when it cannot be read.
std::optional<Tables> tables_of(QSqlDatabase db, QSqlError* error) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                             "ESCAPE '\\'"))) {
    *error = q.lastError();
    return std::nullopt;
  }
  Tables tables;
  while (q.next()) tables[q.value(0).toString()];
  for (auto& [name, columns] : tables) {
    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))))) {
      *error = info.lastError();
      return std::nullopt;
    }
    while (info.next()) columns << info.value(1).toString();
  }
  return tables;
}

// The record's tables as the migrations leave a file of `version`.
Tables record_tables(int version) {
  if (version <= 0) return {};
  Connection scratch(QStringLiteral(":memory:"), QString());
  QSqlDatabase db = scratch.db();
  migrate(db, sql(), version);
  QSqlError ignored;
  return tables_of(db, &ignored).value_or(Tables{});
}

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

QString moved_aside_name(const QString& path, const QDateTime& when, const QString& tag) {
  const QString base = path + QLatin1Char('.') + tag + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  struct stat st {};
  // A link to nowhere is a name taken, too.
  for (int n = 2; lstat_of(name, &st) || QFileInfo::exists(name + QStringLiteral("-wal")); ++n)
    name = base + QLatin1Char('-') + QString::number(n);
  return name;
}

RecordFile::RecordFile(QString path, QString connection) : path_(std::move(path)), connection_(std::move(connection)) {}

RecordFile::~RecordFile() { close(); }

void RecordFile::finish() {
  // The end the next start need not check the file for.
  if (open_ && mark(record_sql::sqlite::mark_ended_cleanly).problem == FileProblem::none) run(sql().empty_journal);
  close();
}

void RecordFile::close() {
  insert_drill_.reset();
  insert_answer_.reset();
  end_drill_.reset();
  NamedConnection::drop(connection_);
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
  // Never deleted: the file stays beside the new one, as it was, for
  // whoever can mend it or whose it is.
  if (FileOutcome moved = move_aside(unsound_); moved.problem != FileProblem::none) return moved;
  return open_once();
}

bool RecordFile::set_aside(const QString& from, const QString& tag, QString* to) {
  const QString name = moved_aside_name(from, QDateTime::currentDateTime(), tag);
  // rename() moves a link itself, never what it points to.
  if (::rename(native(from).constData(), native(name).constData()) != 0) return false;
  if (to) *to = name;
  return true;
}

FileOutcome RecordFile::move_aside(Found why) {
  close();
  QString aside;
  if (!set_aside(path_, why == Found::corrupt ? QStringLiteral("corrupt") : QStringLiteral("not-a-record"), &aside))
    return {FileProblem::cannot_write, system_words()};
  // The journal files belong to the file they were written with.
  for (const char* tail : journals) {
    struct stat st {};
    if (lstat_of(path_ + QLatin1String(tail), &st))
      ::rename(native(path_ + QLatin1String(tail)).constData(), native(aside + QLatin1String(tail)).constData());
  }
  moved_to_ = aside;
  notes_.push_back({why, aside});
  return {};
}

FileOutcome RecordFile::clear_the_place() {
  // A link in the record's place or in a journal's is never followed: the
  // link is kept under another name and what it points to left alone.
  for (const char* tail : {"", "-wal", "-shm", "-journal"}) {
    const QString name = path_ + QLatin1String(tail);
    struct stat st {};
    if (!lstat_of(name, &st) || !S_ISLNK(st.st_mode)) continue;
    QString aside;
    if (!set_aside(name, QStringLiteral("link"), &aside)) return {FileProblem::cannot_write, system_words()};
    moved_to_ = aside;
    notes_.push_back({Found::link, aside});
  }
  struct stat st {};
  // Something else by a journal's name: SQLite cannot open it, and it is
  // not ours to move.
  for (const char* tail : {"-wal", "-shm"}) {
    const QString name = path_ + QLatin1String(tail);
    if (lstat_of(name, &st) && !S_ISREG(st.st_mode)) return {FileProblem::in_the_way, name};
  }
  if (lstat_of(path_, &st)) {
    if (S_ISREG(st.st_mode)) return {};
    // A folder, a pipe or a device by the record's name is not one.
    if (FileOutcome moved = move_aside(Found::not_a_record); moved.problem != FileProblem::none) return moved;
  } else if (errno != ENOENT) {
    return {FileProblem::cannot_write, system_words()};
  }
  // A journal without its file belongs to a record deleted while it was
  // open: it would be read into the new file as if it were its own.
  for (const char* tail : {"-wal", "-journal"}) {
    const QString name = path_ + QLatin1String(tail);
    if (lstat_of(name, &st) && S_ISREG(st.st_mode) && st.st_size > 0 && !set_aside(name, QStringLiteral("orphan")))
      return {FileProblem::cannot_write, system_words()};
  }
  // Made here, the owner's alone, so SQLite and its journal files take the
  // owner's mode from it.
  const int fd = ::open(native(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {FileProblem::cannot_write, system_words()};
  ::close(fd);
  return {};
}

bool RecordFile::in_place() const {
  struct stat st {};
  return lstat_of(path_, &st) && S_ISREG(st.st_mode) && st.st_dev == device_ && st.st_ino == inode_;
}

FileOutcome RecordFile::look_inside(QSqlDatabase db) {
  QSqlQuery q(db);
  for (const QString& s : sql().on_connect)
    if (!q.exec(s)) return outcome(q.lastError());
  // The version first: a newer file is not ours to judge.
  if (!q.exec(sql().read_version) || !q.next()) return outcome(q.lastError());
  const int version = q.value(0).toInt();
  if (version > latest_schema_version()) return {FileProblem::newer, {}};
  unsound_ = Found::corrupt;
  q.finish();
  if (!sql().quick_check.isEmpty() && needs_check(db)) {
    ++checks_;
    checked_ = true;
    if (!q.exec(sql().quick_check)) return outcome(q.lastError());
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) return {FileProblem::corrupt, q.value(0).toString()};
    check_next_ = false;
  }
  q.finish();
  QSqlError error;
  const std::optional<Tables> found = tables_of(db, &error);
  if (!found) return outcome(error);
  if (*found != record_tables(version)) {
    unsound_ = Found::not_a_record;
    return {FileProblem::corrupt, QStringLiteral("not the record's tables")};
  }
  return {};
}

bool RecordFile::needs_check(QSqlDatabase db) const {
  if (check_next_) return true;
  QSqlQuery q(db);
  // A file without the row (an older one, a new one) is checked once.
  if (!q.exec(statement(record_sql::sqlite::read_upkeep)) || !q.next()) return true;
  if (q.value(0).toInt() == 0) return true;  // the program did not end cleanly
  const QString due = QDateTime::currentDateTimeUtc().addDays(-check_days).toString(Qt::ISODateWithMs);
  return q.value(1).toString() < due;
}

FileOutcome RecordFile::mark(std::string_view sql, const QVariant& value) {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (!q.prepare(statement(sql))) return outcome(q.lastError());
  if (value.isValid()) q.addBindValue(value);
  return exec(q);
}

bool RecordFile::run(const QString& pragma) {
  if (pragma.isEmpty() || !QSqlDatabase::contains(connection_)) return false;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // A checkpoint's first column says whether a reader held it back.
  return q.exec(pragma) && (!q.next() || q.value(0).toInt() == 0);
}

FileOutcome RecordFile::open_once() {
  close();
  if (!QSqlDatabase::isDriverAvailable(QLatin1String(sql().driver))) return {FileProblem::no_driver, {}};
  const QString folder = QFileInfo(path_).absolutePath();
  if (!make_private_folder(folder)) return {FileProblem::cannot_write, folder};
  if (FileOutcome cleared = clear_the_place(); cleared.problem != FileProblem::none) return cleared;
  struct stat st {};
  if (!lstat_of(path_, &st) || !S_ISREG(st.st_mode)) return {FileProblem::failed, QStringLiteral("taken away")};
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // Looked at on a connection that only reads, so that a file that is not
  // ours is left byte for byte as it was (a connection that writes folds a
  // journal in when it closes, and rolls back one left by a killed write).
  bool looked = false;
  {
    Connection look(path_, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"));
    const FileOutcome seen = look.opened() ? look_inside(look.db()) : outcome(look.db().lastError());
    looked = seen.problem == FileProblem::none;
    // Such a connection cannot mend what a kill left half done; that is
    // left to the one that writes, which looks again first.
    if (!looked && !passing(seen.problem)) return seen;
  }

  QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(sql().driver), connection_);
  db.setDatabaseName(path_);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
  if (!db.open()) return outcome(db.lastError());
  if (!looked)
    if (FileOutcome seen = look_inside(db); seen.problem != FileProblem::none) return seen;
  QSqlQuery q(db);
  for (const QString& s : sql().on_connect)
    if (!q.exec(s)) return outcome(q.lastError());
  for (const QString& s : sql().before_writing)
    if (!q.exec(s)) return outcome(q.lastError());
  q.finish();
  // What a killed run left in the journal is read with the file; it is
  // folded in and emptied at the first quiet moment, after the rows that
  // wait are written.
  journal_to_empty_ = true;

  const Migrated m = migrate(db, sql());
  if (m.result == MigrateResult::newer) return {FileProblem::newer, {}};
  if (m.result != MigrateResult::ok) {
    FileOutcome out{FileProblem::failed, m.error};
    // The step's own error names the cause when the engine gave one.
    if (db.lastError().isValid()) out.problem = outcome(db.lastError()).problem;
    return out;
  }

  // Until the end marks it again, the file counts as left uncleanly.
  if (FileOutcome marked = mark(record_sql::sqlite::mark_opened); marked.problem != FileProblem::none) return marked;
  if (checked_) {
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (FileOutcome marked = mark(record_sql::sqlite::mark_checked, now); marked.problem != FileProblem::none) return marked;
    checked_ = false;
  }
  insert_drill_.emplace(db);
  insert_drill_->prepare(statement(record_sql::sqlite::insert_drill));
  insert_answer_.emplace(db);
  insert_answer_->prepare(statement(record_sql::sqlite::insert_answer));
  end_drill_.emplace(db);
  end_drill_->prepare(statement(record_sql::sqlite::end_drill));
  // Swapped for another file while it was being opened: looked at again.
  if (!in_place()) return {FileProblem::failed, QStringLiteral("taken away"), true};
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

void RecordFile::fold_journal(bool drill_ended, bool quiet) {
  if (!open_) return;
  if (journal_to_empty_ && quiet) {
    journal_to_empty_ = !run(sql().empty_journal);
    return;
  }
  if (drill_ended) run(sql().checkpoint);
  // Emptying waits a moment for readers; while one holds the journal it is
  // tried again only once the journal has grown by as much again.
  const qint64 size = QFileInfo(path_ + QStringLiteral("-wal")).size();
  if (size <= std::max(journal_bound, next_emptying_)) return;
  next_emptying_ = run(sql().empty_journal) ? 0 : size + journal_bound;
}

FileOutcome RecordFile::write(const RecordJob& job) {
  if (!open_) return {FileProblem::failed, QStringLiteral("not open")};
  if (!in_place()) {
    // Deleted or moved away: what is written now would be lost with it.
    close();
    notes_.push_back({Found::gone, {}});
    return {FileProblem::failed, QStringLiteral("taken away"), true};
  }
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  FileOutcome out;
  if (!db.transaction()) {
    out = outcome(db.lastError());
  } else {
    out = write_in_transaction(job);
    if (out.problem == FileProblem::none && !db.commit()) out = outcome(db.lastError());
    if (out.problem != FileProblem::none) db.rollback();
  }
  // Whatever went wrong, the next try starts from a fresh connection to a
  // file checked again, and one that says it is damaged is checked whole.
  if (out.problem == FileProblem::corrupt) check_next_ = true;
  if (out.problem != FileProblem::none) close();
  return out;
}

}  // namespace bunsu
