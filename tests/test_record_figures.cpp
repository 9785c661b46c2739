// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the record window reads: those a child's file keeps as its
// rows come (and fills once when an older file is brought up to date) say
// what counting every row says; what to practise next from the last weeks'
// first tries; and the window's reads on one kept connection, off its
// thread, a window closed meanwhile left alone.
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "kiroku/frmkiroku.h"
#include "record/record_reader.h"
#include "record/record_store.h"
#include "record/schema.h"
#include "record/sql_engine.h"
#include "record_fixture.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using testing::RecordDb;

RecordWriter::Options options_for(const QString& path) { return {path, 100, 50'000}; }

QString at(QDate day, int minute) { return QDateTime(day, QTime(15, 0).addSecs(60 * minute)).toUTC().toString(Qt::ISODateWithMs); }

DrillRow drill_row(const QString& id, int syurui, QDate day, int minute) {
  return DrillRow{id, syurui, at(day, minute), day.toString(Qt::ISODate), {}, {}, {}};
}

AnswerRow answer_row(const DrillRow& d, int n, QDate day, int minute, bool redo, bool right, const char* mistake) {
  AnswerRow a;
  a.drill = d;
  a.uuid = d.uuid + QStringLiteral("-") + QString::number(n) + (redo ? QStringLiteral("r") : QString());
  a.judged_at = at(day, minute);
  a.position = n;
  a.redo = redo;
  a.problem_line = QString::fromStdString(testing::add_line);
  a.problem = QStringLiteral("1/4 ＋ 3/7");
  a.correct_den = 28;
  a.correct_num = 19;
  a.written = {QString(), right ? QStringLiteral("28") : QStringLiteral("11"), right ? QStringLiteral("19") : QStringLiteral("4")};
  a.verdict = right ? QStringLiteral("right") : QStringLiteral("wrong");
  a.mistake = QString::fromLatin1(mistake);
  return a;
}

// A drill of `answers` answers, every `wrong_every`th wrong straight
// across, one of them redone; ended as `ending` (none: cut off).
std::vector<RecordJob> drill_jobs(const QString& id, int syurui, QDate day, int minute, int answers, int wrong_every,
                                  const char* ending, int score) {
  const DrillRow d = drill_row(id, syurui, day, minute);
  std::vector<RecordJob> jobs{d};
  for (int n = 1; n <= answers; ++n) {
    const bool right = n % wrong_every != 0;
    jobs.emplace_back(answer_row(d, n, day, minute + n, false, right, right ? "none" : "straight_across"));
    if (!right) jobs.emplace_back(answer_row(d, n, day, minute + n, true, true, "none"));
  }
  if (ending) jobs.emplace_back(EndRow{d, at(day, minute + answers + 1), QString::fromLatin1(ending), score});
  return jobs;
}

void write_all(RecordWriter& w, const std::vector<RecordJob>& jobs) {
  for (const RecordJob& j : jobs) w.push(j);
}

void expect_same(const RecordView& kept, const RecordView& counted) {
  EXPECT_EQ(kept.answers, counted.answers);
  ASSERT_EQ(kept.types.size(), counted.types.size());
  for (std::size_t i = 0; i < kept.types.size(); ++i) {
    const TypeFigures &k = kept.types[i], &c = counted.types[i];
    SCOPED_TRACE(k.syurui);
    EXPECT_EQ(k.syurui, c.syurui);
    EXPECT_EQ(k.drills, c.drills);
    EXPECT_EQ(k.best, c.best);
    EXPECT_EQ(k.last, c.last);
    EXPECT_EQ(k.first_tries, c.first_tries);
    EXPECT_EQ(k.first_right, c.first_right);
  }
  ASSERT_EQ(kept.mistakes.size(), counted.mistakes.size());
  for (std::size_t i = 0; i < kept.mistakes.size(); ++i) {
    EXPECT_EQ(kept.mistakes[i].mistake, counted.mistakes[i].mistake);
    EXPECT_EQ(kept.mistakes[i].count, counted.mistakes[i].count);
    EXPECT_EQ(kept.mistakes[i].written, counted.mistakes[i].written);
  }
  EXPECT_EQ(kept.practise_next, counted.practise_next);
}

std::vector<DayScore> days_of(const std::vector<DayScore>& all, int syurui) {
  std::vector<DayScore> out;
  for (const DayScore& d : all)
    if (d.syurui == syurui) out.push_back(d);
  return out;
}

void expect_same_days(const std::vector<DayScore>& kept, const std::vector<DayScore>& counted) {
  ASSERT_EQ(kept.size(), counted.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].day, counted[i].day);
    EXPECT_EQ(kept[i].syurui, counted[i].syurui);
    EXPECT_DOUBLE_EQ(kept[i].mean, counted[i].mean);
    EXPECT_EQ(kept[i].drills, counted[i].drills);
  }
}

