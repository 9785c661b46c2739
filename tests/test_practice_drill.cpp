// SPDX-License-Identifier: GPL-3.0-or-later
// Practice made for a child's mistake, end to end: a simulated child plays
// drills through the drill session into the real record, the record names
// the mistake to practise, the practice drill gives it its chance on every
// problem and is written as practice, and once the child stops making it
// the recommendation moves on.
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/app.h"
#include "drill/frmbunsu.h"
#include "drill_driver.h"
#include "menu/frmhyosi.h"
#include "kiroku/frmkiroku.h"
#include "score/frmtokuten.h"

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/problem_maker.h"
#include "record/practice_choice.h"
#include "record_fixture.h"
#include "rules/drill_session.h"
#include "rules/practice_problems.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;
using Slots = std::array<std::string, 3>;

std::string text(std::int64_t v) { return v ? std::to_string(v) : std::string(); }

// A child with one habit, or none once it has been unlearnt.
struct Child {
  Mistake habit = Mistake::none;
  Slots answer(const Problem& p) const {
    const auto& m = p.mon;
    const Answer& a = p.answer;
    if (habit == Mistake::straight_across)
      return {"", text(m[1] + m[4]), text(m[2] + m[5])};  // additions of proper fractions only
    if (habit == Mistake::not_reduced) return {text(a.seisu), text(2 * a.bunbo), text(2 * a.bunsi)};
    return {text(a.seisu), text(a.bunbo), text(a.bunsi)};
  }
};

ReadResult shipped(int syurui) {
  return read_problem_file(std::string(BUNSU_DATA_DIR "/") + std::string(catalogue[static_cast<std::size_t>(syurui)].file));
}

// Ten problems answered as the child answers them; the problems it was given.
std::vector<Problem> play(DrillObserver& record, int syurui, const ReadResult& read, const Child& child,
                          std::optional<Mistake> practice, std::uint64_t seed) {
  auto made = DrillSession::make(syurui, read, "practice", "", seeded_unit_random(seed), &record);
  EXPECT_TRUE(std::holds_alternative<DrillSession>(made));
  if (!std::holds_alternative<DrillSession>(made)) return {};
  DrillSession& s = std::get<DrillSession>(made);
  if (practice) s.mark_practice(*practice);
  std::vector<Problem> given;
  const Problem* p = &s.begin();
  while (p) {
    given.push_back(*p);
    s.check(child.answer(*p));
    p = s.advance().next;
  }
  return given;
}

