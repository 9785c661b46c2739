// SPDX-License-Identifier: GPL-3.0-or-later
// The learning record as the drill's listener: it turns each event into a
// row (with an id made here, the time, the mistake pattern, the help opened
// and the time taken) and hands it to the writer's thread, so a judgement, a
// sound or a window change never waits for the file.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "record/record_reading.h"
#include "record/record_writer.h"
#include "rules/drill_events.h"

namespace bunsu {

// The record file in the user's data folder, beside a teacher's own problem files.
QString default_record_path();

class RecordStore : public DrillObserver {
 public:
  struct Seams {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QString login;    // empty: the user's login name
    QString machine;  // empty: the machine's name
  };
  explicit RecordStore(RecordWriter::Options options);
  RecordStore(RecordWriter::Options options, Seams seams);

  void drill_started(int syurui) override;
  void practice_started(int syurui, const std::string& mistake_key) override;
  void problem_shown(int position, bool redo) override;
  void help_opened(Command command) override;
  void answer_judged(const JudgedAnswer& answer) override;
  void drill_ended(DrillEnd how, int score) override;

  RecordWriter& writer() { return *writer_; }
  // The record window's reads, on a thread of their own.
  RecordReading& reading() { return *reading_; }
  const QString& path() const { return path_; }

 private:
  DrillRow& drill_for(int syurui);

  Seams seams_;
  QString path_;
  std::unique_ptr<RecordWriter> writer_;
  // Gone before the writer: a read under way may still ask the writer.
  std::unique_ptr<RecordReading> reading_;
  std::optional<DrillRow> drill_;
  QString practice_;  // the mistake the drill under way practises, if any
  QStringList help_;
  QElapsedTimer shown_;
};

// How the record names a verdict, a help command and a drill's end; stable,
// as they stand in files.
QString verdict_key(Verdict verdict);
QString help_key(Command command);
QString ending_key(DrillEnd how);

// The problem as a person reads it: 「1 4/5 ＋ 2 3/5」, 「5/12 ＋ 1/3 － 2/3」.
QString problem_text(int syurui, const Problem& problem);

}  // namespace bunsu
