// SPDX-License-Identifier: GPL-3.0-or-later
// One record file on one thread: opening it (made with mode 0600 when new,
// checked, brought up to the current schema) and writing rows, each in a
// transaction of its own. Whatever stands in the record's place that is not
// a sound record of ours (a broken file, another program's database, a
// link) is moved aside under a dated name, never written to, and a new
// record begun. What goes wrong is named, so the writer can wait and try
// again and the record window can say why.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "record/record_rows.h"

namespace bunsu {

enum class FileProblem {
  none,
  cannot_write,  // the folder or the file cannot be written
  disk_full,
  locked,        // another program holds the file
  in_the_way,    // a folder or such by the name of one of SQLite's journal files
  corrupt,       // not a database, or one that fails its check
  newer,         // written by a newer version of the program: left alone
  no_driver,     // Qt's SQLite driver is not installed
  failed,        // anything else the database reports
};

// Whether trying again later may help.
constexpr bool passing(FileProblem p) {
  return p == FileProblem::cannot_write || p == FileProblem::disk_full || p == FileProblem::locked ||
         p == FileProblem::in_the_way || p == FileProblem::failed;
}

struct FileOutcome {
  FileProblem problem = FileProblem::none;
  QString detail;  // the database's own words
  bool at_once = false;  // the file was taken away: open again without waiting
};

// What was found in the record's place and done about it.
enum class Found {
  corrupt,       // a broken file: moved aside
  not_a_record,  // another program's file, or one without the record's tables: moved aside
  link,          // a symbolic link: the link moved aside, what it points to untouched
  gone,          // the file deleted or moved away while open: a new one begun
};

struct FileNote {
  Found found;
  QString moved_to;  // empty for `gone`
};

class RecordFile {
 public:
  // `connection` names the Qt SQL connection, which belongs to the thread
  // that opens it.
  RecordFile(QString path, QString connection);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens, checks and migrates, on a file that is there or one made here.
  // What is not a sound record is moved aside (notes() says what and
  // where) and a new one begun; a newer one is closed untouched. The
  // journal a killed run left is folded in and emptied.
  FileOutcome open();
  bool is_open() const { return open_; }
  void close();
  // The journal folded into the file and emptied, then closed: the end.
  void finish();

  // On any failure the connection is closed; the next open checks the file
  // afresh.
  FileOutcome write(const RecordJob& job);
  // After a write, or with `quiet` when no row waits: at a drill's end the
  // journal is folded back into the file, and whenever it has grown past
  // its bound it is emptied too; so is the journal found at the start, at
  // the first quiet moment.
  void fold_journal(bool drill_ended, bool quiet);

  const QString& path() const { return path_; }
  // How often the file has been checked whole: at an open after an end that
  // was not clean, after a write that found it damaged, and once every
  // check_days days.
  int checks_run() const { return checks_; }
  const QString& moved_to() const { return moved_to_; }
  const std::vector<FileNote>& notes() const { return notes_; }

 private:
  FileOutcome open_once();
  FileOutcome clear_the_place();
  FileOutcome look_inside(QSqlDatabase db);
  FileOutcome move_aside(Found why);
  bool set_aside(const QString& from, const QString& tag, QString* to = nullptr);
  bool in_place() const;
  FileOutcome exec(QSqlQuery& q);
  FileOutcome outcome(const QSqlError& error) const;
  FileOutcome write_drill(const DrillRow& row);
  FileOutcome write_in_transaction(const RecordJob& job);
  bool run(const QString& pragma);
  bool needs_check(QSqlDatabase db) const;
  FileOutcome mark(std::string_view sql, const QVariant& value = {});

  QString path_;
  QString connection_;
  QString moved_to_;
  std::vector<FileNote> notes_;
  Found unsound_ = Found::corrupt;  // why look_inside() found the file unsound
  bool open_ = false;
  bool journal_to_empty_ = false;
  bool check_next_ = false;  // a write found the file damaged
  bool checked_ = false;     // checked at this open, to be noted in the file
  int checks_ = 0;
  qint64 next_emptying_ = 0;  // the journal's size at which to try emptying it again
  // The file opened, as the folder names it: another file at the path, or
  // none, means this one was taken away.
  unsigned long long device_ = 0, inode_ = 0;
  std::optional<QSqlQuery> insert_drill_, insert_answer_, end_drill_;
};

// The name a file is moved aside to: beside it, with why (`tag`) and the
// date and time.
QString moved_aside_name(const QString& path, const QDateTime& when, const QString& tag = QStringLiteral("corrupt"));

// A file that always ended cleanly is still checked whole this often.
inline constexpr int check_days = 7;

// Past this the journal is emptied while the program runs.
inline constexpr qint64 journal_bound = 1024 * 1024;

// What a Qt SQL error from SQLite means for the record.
FileProblem problem_of(const QSqlError& error);

}  // namespace bunsu
