// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_store.h"

#include <QDir>
#include <QSysInfo>
#include <QUuid>

#include "base/qt_text.h"
#include "bank/catalogue.h"
#include "base/data_folders.h"
#include "rules/mistake_patterns.h"

namespace bunsu {

namespace {

// Turned to UTC before it is written out, so times taken in different zones still sort correctly
// as plain text.
QString utc_text(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

QString new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }


// A den of 0 means there is no fraction, and a whole of 0 is left out when a fraction follows: 1,
// 5, 4 gives "1 4/5"; 0, 12, 5 gives "5/12"; all zeros give "0".
QString mixed_text(std::int64_t whole, std::int64_t den, std::int64_t num) {
  QString out;
  if (whole != 0 || den == 0) out = QString::number(whole);
  if (den != 0) {
    if (!out.isEmpty()) out += QLatin1Char(' ');
    out += QStringLiteral("%1/%2").arg(num).arg(den);
  }
  return out;
}

}  // namespace

QString default_record_path() { return QDir(user_data_folder()).filePath(QStringLiteral("record.sqlite")); }

QString verdict_key(Verdict v) {
  switch (v) {
    case Verdict::right: return QStringLiteral("right");
    case Verdict::not_reduced: return QStringLiteral("not_reduced");
    case Verdict::improper: return QStringLiteral("improper");
    case Verdict::whole_number: return QStringLiteral("whole_number");
    case Verdict::wrong: break;
  }
  return QStringLiteral("wrong");
}

QString help_key(Command c) {
  switch (c) {
    case Command::first_hint: return QStringLiteral("first_hint");
    case Command::further_hint: return QStringLiteral("further_hint");
    case Command::divisors: return QStringLiteral("divisors");
    case Command::multiples: return QStringLiteral("multiples");
    case Command::once_more: return QStringLiteral("once_more");
    case Command::back_to_menu: return QStringLiteral("back_to_menu");
    case Command::end: break;
  }
  return QStringLiteral("end");
}

QString ending_key(DrillEnd how) {
  switch (how) {
    case DrillEnd::finished: return QStringLiteral("finished");
    case DrillEnd::back_to_menu: return QStringLiteral("back_to_menu");
    case DrillEnd::ended: return QStringLiteral("ended");
    case DrillEnd::closed: break;
  }
  return QStringLiteral("closed");
}

// Empty when no exercise or no operands are found for the type. Numbers and signs are gathered in
// turn and joined by single spaces, so three terms make five parts.
QString problem_text(int syurui, const Problem& p) {
  const auto e = exercise(syurui);
  const auto in = operands_of(syurui, p);
  if (!e || !in) return {};
  QStringList parts;
  for (int i = 0; i < in->count; ++i) {
    const Mixed& m = in->as_written[static_cast<std::size_t>(i)];
    if (i > 0) {
      // A three-term problem carries its own signs: hojo1 stands before the second number, hojo2
      // before the third. Otherwise the operation gives the sign.
      const std::string_view sign = is_three_term(e->operation) ? operator_sign(i == 1 ? p.hojo1 : p.hojo2)
                                                               : operation_sign(e->operation);
      parts << to_qstring(sign);
    }
    parts << mixed_text(m.whole, m.den, m.num);
  }
  return parts.join(QLatin1Char(' '));
}

RecordStore::RecordStore(RecordWriter::Options options) : RecordStore(std::move(options), Seams{}) {}

// path_ is declared before writer_, so it is copied from the options before they are moved into
// the writer. With the members the other way round, reading_ could be given an emptied path.
RecordStore::RecordStore(RecordWriter::Options options, Seams seams)
    : seams_(std::move(seams)), path_(options.path), writer_(std::make_unique<RecordWriter>(std::move(options))),
      reading_(std::make_unique<RecordReading>(path_)) {
  // LOGNAME is looked at only when USER is not set at all; a USER set to nothing is taken as it
  // is.
  if (seams_.login.isEmpty()) seams_.login = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
  if (seams_.machine.isEmpty()) seams_.machine = QSysInfo::machineHostName();
}

// Gives the drill under way, or begins one when there is none or the type differs, so an answer
// that comes without a start still belongs to a drill. It pushes nothing itself.
DrillRow& RecordStore::drill_for(int syurui) {
  if (!drill_ || drill_->syurui != syurui) {
    const QDateTime now = seams_.now();
    // One reading of the clock gives both times, yet their dates can differ: 01:00 on 2 May in
    // Japan is stored as 16:00 on 1 May UTC, with 2 May as the day.
    drill_ = DrillRow{new_id(), syurui, utc_text(now), now.date().toString(Qt::ISODate), seams_.login,
                      seams_.machine, practice_};
  }
  return *drill_;
}

void RecordStore::drill_started(int syurui) {
  practice_.clear();
  // Without the reset, starting the same type again would go on under the old drill's id.
  drill_.reset();
  writer_->push(drill_for(syurui));
  help_.clear();
}

void RecordStore::practice_started(int syurui, const std::string& mistake_key) {
  // Set before drill_for, which copies it into the new row.
  practice_ = QString::fromStdString(mistake_key);
  drill_.reset();
  writer_->push(drill_for(syurui));
  help_.clear();
}

void RecordStore::problem_shown(int, bool) {
  help_.clear();
  shown_.start();
}

void RecordStore::help_opened(Command command) { help_ << help_key(command); }

void RecordStore::answer_judged(const JudgedAnswer& a) {
  AnswerRow row;
  row.drill = drill_for(a.syurui);
  row.uuid = new_id();
  row.judged_at = utc_text(seams_.now());
  row.position = a.position;
  row.redo = a.redo;
  // Only the end is trimmed: a blank at the start is part of the first
  // field, and the server reads the line again by its columns.
  row.problem_line = QString::fromUtf8(a.line.data(), static_cast<qsizetype>(a.line.size()));
  while (!row.problem_line.isEmpty() && row.problem_line.back().isSpace()) row.problem_line.chop(1);
  row.problem = problem_text(a.syurui, a.problem);
  row.correct_whole = a.problem.answer.seisu;
  row.correct_den = a.problem.answer.bunbo;
  row.correct_num = a.problem.answer.bunsi;
  for (std::size_t i = 0; i < 3; ++i) row.written[i] = QString::fromStdString(a.written[i]);
  row.verdict = verdict_key(a.verdict);
  const Mistake m = classify_mistake(a.syurui, a.problem, a.verdict == Verdict::right, a.written[0], a.written[1],
                                     a.written[2]);
  row.mistake = to_qstring(pattern_of(m).key);
  row.help = help_.join(QLatin1Char(','));
  // The clock runs from problem_shown; an answer judged with no problem shown since the last one
  // gets 0.
  row.think_ms = shown_.isValid() ? shown_.elapsed() : 0;
  row.tokuten = a.tokuten;
  writer_->push(std::move(row));
  // Help and time belong to one answer only, so neither is counted again for the next.
  help_.clear();
  shown_.invalidate();
}

void RecordStore::drill_ended(DrillEnd how, int score) {
  // A second end, or an end with no drill begun, writes nothing.
  if (!drill_) return;
  writer_->push(EndRow{*drill_, utc_text(seams_.now()), ending_key(how), score});
  drill_.reset();
}

}  // namespace bunsu
