// SPDX-License-Identifier: GPL-3.0-or-later
// One record file on one thread: opening it (made with mode 0600 when new,
// checked, a broken one moved aside under a dated name, brought up to the
// current schema) and writing rows, each in a transaction of its own. What
// goes wrong is named, so the writer can wait and try again and the record
// window can say why.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

#include "record/record_rows.h"

namespace bunsu {

enum class FileProblem {
  none,
  cannot_write,  // the folder or the file cannot be written
  disk_full,
  locked,        // another program holds the file
  corrupt,       // not a database, or one that fails its check
  newer,         // written by a newer version of the program: left alone
  no_driver,     // Qt's SQLite driver is not installed
  failed,        // anything else the database reports
};

// Whether trying again later may help.
constexpr bool passing(FileProblem p) {
  return p == FileProblem::cannot_write || p == FileProblem::disk_full || p == FileProblem::locked ||
         p == FileProblem::failed;
}

struct FileOutcome {
  FileProblem problem = FileProblem::none;
  QString detail;  // the database's own words
};

class RecordFile {
 public:
  // `connection` names the Qt SQL connection, which belongs to the thread
  // that opens it.
  RecordFile(QString path, QString connection);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens, checks and migrates. A corrupt file is moved aside (moved_to()
  // says where) and a new one begun; a newer one is closed untouched.
  FileOutcome open();
  bool is_open() const { return open_; }
  void close();

  FileOutcome write(const RecordJob& job);
  // At a quiet moment: the journal folded back into the file.
  void checkpoint();

  const QString& path() const { return path_; }
  const QString& moved_to() const { return moved_to_; }

 private:
  FileOutcome open_once();
  FileOutcome move_aside();
  FileOutcome exec(QSqlQuery& q);
  FileOutcome outcome(const QSqlError& error) const;
  FileOutcome write_drill(const DrillRow& row);
  FileOutcome write_in_transaction(const RecordJob& job);

  QString path_;
  QString connection_;
  QString moved_to_;
  bool open_ = false;
  std::optional<QSqlQuery> insert_drill_, insert_answer_, end_drill_;
};

// The name a corrupt file is moved to: beside it, with the date and time.
QString moved_aside_name(const QString& path, const QDateTime& when);

// What a Qt SQL error from SQLite means for the record.
FileProblem problem_of(const QSqlError& error);

}  // namespace bunsu
