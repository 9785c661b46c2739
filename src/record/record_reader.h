// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the record back for its window and for a teacher: the scores over
// the days, each exercise type's figures, the mistakes that come back, and
// the whole record as CSV. Opens its own read-only connection, so it never
// waits for the writer.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "rules/mistake_patterns.h"
#include "rules/record_sql.h"

namespace bunsu {

// One exercise type's figures: a child's own in the record window, and a
// cell of the class window (a child and a type on the school's server).
struct TypeFigures {
  int syurui = 0;
  int drills = 0;       // drills finished
  int best = -1;        // best and last score of a finished drill; -1: none yet
  int last = -1;
  int first_tries = 0;  // answers that were no redo
  int first_right = 0;
};

// The mean score of the drills finished on one day, of one type or (-1) of all.
struct DayScore {
  QDate day;
  int syurui = -1;
  double mean = 0;
  int drills = 0;
};

struct MistakeFigure {
  Mistake mistake = Mistake::other;
  int count = 0;
  // The latest answer with this mistake.
  int syurui = 0;
  QString problem;
  QString written;  // as the child wrote it: 「1 3/5」
  QString correct;
};

struct RecordView {
  std::vector<TypeFigures> types;  // the types practised, in catalogue order
  std::vector<DayScore> days;      // by day; all types (-1) and, where each_type_days, each type
  bool each_type_days = true;      // false: a type's days are read when asked for (read_kept_days)
  std::vector<MistakeFigure> mistakes;  // the last weeks, most frequent first
  int practise_next = -1;          // the type to practise next; -1: none stands out
  long long answers = 0;
};

inline constexpr int mistake_weeks = record_sql::mistake_weeks;

// Where the last weeks begin: the child's midnight mistake_weeks before
// `today`, in UTC like the times in the record.
QString mistakes_since(QDate today);

// A type counts in what to practise next, and in what a class is told, once
// this many first tries of it stand in the last weeks.
inline constexpr int enough_first_tries = 10;
bool enough_tries(int first_tries);

// What a read says when there is no record file yet.
QString no_record_yet();

// Reads the child's own record at `path` as of `today`, on a connection of
// its own. Nothing, with the reason in `error`, when it cannot be read.
std::optional<RecordView> read_record(const QString& path, QDate today, QString* error = nullptr);
// The same on a connection already open to a child's own file, from the
// figures it keeps.
std::optional<RecordView> read_kept_record(QSqlDatabase db, QDate today, QString* error = nullptr);
// One type's days, or (-1) all types', from the figures a child's own file
// keeps, oldest first. Nothing, with the reason, when they cannot be read.
std::optional<std::vector<DayScore>> read_kept_days(QSqlDatabase db, int syurui, QString* error = nullptr);
// The same from a record that keeps no figures (a school's server, read
// through views of one child's rows): counted from its rows.
std::optional<RecordView> read_record(QSqlDatabase db, QDate today, QString* error = nullptr);

// Recent first-try figures of the types practised in the last weeks.
struct RecentType {
  int syurui = 0;
  int first_tries = 0;
  int first_right = 0;
};

// The type a child should practise next: of the types tried often enough in
// the last weeks, the one with the lowest share of first-try right answers,
// while that share is below four in five; else the first type after those
// done well that has not been tried lately. -1 when nothing stands out.
int choose_practice(const std::vector<RecentType>& recent);

// Writes every answer as one CSV row (UTF-8 with a byte-order mark, CR LF),
// with its drill. False, with the reason, when it cannot.
bool write_record_csv(const QString& record_path, const QString& csv_path, QString* error = nullptr);
// The same from a connection already open; `with_child` puts each row's
// login name and machine first (a whole class's record).
bool write_record_csv(QSqlDatabase db, const QString& csv_path, QString* error, bool with_child);

// The answer written in the slots, as a person reads it.
QString written_text(const QString& whole, const QString& den, const QString& num);

}  // namespace bunsu
