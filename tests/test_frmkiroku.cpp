// SPDX-License-Identifier: GPL-3.0-or-later
// The record window as a parent uses it: what it shows of a real record,
// what it says when the record cannot be kept, the CSV for a teacher, the
// keyboard and the close, and the buttons that open it from the menu and
// the score window without covering anything of theirs.
#include <QAccessible>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/app.h"
#include "drill/frmbunsu.h"
#include "drill_driver.h"
#include "menu/frmhyosi.h"
#include "record/frmkiroku.h"
#include "record/record_store.h"
#include "record_fixture.h"
#include "score/frmtokuten.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

class RecordWindow : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("record.sqlite"));
  RecordingServices services;
  RecordingHandOver hand_over;
  AppContext ctx = test_context(&services, &hand_over);

  // Two drills of type 3 on two days: 70 points (three answers added
  // straight across), then 100.
  QDateTime now = QDateTime::currentDateTime().addDays(-2);
  RecordStore::Seams seams{[this] { return now; }, {}, {}};
  void fill(RecordStore& store) {
    tell_drill(store, 3);
    now = now.addDays(1);
    tell_drill(store, 100);
    ASSERT_TRUE(store.writer().flush(5000));
  }
  static QString cell(QTableWidget* t, int row, int column) {
    return t->item(row, column) ? t->item(row, column)->text() : QString();
  }
};

int pixels_near(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++n;
    }
  return n;
}

TEST_F(RecordWindow, ShowsTheScoresTheTypesAndTheMistakes) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  frmkiroku w(ctx, &store, nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  ASSERT_EQ(w.tblsyurui->rowCount(), 1);
  EXPECT_TRUE(cell(w.tblsyurui, 0, 0).startsWith(QStringLiteral("４.たし算")));
  EXPECT_EQ(cell(w.tblsyurui, 0, 1), QStringLiteral("2"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 2), QStringLiteral("100"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 3), QStringLiteral("100"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 4), QStringLiteral("85%"));  // 17 of 20 right at the first try

  ASSERT_EQ(w.tbltumazuki->rowCount(), 1);
  EXPECT_EQ(cell(w.tbltumazuki, 0, 0), QStringLiteral("分母どうしもたした（ひいた）"));
  EXPECT_EQ(cell(w.tbltumazuki, 0, 1), QStringLiteral("3"));
  EXPECT_EQ(cell(w.tbltumazuki, 0, 2), QStringLiteral("1/4 ＋ 3/7 → 4/11（正しくは 19/28）"));
  EXPECT_FALSE(cell(w.tbltumazuki, 0, 3).isEmpty());
  // Type 3 goes well (85%); the next type has not been tried.
  EXPECT_TRUE(w.lbltugi->text().contains(QStringLiteral("５.たし算"))) << w.lbltugi->text().toStdString();

  // The plot is drawn: its red line stands on the rendered view.
  EXPECT_TRUE(w.chtten->isVisible());
  EXPECT_FALSE(w.lblkara->isVisible());
  EXPECT_GT(pixels_near(w.chtten->grab().toImage(), QColor(255, 0, 0)), 20);
  // One type at a time: type 7 has no drill, so nothing to plot.
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(7));
  EXPECT_FALSE(w.chtten->isVisible());
  EXPECT_TRUE(w.lblkara->isVisible());
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(3));
  EXPECT_TRUE(w.chtten->isVisible());
  EXPECT_TRUE(w.cmdcsv->isEnabled());
}

TEST_F(RecordWindow, AnEmptyRecordSaysThereIsNothingYet) {
  RecordStore store(RecordWriter::Options{path});
  frmkiroku w(ctx, &store, nullptr);
  w.show();
  EXPECT_TRUE(w.lblkara->isVisible());
  EXPECT_FALSE(w.chtten->isVisible());
  EXPECT_TRUE(w.lbltugi->text().contains(QStringLiteral("まだきろくがありません")));
  EXPECT_EQ(w.tblsyurui->rowCount(), 0);
  EXPECT_FALSE(w.cmdcsv->isEnabled());
}

TEST_F(RecordWindow, SaysWhyTheRecordCannotBeKept) {
  {
    RecordDb db(path);
    db.exec(QStringLiteral("CREATE TABLE future (x)"));
    db.exec(QStringLiteral("PRAGMA user_version = 99"));
  }
  RecordStore store(RecordWriter::Options{path});
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.writer().status().problem == FileProblem::newer; }, 5000));
  frmkiroku w(ctx, &store, nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.lbljotai->isVisible());
  EXPECT_TRUE(w.lbljotai->text().contains(QStringLiteral("新しい版")));
  // Drawn on its warning colour, where a parent looks first.
  EXPECT_GT(pixels_near(w.lbljotai->grab().toImage(), QColor(255, 208, 208)), 100);
  EXPECT_FALSE(w.view());
  // Nothing below pretends the record is merely empty.
  EXPECT_TRUE(w.lbltugi->text().contains(QStringLiteral("読めない")));
  EXPECT_TRUE(w.lblkara->text().contains(QStringLiteral("読めません")));
}

