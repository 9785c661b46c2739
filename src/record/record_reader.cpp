// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_reader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <map>

#include "bank/catalogue.h"
#include "base/qt_text.h"
#include "layout/kiroku_layout.h"
#include "record/named_connection.h"
#include "rules/drill_review.h"

namespace bunsu {

namespace {

constexpr double well_done = 0.8;

// A read-only connection for as long as it lives. `file_alone` reads the
// file itself and nothing beside it: no journal, no shared memory, no lock.
// That is for when the shared-memory file cannot be made (a full disk); it
// shows the record as it was when the journal was last folded in, at the
// end of the last drill.
class Reading {
 public:
  explicit Reading(const QString& path, bool file_alone = false)
      : connection_(QStringLiteral("QSQLITE"), QStringLiteral("bunsu-record-reader-")) {
    if (!QFileInfo::exists(path)) {
      error_ = no_record_yet();
    } else if (!connection_.open(file_alone ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                                                  QStringLiteral("?mode=ro&immutable=1")
                                            : path,
                                 file_alone ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")
                                            : QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"))) {
      error_ = connection_.db().lastError().text();
    }
  }
  QSqlDatabase db() const { return connection_.db(); }
  const QString& error() const { return error_; }

 private:
  NamedConnection connection_;
  QString error_;
};

}  // namespace

QString no_record_yet() { return QStringLiteral("まだきろくがありません。"); }

namespace {

// `read` on the record at `path`; when it cannot be read as usual (a full
// disk leaves no room for the shared-memory file), on the file alone.
template <typename Read>
auto read_the_record(const QString& path, QString* error, Read read) -> decltype(read(QSqlDatabase(), error)) {
  using Result = decltype(read(QSqlDatabase(), error));
  QString first;
  {
    Reading r(path);
    if (!r.error().isEmpty() && !QFileInfo::exists(path)) {
      if (error) *error = r.error();
      return Result{};
    }
    if (r.error().isEmpty()) {
      if (Result out = read(r.db(), &first)) return out;
    } else {
      first = r.error();
    }
  }
  Reading alone(path, true);
  if (alone.error().isEmpty())
    if (Result out = read(alone.db(), error)) return out;
  if (error) *error = first;
  return Result{};
}

// Statements on a connection of someone else's, keeping the last error.
class Statements {
 public:
  bool run(QSqlQuery& q, const QString& sql) {
    if (q.exec(sql)) return true;
    error_ = q.lastError().text();
    return false;
  }
  // A statement prepared and bound.
  bool run(QSqlQuery& q) {
    if (q.exec()) return true;
    error_ = q.lastError().text();
    return false;
  }
  const QString& error() const { return error_; }