TEST(PracticeDrill, TheRecordChoosesTheMistakeAndThePracticeGivesItsChance) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  // A clock a second on at every look, so that each row has its own time.
  QDateTime clock = QDateTime::currentDateTime();
  RecordStore::Seams seams{[&clock] { return clock = clock.addSecs(1); }, QStringLiteral("hanako"),
                           QStringLiteral("pc-1")};
  RecordStore record({path, 100, 50'000}, seams);
  const QDate today = QDate::currentDate();
  const auto settled = [&] { ASSERT_TRUE(record.writer().flush(5000)); };

  // Two drills of type 4 all worked straight across, one of type 5 left
  // unreduced.
  constexpr int add_unlike = 3, add_reducing = 4;
  play(record, add_unlike, shipped(add_unlike), {Mistake::straight_across}, std::nullopt, 1);
  play(record, add_unlike, shipped(add_unlike), {Mistake::straight_across}, std::nullopt, 2);
  play(record, add_reducing, shipped(add_reducing), {Mistake::not_reduced}, std::nullopt, 3);
  settled();
  auto target = practice_target(path, today);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->mistake, Mistake::straight_across);
  EXPECT_EQ(target->syurui, add_unlike);
  EXPECT_EQ(target->count, 20);

  // The practice: fresh problems, each of which lets the child make the
  // mistake, and it is made on every one.
  const PracticeLines lines = practice_lines(target->syurui, target->mistake, 99);
  ASSERT_EQ(lines.lines.size(), 20u);
  const ReadResult practice_file = read_problem_bytes(problem_file_text(lines.lines));
  const std::vector<Problem> given =
      play(record, add_unlike, practice_file, {Mistake::straight_across}, Mistake::straight_across, 4);
  ASSERT_EQ(given.size(), 10u);
  for (const Problem& p : given) EXPECT_TRUE(gives_the_chance(Mistake::straight_across, add_unlike, p));
  settled();
  {
    RecordDb db(path);
    EXPECT_EQ(db.column(QStringLiteral("SELECT syurui || ' ' || ending || ' ' || COALESCE(practice, '-') FROM drill"
                                       " ORDER BY started_at")),
              (QStringList{QStringLiteral("3 finished -"), QStringLiteral("3 finished -"),
                           QStringLiteral("4 finished -"), QStringLiteral("3 finished straight_across")}));
    EXPECT_EQ(db.column(QStringLiteral("SELECT DISTINCT a.mistake FROM answer a JOIN drill d ON d.uuid = a.drill_uuid"
                                       " WHERE d.practice IS NOT NULL")),
              QStringList{QStringLiteral("straight_across")});
  }
  target = practice_target(path, today);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->mistake, Mistake::straight_across) << "still made: still the one to practise";

  // The child has stopped: a practice without the mistake moves the
  // recommendation on to the next one.
  play(record, add_unlike, read_problem_bytes(problem_file_text(practice_lines(add_unlike, Mistake::straight_across, 5).lines)),
       {}, Mistake::straight_across, 6);
  settled();
  target = practice_target(path, today);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->mistake, Mistake::not_reduced);
  EXPECT_EQ(target->syurui, add_reducing);
}