// The kept view holds the days of all types; each type's are read apart.
void expect_same_days(const QString& path, const RecordView& kept, const RecordView& counted) {
  EXPECT_FALSE(kept.each_type_days);
  EXPECT_TRUE(counted.each_type_days);
  {
    SCOPED_TRACE("all types");
    expect_same_days(kept.days, days_of(counted.days, -1));
  }
  RecordDb db(path);
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    SCOPED_TRACE(syurui);
    const auto days = read_kept_days(db.db(), syurui);
    ASSERT_TRUE(days);
    expect_same_days(*days, days_of(counted.days, syurui));
  }
}

std::optional<RecordView> counted_from_rows(const QString& path, QDate today) {
  const QString name = QStringLiteral("counted");
  std::optional<RecordView> out;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (db.open()) out = read_record(db, today);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return out;
}

// An older file's history is counted into the figures once, as it is
// brought up to date; from then on every row the writer adds keeps them:
// a drill ended twice counts once, a drill begun earlier but ended later is
// not the last, a drill cut off or left for the menu has no score, and a
// redone answer is no first try.
TEST(RecordFigures, TheKeptFiguresSayWhatCountingEveryRowSays) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  const QDate today = QDate::currentDate();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v3"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    ASSERT_EQ(migrate(db, engine_sql(Engine::sqlite), 3).result, MigrateResult::ok);
    QSqlQuery q(db);
    // Two finished drills of type 5 on one day, one of type 2 the day after,
    // one left for the menu; 40 days ago, before the last weeks.
    const QDate old = today.addDays(-40);
    for (const auto& [id, syurui, day, score, ending] :
         {std::tuple{"o1", 5, old, 70, "finished"}, std::tuple{"o2", 5, old, 90, "finished"},
          std::tuple{"o3", 2, old.addDays(1), 40, "finished"}, std::tuple{"o4", 2, old.addDays(1), 10, "back_to_menu"}}) {
      q.prepare(QStringLiteral("INSERT INTO drill (uuid, syurui, started_at, day, ending, score) VALUES (?, ?, ?, ?, ?, ?)"));
      for (const QVariant& v : {QVariant(QString::fromLatin1(id)), QVariant(syurui), QVariant(at(day, score)),
                                QVariant(day.toString(Qt::ISODate)), QVariant(QString::fromLatin1(ending)), QVariant(score)})
        q.addBindValue(v);
      ASSERT_TRUE(q.exec());
      for (int n = 1; n <= 3; ++n) {
        q.prepare(QStringLiteral(
            "INSERT INTO answer (uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem, correct_whole,"
            " correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake, help, think_ms, tokuten)"
            " VALUES (?, ?, ?, ?, ?, 0, '', '', 0, 28, 19, '', '28', '19', ?, 'none', '', 0, 0)"));
        for (const QVariant& v : {QVariant(QString::fromLatin1(id) + QString::number(n)), QVariant(QString::fromLatin1(id)),
                                  QVariant(syurui), QVariant(at(day, score + n)), QVariant(n),
                                  QVariant(n == 3 ? QStringLiteral("wrong") : QStringLiteral("right"))})
          q.addBindValue(v);
        ASSERT_TRUE(q.exec());
      }
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("v3"));
  // Read before the writer has brought it up to date: counted from its rows.
  {
    const auto before = read_record(path, today);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->answers, 12);
    ASSERT_EQ(before->types.size(), 2u);
    EXPECT_EQ(before->types[1].best, 90);
  }
  {
    RecordStore store(options_for(path));
    RecordWriter& w = store.writer();
    // Begun first, ended last: not the last score of its type.
    const auto early = drill_jobs(QStringLiteral("early"), 5, today.addDays(-1), 0, 10, 3, "finished", 30);
    const auto later = drill_jobs(QStringLiteral("later"), 5, today.addDays(-1), 5, 10, 4, "finished", 80);
    write_all(w, std::vector<RecordJob>(early.begin(), early.end() - 1));
    write_all(w, later);
    w.push(early.back());
    w.push(early.back());  // ended twice, as after a retry
    write_all(w, drill_jobs(QStringLiteral("cut"), 7, today, 0, 4, 2, nullptr, 0));
    write_all(w, drill_jobs(QStringLiteral("menu"), 7, today, 30, 5, 5, "back_to_menu", 20));
    for (int k = 0; k < 3; ++k)
      write_all(w, drill_jobs(QStringLiteral("t%1").arg(k), 8, today, 60 + 20 * k, 10, 2, "finished", 50 + k));
    ASSERT_TRUE(w.flush(10'000));
    ASSERT_EQ(w.status().dropped, 0u);
  }
  const auto kept = read_record(path, today);
  const auto counted = counted_from_rows(path, today);
  ASSERT_TRUE(kept && counted);
  expect_same(*kept, *counted);
  expect_same_days(path, *kept, *counted);
  // The figures written out, so that both ways being wrong alike fails too.
  ASSERT_EQ(kept->types.size(), 4u);
  const TypeFigures& five = kept->types[1];
  EXPECT_EQ(five.syurui, 5);
  EXPECT_EQ(five.drills, 4);
  EXPECT_EQ(five.best, 90);
  EXPECT_EQ(five.last, 80);
  EXPECT_EQ(five.first_tries, 6 + 20);
  EXPECT_EQ(five.first_right, 4 + 7 + 8);
  EXPECT_EQ(kept->types[2].drills, 0);
  EXPECT_EQ(kept->types[2].best, -1);
  EXPECT_EQ(kept->answers, 12 + 20 + 9 + 30);
  // The oldest day of all types: the two drills of type 5 (70 and 90).
  ASSERT_FALSE(kept->days.empty());
  EXPECT_EQ(kept->days.front().day, today.addDays(-40));
  EXPECT_EQ(kept->days.front().syurui, -1);
  EXPECT_EQ(kept->days.front().drills, 2);
  EXPECT_DOUBLE_EQ(kept->days.front().mean, 80);
}

// An old file brought up to date keeps its own page size; a new one takes
// the small pages.
TEST(RecordFigures, ANewFileTakesSmallPagesAndAnOldOneKeepsItsOwn) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath(QStringLiteral("new.sqlite")), old = dir.filePath(QStringLiteral("old.sqlite"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
    db.setDatabaseName(old);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("PRAGMA page_size = 4096"));
    ASSERT_EQ(migrate(db, engine_sql(Engine::sqlite), 3).result, MigrateResult::ok);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("old"));
  for (const QString& path : {fresh, old}) {
    RecordStore store(options_for(path));
    testing::tell_drill(store);
    ASSERT_TRUE(store.writer().flush(5000));
  }
  EXPECT_EQ(RecordDb(fresh).one(QStringLiteral("PRAGMA page_size")).toInt(), 1024);
  EXPECT_EQ(RecordDb(old).one(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
  EXPECT_EQ(RecordDb(old).one(QStringLiteral("SELECT first_tries FROM type_figures WHERE syurui = 3")).toInt(), 10);
}

// Of the types tried often enough lately, the one least often right at the
// first try, while that is under four in five; when all go well, the next
// type not tried lately.
TEST(RecordFigures, WhatToPractiseNext) {
  struct Case {
    const char* what;
    std::vector<RecentType> recent;
    int expected;
  };
  const std::vector<Case> cases{
      {"no data", {}, -1},
      {"nine tries at none right are too few", {{4, 9, 0}}, -1},
      {"nine at none right beside ten at 70 %", {{4, 9, 0}, {6, 10, 7}}, 6},
      {"ten at 70 % is chosen", {{6, 10, 7}}, 6},
      {"the lowest share of two under 80 %", {{2, 20, 15}, {6, 10, 6}, {9, 12, 11}}, 6},
      {"all at 80 % or more: the next type", {{2, 10, 8}, {3, 10, 10}}, 4},
      {"the next type after those done well that was not tried enough", {{2, 10, 9}, {3, 10, 9}, {4, 5, 0}}, 4},
      {"the last type done well: none after it", {{exercise_count - 1, 10, 10}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(choose_practice(c.recent), c.expected);
  }
  EXPECT_FALSE(enough_tries(9));
  EXPECT_TRUE(enough_tries(10));
}

// The record window reads on one connection kept from look to look, and
// opens a new one only for a file put in the old one's place.
// A record window's context over a record of its own.
class RecordWindowReads : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("record.sqlite"));
  testing::RecordingServices services;
  testing::RecordingHandOver hand_over;
  AppContext ctx = testing::test_context(&services, &hand_over);
};

TEST_F(RecordWindowReads, OnOneConnectionKeptFromLookToLook) {
  RecordStore store(options_for(path));
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
  const auto look = [&] {
    frmkiroku w(ctx, &store, nullptr);
    EXPECT_TRUE(w.reading());
    EXPECT_EQ(w.lbltugi->text(), QStringLiteral("よみこみちゅう…"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.reading(); }, 10'000));
    return w.view() ? w.view()->answers : -1;
  };
  EXPECT_EQ(look(), 10);
  testing::tell_drill(store);
  EXPECT_EQ(look(), 20);
  EXPECT_EQ(store.reading().connections_opened(), 1);
  // Another file in its place: read afresh.
  ASSERT_TRUE(store.writer().finish(5000));
  ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
  testing::tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
  EXPECT_EQ(look(), 10);
  EXPECT_EQ(store.reading().connections_opened(), 2);
}

// A window closed before its read comes back is not touched by it.
TEST_F(RecordWindowReads, AWindowClosedWhileItReadsIsLeftAlone) {
  RecordStore store(options_for(path));
  testing::tell_drill(store);
  int shown = 0;
  {
    auto* w = new frmkiroku(ctx, &store, nullptr);
    QObject::connect(w, &frmkiroku::shown, [&] { ++shown; });
    ASSERT_TRUE(w->reading());
    delete w;
  }
  // The read runs to its end on its own thread; what it brings is dropped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.reading().connections_opened() == 1; }, 10'000));
  QTest::qWait(100);
  EXPECT_EQ(shown, 0);
  // The next window reads as ever.
  frmkiroku again(ctx, &store, nullptr);
  QObject::connect(&again, &frmkiroku::shown, [&] { ++shown; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !again.reading(); }, 10'000));
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(again.view());
  EXPECT_EQ(again.view()->answers, 10);
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