 private:
  QString error_;
};

QString statement(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString csv_field(const QString& s) {
  if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
      !s.contains(QLatin1Char('\r')))
    return s;
  QString quoted = s;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A teacher's words for what the record keeps as keys.
QString verdict_words(const QString& key) {
  static const std::map<QString, QString> words{
      {QStringLiteral("right"), QStringLiteral("正かい")},
      {QStringLiteral("not_reduced"), QStringLiteral("まちがい（約分していない）")},
      {QStringLiteral("improper"), QStringLiteral("まちがい（仮分数のまま）")},
      {QStringLiteral("whole_number"), QStringLiteral("まちがい（整数になおせる）")},
      {QStringLiteral("wrong"), QStringLiteral("まちがい")}};
  const auto it = words.find(key);
  return it == words.end() ? key : it->second;
}

QString ending_words(const QVariant& key) {
  if (key.isNull()) return QStringLiteral("とちゅうで切れた");
  static const std::map<QString, QString> words{
      {QStringLiteral("finished"), QStringLiteral("さいごまでした")},
      {QStringLiteral("back_to_menu"), QStringLiteral("メニューにもどった")},
      {QStringLiteral("ended"), QStringLiteral("プログラムを終えた")},
      {QStringLiteral("closed"), QStringLiteral("画面をとじた")}};
  const auto it = words.find(key.toString());
  return it == words.end() ? key.toString() : it->second;
}

QString help_words(const QString& keys) {
  static const std::map<QString, QString> words{
      {QStringLiteral("first_hint"), QStringLiteral("ヒント1")},
      {QStringLiteral("further_hint"), QStringLiteral("ヒント2")},
      {QStringLiteral("divisors"), QStringLiteral("公約数をみつける")},
      {QStringLiteral("multiples"), QStringLiteral("公倍数をみつける")}};
  QStringList out;
  for (const QString& k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const auto it = words.find(k);
    out << (it == words.end() ? k : it->second);
  }
  return out.join(QStringLiteral("・"));
}

QString local_time_text(const QString& utc) {
  const QDateTime t = QDateTime::fromString(utc, Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : utc;
}

}  // namespace

QString written_text(const QString& whole, const QString& den, const QString& num) {
  return QString::fromStdString(written_answer_text(whole.toStdString(), den.toStdString(), num.toStdString()));
}

QString mistakes_since(QDate today) {
  return QDateTime(today.addDays(-7 * mistake_weeks), QTime(0, 0)).toUTC().toString(Qt::ISODateWithMs);
}

bool enough_tries(int first_tries) { return first_tries >= enough_first_tries; }

int choose_practice(const std::vector<RecentType>& recent) {
  int worst = -1;
  double worst_share = well_done;
  for (const RecentType& r : recent) {
    if (!enough_tries(r.first_tries)) continue;
    const double share = static_cast<double>(r.first_right) / r.first_tries;
    if (share < worst_share) {
      worst_share = share;
      worst = r.syurui;
    }
  }
  if (worst >= 0) return worst;
  // All tried types go well: the next one after the last done well.
  int highest_good = -1;
  for (const RecentType& r : recent)
    if (enough_tries(r.first_tries)) highest_good = std::max(highest_good, r.syurui);
  if (highest_good < 0) return -1;
  for (int t = highest_good + 1; t < exercise_count; ++t) {
    const bool tried = std::any_of(recent.begin(), recent.end(),
                                   [t](const RecentType& r) { return r.syurui == t && enough_tries(r.first_tries); });
    if (!tried) return t;
  }
  return -1;
}

namespace {

// Each type's figures and each day's means, counted from every finished
// drill and every answer: for a record kept elsewhere that has no figures
// of its own (a school's server, through views of one child's rows).
bool count_figures(QSqlDatabase db, RecordView& view, Statements& r) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // One pass over the finished drills, oldest first, gives each type's
  // count, best and last score and each day's means.
  std::map<int, TypeFigures> types;
  std::map<std::pair<QDate, int>, std::pair<long long, int>> by_day;  // (day, type or -1) -> sum, count
  if (!r.run(q, QStringLiteral("SELECT day, syurui, score FROM drill WHERE ending = 'finished' ORDER BY started_at")))
    return false;
  QString last_day_text;
  QDate day;
  while (q.next()) {
    const QString day_text = q.value(0).toString();
    if (day_text != last_day_text) {
      day = QDate::fromString(day_text, Qt::ISODate);
      last_day_text = day_text;
    }
    const int syurui = q.value(1).toInt();
    const int score = q.value(2).toInt();
    TypeFigures& t = types[syurui];
    ++t.drills;
    t.best = std::max(t.best, score);
    t.last = score;
    if (!day.isValid()) continue;
    for (const int key : {syurui, -1}) {
      auto& d = by_day[{day, key}];
      d.first += score;
      ++d.second;
    }
  }
  for (const auto& [key, d] : by_day)
    view.days.push_back({key.first, key.second, static_cast<double>(d.first) / d.second, d.second});

  if (!r.run(q, QStringLiteral("SELECT syurui, COUNT(*), SUM(CASE WHEN verdict = 'right' THEN 1 ELSE 0 END) FROM answer "
                               "WHERE redo = 0 GROUP BY syurui")))
    return false;
  while (q.next()) {
    TypeFigures& t = types[q.value(0).toInt()];
    t.first_tries = q.value(1).toInt();
    t.first_right = q.value(2).toInt();
    view.answers += t.first_tries;
  }
  for (auto& [syurui, t] : types) {
    if (syurui < 0 || syurui >= exercise_count) continue;
    t.syurui = syurui;
    view.types.push_back(t);
  }
  return true;
}

// One type's days, or (-1) all types' days, from the figures a child's own
// file keeps.
bool read_kept_days(QSqlDatabase db, int syurui, std::vector<DayScore>& days, Statements& r) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(statement(record_sql::sqlite::read_day_figures));
  q.addBindValue(syurui);
  if (!r.run(q)) return false;
  QString day_text;
  QDate day;
  while (q.next()) {
    if (q.value(0).toString() != day_text) {
      day_text = q.value(0).toString();
      day = QDate::fromString(day_text, Qt::ISODate);
    }
    const int n = q.value(1).toInt();
    if (n > 0 && day.isValid()) days.push_back({day, syurui, static_cast<double>(q.value(2).toLongLong()) / n, n});
  }
  return true;
}

// The same from the figures a child's own file keeps as its rows come: as
// long to read after years as after a week. The days of all types only; a
// type's own are read when they are asked for. False for a file whose
// figures are not yet kept that way (the writer is still bringing it up to
// date).
bool read_kept_figures(QSqlDatabase db, RecordView& view, Statements& r) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!r.run(q, statement(record_sql::sqlite::read_version)) || !q.next() ||
      q.value(0).toInt() < record_sql::sqlite::days_kept_version)
    return false;
  if (!r.run(q, statement(record_sql::sqlite::read_type_figures))) return false;
  while (q.next()) {
    TypeFigures t;
    t.syurui = q.value(0).toInt();
    t.drills = q.value(1).toInt();
    t.best = q.value(2).isNull() ? -1 : q.value(2).toInt();
    t.last = q.value(3).isNull() ? -1 : q.value(3).toInt();
    t.first_tries = q.value(4).toInt();
    t.first_right = q.value(5).toInt();
    view.answers += t.first_tries;
    if (t.syurui >= 0 && t.syurui < exercise_count) view.types.push_back(t);
  }
  view.each_type_days = false;
  return read_kept_days(db, -1, view.days, r);
}

// The last weeks: the mistakes, most frequent first, each with its latest
// example, and what to practise next from each type's recent first tries.
bool read_recent(QSqlDatabase db, QDate today, RecordView& view, Statements& r) {
  const QString since = mistakes_since(today);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(statement(record_sql::sqlite::read_mistakes));
  q.addBindValue(since);
  if (!r.run(q)) return false;
  std::vector<std::pair<QString, int>> ranked;
  while (q.next()) ranked.emplace_back(q.value(0).toString(), q.value(1).toInt());

  QSqlQuery example(db);
  example.setForwardOnly(true);
  example.prepare(statement(record_sql::read_mistake_example));
  for (const auto& [key, count] : ranked) {
    const auto m = mistake_from_key(key.toStdString());
    if (!m) continue;
    MistakeFigure f{*m, count, 0, {}, {}, {}};
    example.addBindValue(key);
    example.addBindValue(since);
    if (example.exec() && example.next()) {
      f.syurui = example.value(0).toInt();
      f.problem = example.value(1).toString();
      f.written = written_text(example.value(2).toString(), example.value(3).toString(), example.value(4).toString());
      const int cw = example.value(5).toInt(), cd = example.value(6).toInt(), cn = example.value(7).toInt();
      f.correct = to_qstring(answer_words({cw, cd, cn}));
    }
    view.mistakes.push_back(f);
  }

  q.prepare(statement(record_sql::read_recent_types));
  q.addBindValue(since);
  if (!r.run(q)) return false;
  std::vector<RecentType> recent;
  while (q.next()) recent.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
  view.practise_next = choose_practice(recent);
  return true;
}

}  // namespace