TEST(PracticeDrill, NothingToPractiseInAnEmptyOrAllRightRecord) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  EXPECT_FALSE(practice_target(path, QDate::currentDate()));
  RecordStore record({path, 100, 50'000});
  play(record, 3, shipped(3), {}, std::nullopt, 1);
  ASSERT_TRUE(record.writer().flush(5000));
  EXPECT_FALSE(practice_target(path, QDate::currentDate()));
}

// The buttons: from the score window and from the record window over the
// menu, a drill of the mistake's type made for it, played and recorded as
// practice; with nothing to practise, a word and no drill.
TEST(PracticeDrill, TheButtonsStartIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("record.sqlite"));
  RecordStore store(RecordWriter::Options{path});
  RecordingServices services;
  AppContext c = test_context(&services, nullptr);
  c.observer = &store;
  App app(c);
  app.set_record(&store);

  // Nothing yet: the child is told so and the score stays.
  ASSERT_TRUE(app.show(Screen::score, nullptr, DrillResult{10}));
  auto* score = qobject_cast<frmtokuten*>(app.current());
  ASSERT_NE(score, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(score));
  EXPECT_EQ(score->cmdrensyu->text(), QStringLiteral("このまちがいをれんしゅうする"));
  score->cmdrensyu->click();
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(app.current(), score);

  // Type 4 worked straight across on every third answer.
  tell_drill(store);
  ASSERT_TRUE(store.writer().flush(5000));
  for (const bool from_record : {false, true}) {
    SCOPED_TRACE(from_record ? "from the record window" : "from the score window");
    QWidget* from = app.current();
    if (from_record) {
      ASSERT_TRUE(app.show(Screen::menu, from));
      auto* menu = qobject_cast<frmhyosi*>(app.current());
      ASSERT_NE(menu, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
      menu->cmdkiroku->click();
      auto* record = menu->findChild<frmkiroku*>();
      ASSERT_NE(record, nullptr);
      ASSERT_TRUE(record->cmdrensyu->isVisible());
      record->cmdrensyu->click();
    } else {
      qobject_cast<frmtokuten*>(from)->cmdrensyu->click();
    }
    frmbunsu* drill = nullptr;
    ASSERT_TRUE(wait_until([&] { return (drill = qobject_cast<frmbunsu*>(app.current())) != nullptr; }));
    EXPECT_EQ(c.syurui, 3);
    ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
    for (int k = 0; k < 10; ++k) {
      EXPECT_TRUE(gives_the_chance(Mistake::straight_across, 3, drill->problem()));
      // Still the habit the first time: the mistake stays the one to practise.
      const auto& m = drill->problem().mon;
      const Answer across{0, static_cast<std::int16_t>(m[1] + m[4]), static_cast<std::int16_t>(m[2] + m[5])};
      write_answer(drill, from_record ? drill->answer() : across);
      ASSERT_TRUE(judge_and_wait(drill));
    }
    ASSERT_TRUE(wait_until([&] { return qobject_cast<frmtokuten*>(app.current()) != nullptr; }));
  }
  ASSERT_TRUE(store.writer().flush(5000));
  RecordDb db(path);
  EXPECT_EQ(db.column(QStringLiteral("SELECT syurui || ' ' || ending || ' ' || COALESCE(practice, '-') FROM drill"
                                     " ORDER BY started_at, rowid")),
            (QStringList{QStringLiteral("3 finished -"), QStringLiteral("3 finished straight_across"),
                         QStringLiteral("3 finished straight_across")}));
  delete app.current();
}

// The button's caption drawn whole: dark ink inside its frame, clear of
// both ends (the frame's few pixels aside).
void expect_caption_whole(QPushButton* b) {
  const QImage image = b->grab().toImage();
  int first = -1, last = -1;
  for (int x = 3; x < image.width() - 3; ++x)
    for (int y = 3; y < image.height() - 3; ++y)
      if (qGray(image.pixel(x, y)) < 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  ASSERT_GE(first, 0) << "no caption drawn";
  EXPECT_GE(first, 6);
  EXPECT_LE(last, image.width() - 7);
}

void expect_apart(QWidget* a, std::initializer_list<QWidget*> others) {
  const QRect box(a->mapTo(a->window(), QPoint(0, 0)), a->size());
  EXPECT_TRUE(a->window()->rect().contains(box));
  for (QWidget* o : others) {
    if (!o->isVisible()) continue;
    EXPECT_FALSE(box.intersects(QRect(o->mapTo(o->window(), QPoint(0, 0)), o->size()))) << o->objectName().toStdString();
  }
}

TEST(PracticeDrill, TheButtonsStandClearAtBothSizes) {
  QTemporaryDir dir;
  RecordStore store(RecordWriter::Options{dir.filePath(QStringLiteral("record.sqlite"))});
  RecordingServices services;
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    AppContext c = test_context(&services, nullptr, screen);
    App app(c);
    app.set_record(&store);
    ASSERT_TRUE(app.show(Screen::score, nullptr, DrillResult{3, {ReviewLine{"1/2 ＋ 1/3", "2/5", "5/6", "x"}}}));
    auto* score = qobject_cast<frmtokuten*>(app.current());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(score));
    expect_apart(score->cmdrensyu, {score->Label2, score->Label3, score->Command1, score->Command2, score->Command3,
                                    score->cmdkiroku, score->cmdprint, score->cmdminaosi});
    expect_caption_whole(score->cmdrensyu);
    expect_caption_whole(score->cmdminaosi);
    score->cmdkiroku->click();
    auto* record = score->findChild<frmkiroku*>();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(record));
    expect_apart(record->cmdrensyu, {record->tbltumazuki, record->tblsyurui, record->chtten, record->cmdcsv,
                                     record->cmdtojiru, record->lbltugi, record->cmbsyurui});
    // The heading beside it ends before it.
    EXPECT_LT(record->lbltumazuki->x() + record->lbltumazuki->fontMetrics().horizontalAdvance(record->lbltumazuki->text()),
              record->cmdrensyu->x());
    expect_caption_whole(record->cmdrensyu);
    if (qEnvironmentVariableIsSet("BUNSU_SHOTS"))
      record->grab().save(QStringLiteral("%1/record-%2.png").arg(qEnvironmentVariable("BUNSU_SHOTS")).arg(screen.width()));
    record->cmdtojiru->click();
    delete app.current();
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