TEST_F(RecordWindow, WritesTheCsvForATeacher) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  frmkiroku w(ctx, &store, nullptr);
  const QString csv = dir.filePath(QStringLiteral("kiroku.csv"));
  QString suggested;
  w.choose_csv_path = [&](QWidget*, const QString& s) {
    suggested = s;
    return csv;
  };
  w.cmdcsv->click();
  EXPECT_TRUE(suggested.endsWith(QStringLiteral(".csv")));
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].title, "書き出しました");

  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 21);  // the header and one row per answer
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ドリルを始めた時こく,")));
  const int wrong = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.contains(QStringLiteral(",まちがい,分母どうしもたした（ひいた）,"));
  }));
  EXPECT_EQ(wrong, 3);
  const auto right = std::count_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.contains(QStringLiteral(",1/4 ＋ 3/7,19/28,,28,19,正かい,正かい,"));
  });
  EXPECT_EQ(right, 17);
  EXPECT_EQ(lines.filter(QStringLiteral(",４.たし算（真分数＋真分数、通分あり、答えは約分なし）,さいごまでした,")).size(), 20);

  // A place that cannot be written: told, and nothing half-written is left.
  services.messages.clear();
  w.choose_csv_path = [&](QWidget*, const QString&) { return dir.filePath(QStringLiteral("no/such/folder/x.csv")); };
  w.cmdcsv->click();
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].title, "書き出せません");
  // Cancelled in the dialog: nothing happens.
  services.messages.clear();
  w.choose_csv_path = [](QWidget*, const QString&) { return QString(); };
  w.cmdcsv->click();
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(RecordWindow, KeyboardAndAClearClose) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
    frmkiroku w(ctx, &store, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.cmdtojiru);
    QTest::keyClick(&w, static_cast<Qt::Key>(key));
    EXPECT_FALSE(w.isVisible()) << "key " << key;
  }
  frmkiroku w(ctx, &store, nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Tab walks the controls a parent uses, in the order they stand.
  w.cmbsyurui->setFocus();
  std::vector<QWidget*> seen;
  // The plot, for its text, and the line of what to practise next are
  // reached too, for a screen reader.
  ASSERT_TRUE(w.chtten->isVisible());
  for (int i = 0; i < 7; ++i) {
    seen.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(seen, (std::vector<QWidget*>{w.cmbsyurui, w.chtten, w.tblsyurui, w.tbltumazuki, w.lbltugi, w.cmdcsv,
                                         w.cmdtojiru}));
  for (QWidget* c : std::initializer_list<QWidget*>{w.cmbsyurui, w.chtten, w.tblsyurui, w.tbltumazuki, w.lbltugi, w.lbljotai})
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty() &&
                 c->accessibleName().isEmpty())
        << c->objectName().toStdString();
  w.cmdtojiru->click();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(RecordWindow, ScalesWithItsWindow) {
  RecordStore store(RecordWriter::Options{path});
  frmkiroku small(ctx, &store, nullptr);
  small.resize(800, 600);
  small.show();
  frmkiroku large(ctx, &store, nullptr);
  large.resize(1600, 1200);
  large.show();
  for (const char* name : {"cmdtojiru", "cmdcsv", "tblsyurui", "chtten", "tbltumazuki"}) {
    const QRect a = small.findChild<QWidget*>(QString::fromLatin1(name))->geometry();
    const QRect b = large.findChild<QWidget*>(QString::fromLatin1(name))->geometry();
    EXPECT_NEAR(b.x(), 2 * a.x(), 1) << name;
    EXPECT_NEAR(b.width(), 2 * a.width(), 1) << name;
    EXPECT_NEAR(b.height(), 2 * a.height(), 1) << name;
  }
  // On a wide window the grid is centred and everything stays inside.
  frmkiroku wide(ctx, &store, nullptr);
  wide.resize(1920, 1080);
  wide.show();
  for (QWidget* c : wide.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->objectName().isEmpty()) continue;
    EXPECT_TRUE(wide.rect().contains(c->geometry())) << c->objectName().toStdString();
  }
}

// The new button stands clear of every control of the window it is on.
void expect_clear_of(QWidget* button, std::initializer_list<QWidget*> controls) {
  for (QWidget* c : controls) {
    const QRect a(button->mapTo(button->window(), QPoint(0, 0)), button->size());
    const QRect b(c->mapTo(c->window(), QPoint(0, 0)), c->size());
    EXPECT_FALSE(a.intersects(b)) << c->objectName().toStdString();
  }
  EXPECT_TRUE(button->window()->rect().contains(QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size())));
}