std::optional<RecordView> read_record(const QString& path, QDate today, QString* error) {
  return read_the_record(path, error, [&](QSqlDatabase db, QString* e) { return read_kept_record(db, today, e); });
}

std::optional<RecordView> read_kept_record(QSqlDatabase db, QDate today, QString* error) {
  Statements r;
  RecordView view;
  // One snapshot: the figures and the last weeks agree even while a drill
  // is written.
  const bool snapshot = db.transaction();
  bool kept = read_kept_figures(db, view, r);
  if (!kept) {
    // A file not yet brought up to date (the writer is still at it, on a
    // long history) has no figures of its own yet: counted from its rows.
    view = RecordView{};
    kept = count_figures(db, view, r);
  }
  const bool ok = kept && read_recent(db, today, view, r);
  if (snapshot) db.commit();
  if (ok) return view;
  if (error) *error = r.error();
  return std::nullopt;
}

std::optional<std::vector<DayScore>> read_kept_days(QSqlDatabase db, int syurui, QString* error) {
  Statements r;
  std::vector<DayScore> days;
  if (read_kept_days(db, syurui, days, r)) return days;
  if (error) *error = r.error();
  return std::nullopt;
}

std::optional<RecordView> read_record(QSqlDatabase db, QDate today, QString* error) {
  Statements r;
  RecordView view;
  if (count_figures(db, view, r) && read_recent(db, today, view, r)) return view;
  if (error) *error = r.error();
  return std::nullopt;
}

bool write_record_csv(const QString& record_path, const QString& csv_path, QString* error) {
  return read_the_record(record_path, error,
                         [&](QSqlDatabase db, QString* e) { return write_record_csv(db, csv_path, e, false); });
}

