// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_sender.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "record/named_connection.h"
#include "server/server_link.h"
#include "server/server_schema.h"

namespace bunsu {

namespace {

// The columns copied as they are; the server adds whose drill it is.
constexpr std::array drill_columns{"uuid", "syurui", "started_at", "day", "ended_at", "ending", "score", "machine"};
constexpr std::array answer_columns{"uuid",          "drill_uuid",    "syurui",        "judged_at",   "position",
                                    "redo",          "problem_line",  "problem",       "correct_whole",
                                    "correct_den",   "correct_num",   "written_whole", "written_den",
                                    "written_num",   "verdict",       "mistake",       "help",
                                    "think_ms",      "tokuten"};

template <std::size_t n>
QString column_list(const std::array<const char*, n>& columns, const char* prefix = "") {
  QStringList out;
  for (const char* c : columns) out << QLatin1String(prefix) + QLatin1String(c);
  return out.join(QLatin1String(", "));
}

template <std::size_t n>
QString placeholders() {
  QStringList out;
  for (std::size_t i = 0; i < n; ++i) out << QStringLiteral("?");
  return out.join(QLatin1String(", "));
}

using Row = std::vector<QVariant>;

struct Marks {
  QString server;  // which server they are for
  QString answer;  // the last answer sent
  QString drill;   // the last drill sent
  bool drill_ended = false;
  QDateTime reached;
};

QString server_key(const QString& setting) {
  return QString::fromLatin1(QCryptographicHash::hash(setting.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

Marks read_marks(const QString& path, const QString& server) {
  QFile f(path);
  Marks m;
  m.server = server;
  if (!f.open(QIODevice::ReadOnly)) return m;
  const QJsonObject o = QJsonDocument::fromJson(f.read(1 << 16)).object();
  // Marks of another server say nothing about this one: all is sent anew
  // (what that server has already is left as it is).
  if (o.value(QStringLiteral("server")).toString() != server) return m;
  m.answer = o.value(QStringLiteral("answer")).toString();
  m.drill = o.value(QStringLiteral("drill")).toString();
  m.drill_ended = o.value(QStringLiteral("drill_ended")).toBool();
  m.reached = QDateTime::fromString(o.value(QStringLiteral("reached")).toString(), Qt::ISODateWithMs);
  return m;
}

void write_marks(const QString& path, const Marks& m) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QJsonObject o{{QStringLiteral("server"), m.server},
                      {QStringLiteral("answer"), m.answer},
                      {QStringLiteral("drill"), m.drill},
                      {QStringLiteral("drill_ended"), m.drill_ended},
                      {QStringLiteral("reached"), m.reached.toUTC().toString(Qt::ISODateWithMs)}};
  f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
  f.commit();
}

QString new_connection_name(const char* what) {
  return QStringLiteral("bunsu-sender-%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128));
}

// The local record, read-only, reopened when the file is replaced (a broken
// one moved aside and a new one begun).
class LocalRecord {
 public:
  explicit LocalRecord(QString path) : path_(std::move(path)), name_(new_connection_name("local")) {}
  ~LocalRecord() { close(); }

  bool open() {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) {
      close();
      return false;
    }
    if (open_ && st.st_ino == inode_ && st.st_dev == device_) return true;
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"));
    open_ = db.open();
    inode_ = st.st_ino;
    device_ = st.st_dev;
    answer_rowid_ = drill_rowid_ = -1;
    return open_;
  }
  void close() {
    NamedConnection::drop(name_);
    open_ = false;
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

  // The row id of a row named by its uuid; 0 when none (all after it).
  qint64 rowid_of(const char* table, const QString& uuid) {
    if (uuid.isEmpty()) return 0;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE uuid = ?").arg(QLatin1String(table)));
    q.addBindValue(uuid);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
  }

  qint64 answer_rowid_ = -1, drill_rowid_ = -1;  // where the marks stand; -1: not looked up

 private:
  QString path_;
  QString name_;
  bool open_ = false;
  ino_t inode_ = 0;
  dev_t device_ = 0;
};

struct Batch {
  std::vector<Row> drills, answers;
  qint64 last_drill_rowid = 0, last_answer_rowid = 0;
  QString last_drill_uuid, last_answer_uuid;
  bool last_drill_ended = false;
  long long waiting = 0;
};

template <std::size_t n>
bool read_rows(QSqlQuery& q, std::vector<Row>& rows, qint64& last_rowid, QString& last_uuid) {
  while (q.next()) {
    last_rowid = q.value(0).toLongLong();
    Row row;
    row.reserve(n);
    for (std::size_t i = 0; i < n; ++i) row.push_back(q.value(static_cast<int>(i + 1)));
    last_uuid = row.front().toString();
    rows.push_back(std::move(row));
  }
  return q.lastError().type() == QSqlError::NoError;
}

// What is new since the marks, in one read of the file, so every answer's
// drill is among what is sent or already sent.
bool read_batch(LocalRecord& local, const Marks& marks, int limit, Batch& out, QString* error) {
  QSqlDatabase db = local.db();
  if (local.answer_rowid_ < 0) {
    local.answer_rowid_ = local.rowid_of("answer", marks.answer);
    local.drill_rowid_ = local.rowid_of("drill", marks.drill);
  }
  if (!db.transaction()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  q.setForwardOnly(true);
  bool ok = true;
  q.prepare(QStringLiteral("SELECT rowid, %1 FROM drill WHERE rowid > ? OR (rowid = ? AND ? AND ended_at IS NOT NULL) ORDER BY rowid")
                .arg(column_list(drill_columns)));
  q.addBindValue(local.drill_rowid_);
  q.addBindValue(local.drill_rowid_);
  q.addBindValue(marks.drill_ended ? 0 : 1);
  out.last_drill_rowid = local.drill_rowid_;
  out.last_drill_uuid = marks.drill;
  ok = q.exec() && read_rows<drill_columns.size()>(q, out.drills, out.last_drill_rowid, out.last_drill_uuid);
  if (ok && !out.drills.empty()) out.last_drill_ended = !out.drills.back()[4].isNull();
  if (ok && out.drills.empty()) out.last_drill_ended = marks.drill_ended;
  if (ok) {
    q.prepare(QStringLiteral("SELECT rowid, %1 FROM answer WHERE rowid > ? ORDER BY rowid LIMIT ?")
                  .arg(column_list(answer_columns)));
    q.addBindValue(local.answer_rowid_);
    q.addBindValue(limit);
    out.last_answer_rowid = local.answer_rowid_;
    out.last_answer_uuid = marks.answer;
    ok = q.exec() && read_rows<answer_columns.size()>(q, out.answers, out.last_answer_rowid, out.last_answer_uuid);
  }
  if (ok) {
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM answer WHERE rowid > ?"));
    q.addBindValue(local.answer_rowid_);
    ok = q.exec() && q.next();
    if (ok) out.waiting = q.value(0).toLongLong();
  }
  if (!ok && error) *error = q.lastError().text();
  q.finish();
  db.commit();
  return ok;
}

// The server refuses a row that is not what this program writes (its
// checks), and then an answer whose drill it refused. Such a row stays on
// this machine; sending goes on past it, so one row never holds back the rest.
bool refused_by_server(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  return code == QLatin1String("23514") || code == QLatin1String("23503");
}

// The two statements, prepared once for as long as the connection lasts.
struct Statements {
  explicit Statements(QSqlDatabase db) : drill(db), answer(db) {}
  bool prepare(QString* error) {
    for (auto [q, sql] : {std::pair{&drill, insert_drill_sql()}, std::pair{&answer, insert_answer_sql()}}) {
      if (!q->prepare(sql)) {
        if (error) *error = q->lastError().text();
        return false;
      }
    }
    return true;
  }
  QSqlQuery drill, answer;
};

// Sends the batch in one transaction. When the server refuses a row, the
// batch is sent again a row at a time, each row in a savepoint of its own,
// and the refused ones are left out (counted in `refused`).
bool send_batch(ServerLink& link, Statements& statements, const Batch& batch, QString* error, long long* refused) {
  QSqlDatabase db = link.db();
  bool one_by_one = false;
  for (;;) {
    if (!db.transaction()) {
      if (error) *error = db.lastError().text();
      return false;
    }
    bool refusal = false;
    long long left_out = 0;
    QString refusal_words;
    QSqlQuery mark(db);
    const auto send = [&](QSqlQuery& q, const std::vector<Row>& rows, bool answers) {
      for (const Row& row : rows) {
        if (one_by_one && !mark.exec(QStringLiteral("SAVEPOINT one_row"))) {
          if (error) *error = mark.lastError().text();
          return false;
        }
        for (int i = 0; i < static_cast<int>(row.size()); ++i) q.bindValue(i, row[static_cast<std::size_t>(i)]);
        if (q.exec()) {
          if (one_by_one) mark.exec(QStringLiteral("RELEASE SAVEPOINT one_row"));
          continue;
        }
        const QSqlError e = q.lastError();
        if (!refused_by_server(e)) {
          if (error) *error = e.text();
          return false;
        }
        if (!one_by_one) {
          refusal = true;
          return false;
        }
        if (!mark.exec(QStringLiteral("ROLLBACK TO SAVEPOINT one_row"))) {
          if (error) *error = mark.lastError().text();
          return false;
        }
        if (answers) ++left_out;
        refusal_words = e.databaseText();
      }
      return true;
    };
    if (!send(statements.drill, batch.drills, false) || !send(statements.answer, batch.answers, true)) {
      db.rollback();
      if (refusal && !one_by_one) {
        one_by_one = true;
        continue;
      }
      return false;
    }
    if (!db.commit()) {
      if (error) *error = db.lastError().text();
      db.rollback();
      return false;
    }
    if (refused) *refused = left_out;
    if (left_out > 0 && error) *error = refusal_words;
    return true;
  }
}

QString schema_words(ServerSchema s) {
  switch (s) {
    case ServerSchema::not_set_up: return QStringLiteral("サーバーにきろくの表が用意されていません");
    case ServerSchema::older: return QStringLiteral("サーバーのきろくの表が古い版のままです");
    case ServerSchema::newer: return QStringLiteral("サーバーのきろくは、もっと新しい版のプログラムのものです");
    case ServerSchema::unreadable: return QStringLiteral("サーバーのきろくの版を読めません");
    case ServerSchema::ready: break;
  }
  return {};
}

}  // namespace

// The drill's child is the role that sends it (the server's policy checks
// it); a drill sent before its end gets its end when it is sent again.
QString insert_drill_sql() {
  return QStringLiteral("INSERT INTO drill (%1, login) VALUES (%2, current_user) ON CONFLICT (uuid) DO UPDATE SET"
                        " ended_at = EXCLUDED.ended_at, ending = EXCLUDED.ending, score = EXCLUDED.score"
                        " WHERE drill.ended_at IS NULL AND EXCLUDED.ended_at IS NOT NULL")
      .arg(column_list(drill_columns), placeholders<drill_columns.size()>());
}

QString insert_answer_sql() {
  return QStringLiteral("INSERT INTO answer (%1) VALUES (%2) ON CONFLICT (uuid) DO NOTHING")
      .arg(column_list(answer_columns), placeholders<answer_columns.size()>());
}

QString default_marks_path(const QString& record_path) { return record_path + QStringLiteral(".server"); }

QString sender_text(const SenderStatus& s) {
  const QString when = s.last_reached.isValid()
                           ? s.last_reached.toLocalTime().toString(QStringLiteral("M月d日 H:mm"))
                           : QString();
  QString text;
  if (s.waiting > 0 && !s.problem.isEmpty()) {
    text = QStringLiteral("学校のサーバーにつながらないので、%1 問の答えがこのコンピューターでまっています。"
                          "つながりしだい送ります。").arg(s.waiting);
    if (!when.isEmpty()) text += QStringLiteral("（さいごにとどいたのは %1）").arg(when);
  } else if (s.waiting > 0) {
    text = QStringLiteral("%1 問の答えを学校のサーバーに送っています。").arg(s.waiting);
    if (!when.isEmpty()) text += QStringLiteral("（さいごにとどいたのは %1）").arg(when);
  } else if (!when.isEmpty()) {
    text = QStringLiteral("学校のサーバーに、さいごに答えがとどいたのは %1 です。").arg(when);
  } else if (!s.problem.isEmpty()) {
    text = QStringLiteral("学校のサーバーにまだつながっていません。");
  } else {
    text = QStringLiteral("学校のサーバーには、まだ答えを送っていません。");
  }
  if (s.no_driver) text += QLatin1Char('\n') + missing_driver_text();
  if (s.refused > 0)
    text += QStringLiteral("\n%1 問の答えは、学校のサーバーが受けとりませんでした（このコンピューターのきろくには残っています）。")
                .arg(s.refused);
  return text;
}

ServerSender::ServerSender(Options options) : options_(std::move(options)) {
  if (options_.marks_path.isEmpty()) options_.marks_path = default_marks_path(options_.record_path);
  options_.batch = std::max(1, options_.batch);
  const Marks m = read_marks(options_.marks_path, server_key(options_.setting));
  status_.last_reached = m.reached;
  thread_ = std::thread([this] { run(); });
}

ServerSender::~ServerSender() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ServerSender::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

bool ServerSender::wait_sent(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // A look that began before this call may have missed the last rows: only
  // the figures of a look begun after it count.
  const std::uint64_t first_that_counts = looks_begun_ + 1;
  woken_ = true;
  wake_.notify_one();
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this, first_that_counts] {
    return looks_done_ >= first_that_counts && flushed_ && status_.waiting == 0 && status_.problem.isEmpty();
  });
}

SenderStatus ServerSender::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void ServerSender::run() {
  LocalRecord local(options_.record_path);
  ServerLink link(options_.setting, new_connection_name("server"));
  std::optional<Statements> statements;  // goes before the connection closes
  const auto close_link = [&] {
    statements.reset();
    link.close();
  };
  Marks marks = read_marks(options_.marks_path, server_key(options_.setting));
  bool marks_behind = false;  // sent further than the file says
  QElapsedTimer marks_written;
  marks_written.start();
  const auto write_marks_now = [&] {
    write_marks(options_.marks_path, marks);
    marks_behind = false;
    marks_written.restart();
  };
  int retry_ms = options_.retry_min_ms;
  QElapsedTimer last_sent;
  last_sent.start();
  std::unique_lock lock(mutex_);
  while (!stop_) {
    woken_ = false;
    const std::uint64_t look = ++looks_begun_;
    lock.unlock();
    const bool flushed = !options_.before_look || options_.before_look();
    // One look: read what is new, send it, move the marks on.
    QString problem;
    bool more = false;
    bool failed = false;
    Batch batch;
    long long sent = 0;
    long long refused_now = 0;
    QString refusal;  // the server's words for the last row it refused
    if (!local.open()) {
      // No record yet: nothing to send.
      batch.waiting = 0;
    } else if (!read_batch(local, marks, options_.batch, batch, &problem)) {
      failed = true;
      local.close();
    } else if (batch.drills.empty() && batch.answers.empty()) {
      if (link.is_open() && last_sent.hasExpired(options_.idle_close_ms)) close_link();
    } else {
      last_sent.restart();
      if (!link.is_open()) {
        if (!link.open()) {
          problem = link.error();
          failed = true;
        } else if (const ServerSchema s = check_server(link.db(), &problem); s != ServerSchema::ready) {
          if (problem.isEmpty()) problem = schema_words(s);
          link.close();
          failed = true;
        } else if (statements.emplace(link.db()); !statements->prepare(&problem)) {
          close_link();
          failed = true;
        }
      }
      long long refused = 0;
      if (!failed && !send_batch(link, *statements, batch, &problem, &refused)) {
        // A broken connection is made anew at the next try.
        close_link();
        failed = true;
      }
      if (!failed) {
        refused_now = refused;
        if (refused > 0) refusal = problem;
        problem.clear();
        sent = static_cast<long long>(batch.answers.size()) - refused;
        marks.answer = batch.last_answer_uuid;
        marks.drill = batch.last_drill_uuid;
        marks.drill_ended = batch.last_drill_ended;
        if (sent > 0) marks.reached = QDateTime::currentDateTimeUtc();
        if (options_.acknowledged) options_.acknowledged(sent);
        marks_behind = true;
        if (marks_written.hasExpired(options_.marks_every_ms)) write_marks_now();
        local.answer_rowid_ = batch.last_answer_rowid;
        local.drill_rowid_ = batch.last_drill_rowid;
        batch.waiting -= static_cast<long long>(batch.answers.size());
        more = batch.waiting > 0;
      }
    }
    if (marks_behind && marks_written.hasExpired(options_.marks_every_ms)) write_marks_now();
    lock.lock();
    status_.problem = problem;
    status_.no_driver = failed && !server_driver_available();
    status_.reachable = !failed;
    status_.waiting = batch.waiting;
    flushed_ = flushed;
    looks_done_ = look;
    status_.sent += sent;
    status_.refused += refused_now;
    if (!refusal.isEmpty()) status_.refusal = refusal;
    if (marks.reached.isValid()) status_.last_reached = marks.reached;
    changed_.notify_all();
    if (stop_) break;
    // Woken by then at the latest, so marks that lag are written down soon.
    const auto poll = std::chrono::milliseconds(
        marks_behind ? std::clamp<qint64>(options_.marks_every_ms - marks_written.elapsed(), 1, options_.poll_ms)
                     : options_.poll_ms);
    if (failed) {
      // Waits longer each time the server is away, and tries at once when woken.
      wake_.wait_for(lock, std::chrono::milliseconds(retry_ms), [this] { return stop_ || woken_; });
      retry_ms = std::min(options_.retry_max_ms, retry_ms * 2);
    } else {
      retry_ms = options_.retry_min_ms;
      if (!more) wake_.wait_for(lock, poll, [this] { return stop_ || woken_; });
    }
  }
  lock.unlock();
  if (marks_behind) write_marks_now();
  statements.reset();
}

}  // namespace bunsu