TEST_F(RecordWindow, OpenedFromTheMenuAndTheScoreWindowOverThem) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
    AppContext c = test_context(&services, nullptr, screen);
    App app(c);
    app.set_record(&store);
    ASSERT_TRUE(app.show(Screen::menu, nullptr));
    auto* menu = qobject_cast<frmhyosi*>(app.current());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    expect_clear_of(menu->cmdkiroku, {menu->Label1, menu->List1, menu->Image1, menu->Command1, menu->picoto});
    menu->cmdkiroku->click();
    auto* record = menu->findChild<frmkiroku*>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isVisible());
    EXPECT_EQ(app.current(), menu);  // the menu stays, beneath the record
    EXPECT_EQ(record->tblsyurui->rowCount(), 1);
    QTest::keyClick(record, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->findChild<frmkiroku*>(), nullptr);

    ASSERT_TRUE(app.show(Screen::score, menu, DrillResult{7}));
    auto* score = qobject_cast<frmtokuten*>(app.current());
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(score));
    expect_clear_of(score->cmdkiroku, {score->Label1, score->Label2, score->Label3, score->Command1, score->Command2,
                                       score->Command3, score->background, score->cmdprint});
    score->cmdkiroku->click();
    record = score->findChild<frmkiroku*>();
    ASSERT_NE(record, nullptr);
    record->cmdtojiru->click();
    EXPECT_EQ(app.current(), score);
    EXPECT_EQ(c.hand_over, &app);
  }
}

// End to end: a drill on screen, answered as a child would, is in the record
// with every answer, and the record window shows it.
TEST_F(RecordWindow, ADrillOnScreenIsInTheRecord) {
  RecordStore store(RecordWriter::Options{path});
  AppContext c = test_context(&services, nullptr);
  c.observer = &store;
  App app(c);
  app.set_record(&store);
  ASSERT_TRUE(app.show(Screen::menu, nullptr));
  auto* menu = qobject_cast<frmhyosi*>(app.current());
  ASSERT_NE(menu, nullptr);
  menu->List1->setCurrentRow(4);
  menu->Command1->click();
  frmbunsu* drill = nullptr;
  ASSERT_TRUE(wait_until([&] { return (drill = qobject_cast<frmbunsu*>(app.current())) != nullptr; }));
  ASSERT_TRUE(wait_until([&] { return drill->state().started(); }));
  for (int k = 0; k < 10; ++k) {
    // The first three not reduced, the rest right.
    Answer a = drill->answer();
    if (k < 3 && a.bunbo != 0) a = {a.seisu, static_cast<std::int16_t>(2 * a.bunbo), static_cast<std::int16_t>(2 * a.bunsi)};
    write_answer(drill, a);
    ASSERT_TRUE(judge_and_wait(drill));
  }
  frmtokuten* score = nullptr;
  ASSERT_TRUE(wait_until([&] { return (score = qobject_cast<frmtokuten*>(app.current())) != nullptr; }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(score));
  score->cmdkiroku->click();
  auto* record = score->findChild<frmkiroku*>();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->tblsyurui->rowCount(), 1);
  EXPECT_TRUE(cell(record->tblsyurui, 0, 0).startsWith(QStringLiteral("５.たし算")));
  EXPECT_EQ(cell(record->tblsyurui, 0, 2), QStringLiteral("70"));
  EXPECT_EQ(cell(record->tblsyurui, 0, 4), QStringLiteral("70%"));
  ASSERT_GE(record->tbltumazuki->rowCount(), 1);
  EXPECT_EQ(cell(record->tbltumazuki, 0, 0), QStringLiteral("約分をわすれた"));
  EXPECT_EQ(cell(record->tbltumazuki, 0, 1), QStringLiteral("3"));
  record->cmdtojiru->click();

  RecordDb db(path);
  EXPECT_EQ(db.one(QStringLiteral("SELECT ending || ' ' || score || ' ' || syurui FROM drill")).toString(),
            QStringLiteral("finished 70 4"));
  EXPECT_EQ(db.column(QStringLiteral("SELECT position FROM answer ORDER BY judged_at, rowid")).join(QLatin1Char(' ')),
            QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
  EXPECT_EQ(db.one(QStringLiteral("SELECT COUNT(*) FROM answer WHERE verdict = 'not_reduced' AND mistake = 'not_reduced'"))
                .toInt(),
            3);
  EXPECT_EQ(db.one(QStringLiteral("SELECT MIN(think_ms) >= 0 FROM answer")).toInt(), 1);
  delete app.current();
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