namespace {

// The header of the CSV, in words a teacher reads.
QStringList csv_header(bool with_child) {
  // The right answer in the same three columns as the written one, so that
  // a formula can compare them, and no cell holds a bare fraction such as
  // 7/12, which a spreadsheet takes for a date.
  QStringList header{
      QStringLiteral("ドリルを始めた日時"), QStringLiteral("種類の番号"), QStringLiteral("種類の名前"),
      QStringLiteral("ドリルの終わり方"), QStringLiteral("ドリルの点"), QStringLiteral("答えた日時"),
      QStringLiteral("何問め"), QStringLiteral("やりなおし"), QStringLiteral("問題"),
      QStringLiteral("正しい整数"), QStringLiteral("正しい分母"), QStringLiteral("正しい分子"),
      QStringLiteral("書いた整数"), QStringLiteral("書いた分母"), QStringLiteral("書いた分子"),
      QStringLiteral("判定"), QStringLiteral("まちがいのかたち"), QStringLiteral("使ったヒントと道具"),
      QStringLiteral("かかった秒"), QStringLiteral("問題ファイルの行"), QStringLiteral("ドリルのID"),
      QStringLiteral("答えのID")};
  if (with_child) header = QStringList{QStringLiteral("ログイン名"), QStringLiteral("コンピューター")} + header;
  return header;
}

// One answer with its drill as a CSV line, from a row of the statement that
// write_record_csv runs (its columns in that order).
QByteArray csv_line(const QSqlQuery& q, bool with_child) {
  const int syurui = q.value(1).toInt();
  const auto e = exercise(syurui);
  const int cw = q.value(8).toInt(), cd = q.value(9).toInt(), cn = q.value(10).toInt();
  const auto m = mistake_from_key(q.value(15).toString().toStdString());
  const QStringList row{
      local_time_text(q.value(0).toString()),
      QString::number(syurui + 1),
      e ? QString::fromUtf8(e->menu_text.data(), static_cast<qsizetype>(e->menu_text.size())) : QString(),
      ending_words(q.value(2)),
      q.value(3).isNull() ? QString() : q.value(3).toString(),
      local_time_text(q.value(4).toString()),
      q.value(5).toString(),
      q.value(6).toInt() ? QStringLiteral("はい") : QStringLiteral("いいえ"),
      q.value(7).toString(),
      // As a child writes it: no whole part before a proper fraction, no
      // fraction after a whole number.
      cw != 0 || cd == 0 ? QString::number(cw) : QString(),
      cd ? QString::number(cd) : QString(),
      cd ? QString::number(cn) : QString(),
      q.value(11).toString(),
      q.value(12).toString(),
      q.value(13).toString(),
      verdict_words(q.value(14).toString()),
      m ? QString::fromUtf8(pattern_of(*m).parent_name.data(),
                            static_cast<qsizetype>(pattern_of(*m).parent_name.size()))
        : q.value(15).toString(),
      help_words(q.value(16).toString()),
      QString::number(static_cast<double>(q.value(17).toLongLong()) / 1000.0, 'f', 1),
      q.value(18).toString(),
      q.value(19).toString(),
      q.value(20).toString()};
  QStringList fields;
  if (with_child) fields << csv_field(q.value(21).toString()) << csv_field(q.value(22).toString());
  for (const QString& f : row) fields << csv_field(f);
  return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

}  // namespace

bool write_record_csv(QSqlDatabase db, const QString& csv_path, QString* error, bool with_child) {
  Statements r;
  QSaveFile out(csv_path);
  const bool replacing = QFileInfo::exists(csv_path);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  // A child's answers are the user's alone; a file replaced keeps the mode
  // its owner gave it.
  if (!replacing) out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!r.run(q, QStringLiteral(
                    "SELECT d.started_at, d.syurui, d.ending, d.score, a.judged_at, a.position, a.redo, a.problem,"
                    " a.correct_whole, a.correct_den, a.correct_num, a.written_whole, a.written_den, a.written_num,"
                    " a.verdict, a.mistake, a.help, a.think_ms, a.problem_line, d.uuid, a.uuid, d.login, d.machine "
                    "FROM answer a JOIN drill d ON d.uuid = a.drill_uuid ORDER BY a.judged_at, a.uuid"))) {
    if (error) *error = r.error();
    out.cancelWriting();
    return false;
  }
  QByteArray chunk("\xEF\xBB\xBF");
  chunk += csv_header(with_child).join(QLatin1Char(',')).toUtf8() + "\r\n";
  while (q.next()) {
    chunk += csv_line(q, with_child);
    if (chunk.size() > (1 << 16)) {
      out.write(chunk);
      chunk.clear();
    }
  }
  out.write(chunk);
  if (!out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

}  // namespace bunsu
