// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_reader.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

#include "bank/catalogue.h"
#include "base/qt_text.h"
#include "rules/drill_review.h"
#include "server/server_schema.h"

namespace bunsu {

namespace {

// Reads a class's record from the school's server; an empty optional or false means failure, with
// the text in error when one is given. read_class gathers the children, their figures, the
// mistakes and their examples into one ClassView. read_child and the CSV writers instead set up
// ChildViews, which narrows the tables for as long as it lives, and then call the record's own
// functions. A view's definition takes no bound values, so names are written into it through
// quoted, which doubles each single quote: a'b becomes 'a''b'.
QString quoted(const QString& text) {
  QString q = text;
  q.replace(QLatin1String("'"), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

double first_try_share(const TypeFigures& cell) {
  return cell.first_tries > 0 ? static_cast<double>(cell.first_right) / cell.first_tries : -1;
}

// The results are codes, not a scale: 3 does not mean harder than 2. A share on a bound goes to
// the better side, so where enough_tries accepts 10, 6 right of 10 gives 1 and 8 of 10 gives 0.
int hardness(const TypeFigures& cell) {
  if (cell.first_tries == 0) return -1;
  // A colour for two or three answers would call a child fine or weak on
  // what says nothing yet: such a cell has a colour of its own.
  if (!enough_tries(cell.first_tries)) return too_few_to_say;
  const double share = first_try_share(cell);
  if (share < 0.6) return 2;
  if (share < 0.8) return 1;
  return 0;
}

std::optional<QStringList> read_classes(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT name FROM school_class ORDER BY 1"))) {
    if (error) *error = q.lastError().text();
    return std::nullopt;
  }
  QStringList out;
  while (q.next()) out << q.value(0).toString();
  return out;
}

std::optional<ClassView> read_class(QSqlDatabase db, const QString& class_name, QDate today, QString* error) {
  QSqlQuery q(db);
  // With the PostgreSQL driver a forward-only result can be lost once another statement runs on
  // the connection, so each loop reads q to its end before the next statement starts.
  q.setForwardOnly(true);
  const auto fail = [&]() -> std::optional<ClassView> {
    if (error) *error = q.lastError().text();
    return std::nullopt;
  };
  ClassView view;
  view.class_name = class_name;
  std::map<QString, int> row_of;
  q.prepare(QStringLiteral("SELECT login FROM class_child WHERE class_name = ? ORDER BY 1"));
  q.addBindValue(class_name);
  if (!q.exec()) return fail();
  while (q.next()) view.children << q.value(0).toString();
  for (int i = 0; i < view.children.size(); ++i) row_of[view.children[i]] = i;
  // Each child's row starts as a copy of this, with every type in its place, so a type without a
  // row in class_cell still has a cell.
  std::vector<TypeFigures> every_type(static_cast<std::size_t>(exercise_count));
  for (int t = 0; t < exercise_count; ++t) every_type[static_cast<std::size_t>(t)].syurui = t;
  view.cells.assign(static_cast<std::size_t>(view.children.size()), every_type);
  // Gives null for a login outside the class list or a type out of range, and such rows are
  // skipped. The pointer stays good because cells is not resized after this.
  const auto cell = [&](const QString& login, int syurui) -> TypeFigures* {
    const auto it = row_of.find(login);
    if (it == row_of.end() || syurui < 0 || syurui >= exercise_count) return nullptr;
    return &view.cells[static_cast<std::size_t>(it->second)][static_cast<std::size_t>(syurui)];
  };

  // The figures the server keeps as the rows arrive, the latest answer among them.
  q.prepare(QStringLiteral("SELECT login, syurui, drills, best, last, first_tries, first_right, last_judged FROM class_cell"
                           " WHERE login IN (SELECT login FROM class_child WHERE class_name = ?)"));
  q.addBindValue(class_name);
  if (!q.exec()) return fail();
  QString latest;
  while (q.next()) {
    if (TypeFigures* c = cell(q.value(0).toString(), q.value(1).toInt())) {
      view.answers += q.value(5).toLongLong();
      c->drills = q.value(2).toInt();
      // NULL would read as 0 and pass for a real score, so it becomes -1.
      c->best = q.value(3).isNull() ? -1 : q.value(3).toInt();
      c->last = q.value(4).isNull() ? -1 : q.value(4).toInt();
      c->first_tries = q.value(5).toInt();
      c->first_right = q.value(6).toInt();
      // Compared as text, which gives the order in time only while the stamps share one ISO form
      // and zone.
      latest = std::max(latest, q.value(7).toString());
    }
  }
  if (!latest.isEmpty()) view.latest = QDateTime::fromString(latest, Qt::ISODateWithMs);

  const QString since = mistakes_since(today);
  // By the day (UTC) each was judged on.
  q.prepare(QStringLiteral("SELECT mistake, SUM(count), COUNT(DISTINCT login) FROM class_mistake"
                           " WHERE day >= ? AND login IN (SELECT login FROM class_child WHERE class_name = ?)"
                           " GROUP BY mistake ORDER BY 2 DESC, 1"));
  // The day column is compared with the first ten characters, the date; judged_at below with the
  // whole stamp.
  q.addBindValue(since.left(10));
  q.addBindValue(class_name);
  if (!q.exec()) return fail();
  while (q.next()) {
    const auto m = mistake_from_key(q.value(0).toString().toStdString());
    if (!m) continue;
    ClassMistake f;
    f.mistake = *m;
    f.count = q.value(1).toInt();
    f.children = q.value(2).toInt();
    view.mistakes.push_back(f);
  }
  QSqlQuery example(db);
  // The class's latest answer with the mistake, from the latest of each child.
  example.prepare(QStringLiteral("SELECT e.login, a.syurui, a.problem, a.written_whole, a.written_den, a.written_num,"
                                 " a.correct_whole, a.correct_den, a.correct_num FROM answer a"
                                 " JOIN (SELECT login, answer_uuid FROM class_example WHERE mistake = ? AND judged_at >= ?"
                                 "  AND login IN (SELECT login FROM class_child WHERE class_name = ?)"
                                 "  ORDER BY judged_at DESC, answer_uuid DESC LIMIT 1) e ON a.uuid = e.answer_uuid"));
  // The query is prepared once and run for each mistake, with the values bound in the order of its
  // question marks. When no example is found, the mistake keeps its counts and its example fields
  // stay as they were.
  for (ClassMistake& f : view.mistakes) {
    example.addBindValue(QString::fromUtf8(pattern_of(f.mistake).key.data(),
                                           static_cast<qsizetype>(pattern_of(f.mistake).key.size())));
    example.addBindValue(since);
    example.addBindValue(class_name);
    if (example.exec() && example.next()) {
      f.login = example.value(0).toString();
      f.syurui = example.value(1).toInt();
      f.problem = example.value(2).toString();
      f.written = written_text(example.value(3).toString(), example.value(4).toString(), example.value(5).toString());
      f.correct = to_qstring(answer_words({example.value(6).toInt(), example.value(7).toInt(), example.value(8).toInt()}));
    }
  }
  return view;
}

// Views of the same names in the session's own schema come first on the
// search path, so the record's own queries read the chosen children's rows
// only: one child's, or a class's.
class ChildViews {
 public:
  // The public prefix makes the views read the real tables and not each other. whose goes into the
  // text as SQL, so it has to come from of_child or of_class. If either statement fails, ok()
  // stays false.
  ChildViews(QSqlDatabase db, const QString& whose, QString* error) : q_(db) {
    for (const QString& sql :
         {QStringLiteral("CREATE OR REPLACE TEMP VIEW drill AS SELECT * FROM public.drill WHERE %1").arg(whose),
          QStringLiteral("CREATE OR REPLACE TEMP VIEW answer AS SELECT a.* FROM public.answer a"
                         " WHERE a.drill_uuid IN (SELECT uuid FROM public.drill WHERE %1)")
              .arg(whose)}) {
      if (!q_.exec(sql)) {
        if (error) *error = q_.lastError().text();
        return;
      }
    }
    ok_ = true;
  }
  // Runs after a failed start too, which IF EXISTS allows; pg_temp keeps the drops to the
  // session's own views.
  ~ChildViews() {
    q_.exec(QStringLiteral("DROP VIEW IF EXISTS pg_temp.answer"));
    q_.exec(QStringLiteral("DROP VIEW IF EXISTS pg_temp.drill"));
  }
  bool ok() const { return ok_; }

  static QString of_child(const QString& login) { return QStringLiteral("login = %1").arg(quoted(login)); }
  static QString of_class(const QString& class_name) {
    return QStringLiteral("login IN (SELECT login FROM public.class_child WHERE class_name = %1)").arg(quoted(class_name));
  }

 private:
  QSqlQuery q_;
  bool ok_ = false;
};

// The views need a named object: they are dropped at the end of the function, after read_record
// has built its result. Without them its queries could reach other children's rows, so a failure
// stops here.
std::optional<RecordView> read_child(QSqlDatabase db, const QString& login, QDate today, QString* error) {
  const ChildViews views(db, ChildViews::of_child(login), error);
  if (!views.ok()) return std::nullopt;
  return read_record(db, today, error);
}

bool write_child_csv(QSqlDatabase db, const QString& login, const QString& csv_path, QString* error) {
  const ChildViews views(db, ChildViews::of_child(login), error);
  // The && keeps the CSV from being started when the views could not be made.
  return views.ok() && write_record_csv(db, csv_path, error, true);
}

bool write_class_csv(QSqlDatabase db, const QString& class_name, const QString& csv_path, QString* error) {
  const ChildViews views(db, ChildViews::of_class(class_name), error);
  return views.ok() && write_record_csv(db, csv_path, error, true);
}

}  // namespace bunsu
