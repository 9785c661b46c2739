// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_reader.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

#include "bank/catalogue.h"
#include "server/server_schema.h"

namespace bunsu {

namespace {

QString quoted(const QString& text) {
  QString q = text;
  q.replace(QLatin1String("'"), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString correct_text(int cw, int cd, int cn) {
  return written_text(cw != 0 || cd == 0 ? QString::number(cw) : QString(), cd ? QString::number(cd) : QString(),
                      cd ? QString::number(cn) : QString());
}

}  // namespace

double first_try_share(const ClassCell& cell) {
  return cell.first_tries > 0 ? static_cast<double>(cell.first_right) / cell.first_tries : -1;
}

int hardness(const ClassCell& cell) {
  if (cell.first_tries == 0) return -1;
  // A colour for two or three answers would call a child fine or weak on
  // what says nothing yet: such a cell has a colour of its own.
  if (!enough_tries(cell.first_tries)) return too_few_to_say;
  const double share = first_try_share(cell);
  if (share < 0.6) return 2;
  if (share < 0.8) return 1;
  return 0;
}

std::optional<ClassView> read_class(QSqlDatabase db, QDate today, QString* error) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  const auto fail = [&]() -> std::optional<ClassView> {
    if (error) *error = q.lastError().text();
    return std::nullopt;
  };
  ClassView view;
  // The class: the members of the children's group, and whoever sent drills.
  std::map<QString, int> row_of;
  if (!q.exec(QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid"
                             " JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = '%1'"
                             " UNION SELECT login FROM class_cell ORDER BY 1")
                  .arg(QLatin1String(child_group))))
    return fail();
  while (q.next()) view.children << q.value(0).toString();
  for (int i = 0; i < view.children.size(); ++i) row_of[view.children[i]] = i;
  view.cells.assign(static_cast<std::size_t>(view.children.size()),
                    std::vector<ClassCell>(static_cast<std::size_t>(exercise_count)));
  const auto cell = [&](const QString& login, int syurui) -> ClassCell* {
    const auto it = row_of.find(login);
    if (it == row_of.end() || syurui < 0 || syurui >= exercise_count) return nullptr;
    return &view.cells[static_cast<std::size_t>(it->second)][static_cast<std::size_t>(syurui)];
  };

  // The figures the server keeps as the rows arrive.
  if (!q.exec(QStringLiteral("SELECT login, syurui, drills, best, last, first_tries, first_right FROM class_cell")))
    return fail();
  while (q.next()) {
    if (ClassCell* c = cell(q.value(0).toString(), q.value(1).toInt())) {
      view.answers += q.value(5).toLongLong();
      c->drills = q.value(2).toInt();
      c->best = q.value(3).isNull() ? -1 : q.value(3).toInt();
      c->last = q.value(4).isNull() ? -1 : q.value(4).toInt();
      c->first_tries = q.value(5).toInt();
      c->first_right = q.value(6).toInt();
    }
  }
  // The server takes no time later than a day ahead; a row written before
  // it checked them cannot hide the latest answer behind a later text.
  q.prepare(QStringLiteral("SELECT MAX(judged_at) FROM answer WHERE judged_at <= ?"));
  q.addBindValue(QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs));
  if (!q.exec()) return fail();
  if (q.next() && !q.value(0).isNull())
    view.latest = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);

  const QString since = mistakes_since(today);
  // By the day (UTC) each was judged on.
  q.prepare(QStringLiteral("SELECT mistake, SUM(count), COUNT(DISTINCT login) FROM class_mistake"
                           " WHERE day >= ? GROUP BY mistake ORDER BY 2 DESC, 1"));
  q.addBindValue(since.left(10));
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
  example.prepare(QStringLiteral("SELECT d.login, a.syurui, a.problem, a.written_whole, a.written_den, a.written_num,"
                                 " a.correct_whole, a.correct_den, a.correct_num FROM answer a"
                                 " JOIN drill d ON d.uuid = a.drill_uuid WHERE a.mistake = ? AND a.judged_at >= ?"
                                 " ORDER BY a.judged_at DESC LIMIT 1"));
  for (ClassMistake& f : view.mistakes) {
    example.addBindValue(QString::fromUtf8(pattern_of(f.mistake).key.data(),
                                           static_cast<qsizetype>(pattern_of(f.mistake).key.size())));
    example.addBindValue(since);
    if (example.exec() && example.next()) {
      f.login = example.value(0).toString();
      f.syurui = example.value(1).toInt();
      f.problem = example.value(2).toString();
      f.written = written_text(example.value(3).toString(), example.value(4).toString(), example.value(5).toString());
      f.correct = correct_text(example.value(6).toInt(), example.value(7).toInt(), example.value(8).toInt());
    }
  }
  return view;
}

// Views of the same names in the session's own schema come first on the
// search path, so the record's own queries read this child's rows only.
class ChildViews {
 public:
  ChildViews(QSqlDatabase db, const QString& login, QString* error) : q_(db) {
    const QString who = quoted(login);
    for (const QString& sql :
         {QStringLiteral("CREATE OR REPLACE TEMP VIEW drill AS SELECT * FROM public.drill WHERE login = %1").arg(who),
          QStringLiteral("CREATE OR REPLACE TEMP VIEW answer AS SELECT a.* FROM public.answer a"
                         " WHERE a.drill_uuid IN (SELECT uuid FROM public.drill WHERE login = %1)")
              .arg(who)}) {
      if (!q_.exec(sql)) {
        if (error) *error = q_.lastError().text();
        return;
      }
    }
    ok_ = true;
  }
  ~ChildViews() {
    q_.exec(QStringLiteral("DROP VIEW IF EXISTS pg_temp.answer"));
    q_.exec(QStringLiteral("DROP VIEW IF EXISTS pg_temp.drill"));
  }
  bool ok() const { return ok_; }

 private:
  QSqlQuery q_;
  bool ok_ = false;
};

std::optional<RecordView> read_child(QSqlDatabase db, const QString& login, QDate today, QString* error) {
  const ChildViews views(db, login, error);
  if (!views.ok()) return std::nullopt;
  return read_record(db, today, error);
}

bool write_child_csv(QSqlDatabase db, const QString& login, const QString& csv_path, QString* error) {
  const ChildViews views(db, login, error);
  return views.ok() && write_record_csv(db, csv_path, error, true);
}

bool write_class_csv(QSqlDatabase db, const QString& csv_path, QString* error) {
  return write_record_csv(db, csv_path, error, true);
}

}  // namespace bunsu
