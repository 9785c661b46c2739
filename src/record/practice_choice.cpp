// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/practice_choice.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <map>

#include "record/named_connection.h"
#include "record/record_reader.h"

namespace bunsu {

// Picks the mistake to practise with two queries and a tally. The first finds when the latest
// finished practice without its own mistake began, for each mistake key; the second goes through
// recent answers in time order and counts the mistakes that can be practised and were not made
// before that. The highest count wins. The overload that takes a path runs this on a read-only
// connection of its own.
std::optional<PracticeTarget> practice_target(QSqlDatabase db, QDate today) {
  const QString since = mistakes_since(today);
  // A practice drill finished without its mistake shows the child has it in
  // hand: what came before it no longer counts.
  std::map<QString, QString> cleared;  // key -> when its clean practice began
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT d.practice, MAX(d.started_at) FROM drill d WHERE COALESCE(d.practice, '') <> ''"
                             " AND d.ending = 'finished' AND NOT EXISTS (SELECT 1 FROM answer a"
                             " WHERE a.drill_uuid = d.uuid AND a.mistake = d.practice) GROUP BY d.practice")))
    return std::nullopt;
  while (q.next()) cleared[q.value(0).toString()] = q.value(1).toString();

  q.prepare(QStringLiteral("SELECT mistake, syurui, judged_at FROM answer WHERE judged_at >= ? ORDER BY judged_at"));
  q.addBindValue(since);
  if (!q.exec()) return std::nullopt;
  struct Tally {
    int count = 0;
    QString last;
    std::map<int, int> by_type;
  };
  std::map<QString, Tally> tallies;
  while (q.next()) {
    const QString key = q.value(0).toString();
    const auto m = mistake_from_key(key.toStdString());
    if (!m || !can_be_practised(*m)) continue;
    const QString at = q.value(2).toString();
    if (const auto c = cleared.find(key); c != cleared.end() && at < c->second) continue;
    Tally& t = tallies[key];
    ++t.count;
    // Rows come in order of judged_at, so the last one assigned is the latest.
    t.last = at;
    ++t.by_type[q.value(1).toInt()];
  }
  std::optional<PracticeTarget> best;
  QString best_last;
  for (const auto& [key, t] : tallies) {
    // More times made wins; at equal counts the mistake made most recently does, so 4 made
    // yesterday beat 4 made last week.
    if (best && (t.count < best->count || (t.count == best->count && t.last <= best_last))) continue;
    int syurui = 0, most = -1;
    // Types come in ascending order and only a larger count replaces the choice, so 3 times in
    // type 2 and 3 in type 5 gives type 2.
    for (const auto& [type, n] : t.by_type)
      if (n > most) {
        most = n;
        syurui = type;
      }
    best = PracticeTarget{*mistake_from_key(key.toStdString()), syurui, t.count};
    best_last = t.last;
  }
  return best;
}

std::optional<PracticeTarget> practice_target(const QString& record_path, QDate today) {
  if (!QFileInfo::exists(record_path)) return std::nullopt;
  NamedConnection connection(QStringLiteral("QSQLITE"), QStringLiteral("bunsu-practice-"));
  if (!connection.open(record_path, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"))) return std::nullopt;
  return practice_target(connection.db(), today);
}

}  // namespace bunsu
