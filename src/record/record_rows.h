// SPDX-License-Identifier: GPL-3.0-or-later
// The rows the record writes, as plain values made on the window's thread and
// handed to the writer: a drill begun, an answer judged, a drill ended. Each
// carries its drill, so whichever reaches a file first makes the drill's row.
#pragma once

#include <QString>
#include <array>
#include <variant>

namespace bunsu {

struct DrillRow {
  QString uuid;
  int syurui = 0;
  QString started_at;  // UTC, ISO 8601 with milliseconds
  QString day;         // the local calendar day, yyyy-MM-dd
  QString login;
  QString machine;
  QString practice;  // the mistake's key of a drill made to practise it; empty for a drill of a file
};

struct AnswerRow {
  DrillRow drill;
  QString uuid;
  QString judged_at;
  int position = 0;
  bool redo = false;
  QString problem_line;
  QString problem;  // as a person reads it: 1 4/5 ＋ 2 3/5
  int correct_whole = 0, correct_den = 0, correct_num = 0;
  std::array<QString, 3> written;  // whole part, denominator, numerator as entered
  QString verdict;
  QString mistake;
  QString help;  // the hints and tools opened before it, in order, comma-separated
  qint64 think_ms = 0;
  int tokuten = 0;
};

struct EndRow {
  DrillRow drill;
  QString ended_at;
  QString ending;
  int score = 0;
};

using RecordJob = std::variant<DrillRow, AnswerRow, EndRow>;

}  // namespace bunsu
