// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a class's record from the school's server for its teacher: the
// classes the teacher teaches, each child's figures for each exercise type,
// the mistakes the class makes most with an example each, one child's
// record as the child's own window shows it, and every answer of the class
// as CSV. Only the server is read, and the server's row-level security
// gives a teacher the children of the teacher's own classes only.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "record/record_reader.h"
#include "rules/mistake_patterns.h"

namespace bunsu {

struct ClassMistake {
  Mistake mistake = Mistake::other;
  int count = 0;
  int children = 0;  // how many children made it
  // The latest answer with it.
  QString login;
  int syurui = 0;
  QString problem, written, correct;
};

struct ClassView {
  QString class_name;
  QStringList children;                    // login names of the class's children, sorted
  std::vector<std::vector<TypeFigures>> cells;  // [child][syurui], every type
  std::vector<ClassMistake> mistakes;       // the last weeks, most frequent first
  long long answers = 0;
  QDateTime latest;                         // the latest answer on the server
};

// A cell's share of first-try right answers, 0 to 1; -1 when none were tried.
double first_try_share(const TypeFigures& cell);

// How hard a cell is, for its colour: 0 fine (8 in 10 right at the first try
// or more), 1 worth a look (6 in 10 or more), 2 hard; 3 too few first tries
// to say (a drill cut off after an answer or two); -1 not tried.
inline constexpr int too_few_to_say = 3;
int hardness(const TypeFigures& cell);

// The classes the connection's teacher teaches, sorted (the database's
// owner reads every class).
std::optional<QStringList> read_classes(QSqlDatabase db, QString* error = nullptr);

std::optional<ClassView> read_class(QSqlDatabase db, const QString& class_name, QDate today, QString* error = nullptr);

// One child's record, read through views of the child's rows on a connection
// of its own (the connection is the caller's, its views go with it).
std::optional<RecordView> read_child(QSqlDatabase db, const QString& login, QDate today, QString* error = nullptr);

bool write_class_csv(QSqlDatabase db, const QString& class_name, const QString& csv_path, QString* error = nullptr);
bool write_child_csv(QSqlDatabase db, const QString& login, const QString& csv_path, QString* error = nullptr);

}  // namespace bunsu
