// SPDX-License-Identifier: GPL-3.0-or-later
// The record window as a parent uses it: what it shows of a real record,
// what it says when the record cannot be kept, the CSV for a teacher, the
// keyboard and the close, and the buttons that open it from the menu and
// the score window without covering anything of theirs.
#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QScatterSeries>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <set>
#include <optional>

#include "app/app.h"
#include "base/line_breaks.h"
#include "base/qt_text.h"
#include "drill/frmbunsu.h"
#include "drill_driver.h"
#include "menu/frmhyosi.h"
#include "kiroku/frmkiroku.h"
#include "layout/kiroku_layout.h"
#include "layout/window_texts.h"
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
  static QString cell(QTableView* t, int row, int column) {
    return t->model()->index(row, column).data().toString();
  }
  static int rows(QTableView* t) { return t->model()->rowCount(); }
  // The child's own record comes in off the window's thread.
  static bool read(frmkiroku* w) { return w && QTest::qWaitFor([w] { return !w->reading(); }, 10'000); }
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
  ASSERT_TRUE(read(&w));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  ASSERT_EQ(rows(w.tblsyurui), 1);
  EXPECT_TRUE(cell(w.tblsyurui, 0, 0).startsWith(QStringLiteral("４.たし算")));
  EXPECT_EQ(cell(w.tblsyurui, 0, 1), QStringLiteral("2"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 2), QStringLiteral("100"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 3), QStringLiteral("100"));
  EXPECT_EQ(cell(w.tblsyurui, 0, 4), QStringLiteral("85%"));  // 17 of 20 right at the first try

  ASSERT_EQ(rows(w.tbltumazuki), 1);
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
  // One type at a time, its days read as it is chosen: type 7 has no
  // drill, so nothing to plot.
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(7));
  ASSERT_TRUE(read(&w));
  EXPECT_FALSE(w.chtten->isVisible());
  EXPECT_TRUE(w.lblkara->isVisible());
  EXPECT_EQ(w.lblkara->text(), to_qstring(text_named(window_texts::kiroku, "lblkara")));
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(3));
  ASSERT_TRUE(read(&w));
  EXPECT_TRUE(w.chtten->isVisible());
  EXPECT_GT(pixels_near(w.chtten->grab().toImage(), QColor(255, 0, 0)), 20);
  EXPECT_EQ(w.chtten->accessibleDescription().count(QStringLiteral("点")), 2);  // its two days
  EXPECT_TRUE(w.cmdcsv->isEnabled());
  // The line under the heading is said with the window as it opens.
  EXPECT_TRUE(w.lbljotai->text().startsWith(QStringLiteral("これまでに答えた問題：")));
  EXPECT_TRUE(w.accessibleDescription().endsWith(QStringLiteral("。") + w.lbljotai->text()))
      << w.accessibleDescription().toStdString();
  // The record's file is named beside the CSV button, not in the child's view.
  const QString file = QDir::toNativeSeparators(path);
  EXPECT_TRUE(w.cmdcsv->toolTip().contains(file)) << w.cmdcsv->toolTip().toStdString();
  for (QLabel* label : w.findChildren<QLabel*>())
    EXPECT_FALSE(label->isVisible() && label->text().contains(QStringLiteral("record.sqlite")))
        << label->objectName().toStdString();
}

TEST_F(RecordWindow, AnEmptyRecordSaysThereIsNothingYet) {
  RecordStore store(RecordWriter::Options{path});
  frmkiroku w(ctx, &store, nullptr);
  ASSERT_TRUE(read(&w));
  w.show();
  EXPECT_TRUE(w.lblkara->isVisible());
  EXPECT_FALSE(w.chtten->isVisible());
  EXPECT_TRUE(w.lbltugi->text().contains(QStringLiteral("まだきろくがありません")));
  EXPECT_EQ(rows(w.tblsyurui), 0);
  EXPECT_FALSE(w.cmdcsv->isEnabled());
}

// A type's days that cannot be read when it is chosen (the file moved away
// since the window opened) leave the plot saying so, not an empty plot.
TEST_F(RecordWindow, ATypesDaysThatCannotBeReadAreSaidSo) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  frmkiroku w(ctx, &store, nullptr);
  ASSERT_TRUE(read(&w));
  w.show();
  ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(3));
  ASSERT_TRUE(read(&w));
  EXPECT_FALSE(w.chtten->isVisible());
  EXPECT_TRUE(w.lblkara->isVisible());
  EXPECT_TRUE(w.lblkara->text().startsWith(QStringLiteral("この問題の点数を読めません"))) << w.lblkara->text().toStdString();
  // All types are still there to go back to.
  w.cmbsyurui->setCurrentIndex(0);
  EXPECT_TRUE(w.chtten->isVisible());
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
  ASSERT_TRUE(read(&w));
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

// Every fault's message is read whole at the smallest screen, above the
// plot and the figures rather than over them; with a full disk the record
// already there is still shown.
TEST_F(RecordWindow, AFaultsWholeMessageIsReadAt800x600) {
  struct Case {
    const char* what;
    const char* says;
  };
  for (const Case& c : {Case{"a folder that cannot be written", "書きこめません"},
                        Case{"a file another program holds", "ほかのプログラム"},
                        Case{"a full disk", "ディスクがいっぱい"}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir place;
    std::optional<Mounted> small;
    std::optional<LockHolder> holder;
    QString record;
    if (QLatin1String(c.what) == QLatin1String("a file another program holds")) {
      record = place.filePath(QStringLiteral("record.sqlite"));
      {
        RecordStore before(RecordWriter::Options{record}, seams);
        fill(before);
      }
      holder.emplace(record);
      ASSERT_TRUE(holder->held()) << "python3 with sqlite3 is needed";
    } else if (QLatin1String(c.what) == QLatin1String("a full disk")) {
      small.emplace(place.filePath(QStringLiteral("small")), 0, "size=512k");
      if (!small->ok()) continue;  // mounting needs root
      record = place.filePath(QStringLiteral("small/record.sqlite"));
      {
        RecordStore before(RecordWriter::Options{record}, seams);
        fill(before);
      }
      fill_the_disk(place.filePath(QStringLiteral("small/filler")));
    } else {
      QFile blocker(place.filePath(QStringLiteral("blocker")));
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
      record = place.filePath(QStringLiteral("blocker/bunsu-drill/record.sqlite"));
    }
    RecordStore store(RecordWriter::Options{record, 100, 50'000}, seams);
    // Enough answers waiting that the count has three figures.
    for (int drill = 0; drill < 12; ++drill) tell_drill(store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.writer().status().problem != FileProblem::none; }, 5000));
    frmkiroku w(ctx, &store, nullptr);
    ASSERT_TRUE(read(&w));
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString text = w.lbljotai->text();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("件"))) << text.toStdString();
    EXPECT_LE(w.lbljotai->heightForWidth(w.lbljotai->width()), w.lbljotai->height()) << "the message is cut off";
    for (QWidget* other : std::initializer_list<QWidget*>{w.cmbsyurui, w.chtten, w.lblkara, w.tblsyurui, w.lbltumazuki})
      if (other->isVisible()) {
        EXPECT_FALSE(w.lbljotai->geometry().intersects(other->geometry())) << other->objectName().toStdString();
      }
    if (small) {
      ASSERT_TRUE(w.view()) << "the record on a full disk was not read";
      EXPECT_EQ(rows(w.tblsyurui), 1);
      EXPECT_TRUE(w.chtten->isVisible());
    }
  }
}

TEST_F(RecordWindow, WritesTheCsvForATeacher) {
  RecordStore store(RecordWriter::Options{path}, seams);
  fill(store);
  frmkiroku w(ctx, &store, nullptr);
  ASSERT_TRUE(read(&w));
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
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ドリルを始めた日時,種類の番号,種類の名前,")));
  const QStringList header = lines[0].split(QLatin1Char(','));
  EXPECT_EQ(header.mid(9, 6), (QStringList{QStringLiteral("正しい整数"), QStringLiteral("正しい分母"), QStringLiteral("正しい分子"),
                                          QStringLiteral("書いた整数"), QStringLiteral("書いた分母"), QStringLiteral("書いた分子")}));
  // Only the two times read as dates; no other cell looks like one (7/12,
  // 3-4), as a lone fraction would.
  const QRegularExpression date_like(QStringLiteral("^\\s*\\d+\\s*[/-]\\s*\\d+(\\s*[/-]\\s*\\d+)?\\s*$"));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split(QLatin1Char(','));  // no cell of these rows is quoted
    ASSERT_EQ(cells.size(), header.size()) << lines[i].toStdString();
    for (qsizetype c = 0; c < cells.size(); ++c)
      if (c != 0 && c != 5) {
        EXPECT_FALSE(date_like.match(cells[c]).hasMatch()) << header[c].toStdString() << ": " << cells[c].toStdString();
      }
  }
  const int wrong = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.contains(QStringLiteral(",まちがい,分母どうしもたした（ひいた）,"));
  }));
  EXPECT_EQ(wrong, 3);
  const auto right = std::count_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.contains(QStringLiteral(",1/4 ＋ 3/7,,28,19,,28,19,正かい,正かい,"));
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
    ASSERT_TRUE(read(&w));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.cmdtojiru);
    QTest::keyClick(&w, static_cast<Qt::Key>(key));
    EXPECT_FALSE(w.isVisible()) << "key " << key;
  }
  frmkiroku w(ctx, &store, nullptr);
  ASSERT_TRUE(read(&w));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Tab walks the controls a parent uses, in the order they stand.
  w.cmbsyurui->setFocus();
  std::vector<QWidget*> seen;
  // The plot, for its text, and the line of what to practise next are
  // reached too, for a screen reader.
  ASSERT_TRUE(w.chtten->isVisible());
  // So is the plot's table of days, right after it.
  for (int i = 0; i < 8; ++i) {
    seen.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(seen, (std::vector<QWidget*>{w.cmbsyurui, w.chtten, w.tblhibi, w.tblsyurui, w.tbltumazuki, w.lbltugi,
                                         w.cmdcsv, w.cmdtojiru}));
  for (QWidget* c : std::initializer_list<QWidget*>{w.cmbsyurui, w.chtten, w.tblsyurui, w.tbltumazuki, w.lbltugi, w.lbljotai})
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty() &&
                 c->accessibleName().isEmpty())
        << c->objectName().toStdString();
  w.cmdtojiru->click();
  EXPECT_FALSE(w.isVisible());
}

// The plot's days as a table a screen reader walks cell by cell: each day
// of the type on the plot with its mean and its drills, the year written
// when the days reach into another; unseen, whether it has the focus or not.
TEST_F(RecordWindow, ThePlotsDaysAsATableForAScreenReader) {
  const QDate today(2027, 1, 3);
  RecordView v;
  v.answers = 40;
  v.days = {{QDate(2026, 12, 30), -1, 72.4, 3}, {QDate(2027, 1, 2), -1, 95.6, 1}, {QDate(2027, 1, 2), 3, 50.0, 2}};
  frmkiroku w(ctx, v, QString(), nullptr, today);
  w.resize(800, 600);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const auto rows = [&] {
    std::vector<std::vector<QString>> out;
    // Met afresh: with no screen reader here, Qt does not tell the table's
    // interface of its model's changes, and it would keep the cells it made.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w.tblhibi)));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w.tblhibi)->tableInterface();
    if (!table) return out;
    for (int r = 0; r < table->rowCount(); ++r) {
      out.emplace_back();
      for (int c = 0; c < table->columnCount(); ++c) out.back().push_back(table->cellAt(r, c)->text(QAccessible::Name));
    }
    return out;
  };
  using Rows = std::vector<std::vector<QString>>;
  EXPECT_EQ(rows(), (Rows{{QStringLiteral("2026年12月30日"), QStringLiteral("72点"), QStringLiteral("3回")},
                          {QStringLiteral("2027年1月2日"), QStringLiteral("96点"), QStringLiteral("1回")}}));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.tblhibi);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("日ごとの点数の表"));
  EXPECT_FALSE(table->state().invisible);
  ASSERT_NE(table->tableInterface()->cellAt(0, 1), nullptr);
  const QList<QAccessibleInterface*> header = table->tableInterface()->cellAt(0, 1)->tableCellInterface()->columnHeaderCells();
  // The header cells come made anew for the caller, who lets them go.
  const QString header_name = header.size() == 1 ? header[0]->text(QAccessible::Name) : QString();
  for (QAccessibleInterface* h : header) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(h));
  ASSERT_EQ(header.size(), 1);
  EXPECT_EQ(header_name, QStringLiteral("平均点"));

  // It follows the type chosen for the plot, and goes with the plot.
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(3));
  EXPECT_EQ(rows(), (Rows{{QStringLiteral("1月2日"), QStringLiteral("50点"), QStringLiteral("2回")}}));
  w.cmbsyurui->setCurrentIndex(w.cmbsyurui->findData(7));
  EXPECT_FALSE(w.tblhibi->isVisible());
  EXPECT_TRUE(rows().empty());
  w.cmbsyurui->setCurrentIndex(0);
  ASSERT_TRUE(w.tblhibi->isVisible());

  // Nothing of it is seen: the window looks the same with the table there,
  // focused, as without it and the plot focused.
  EXPECT_EQ(w.tblhibi->geometry(), w.chtten->geometry());
  w.tblhibi->setFocus();
  QTest::keyClick(w.tblhibi, Qt::Key_Down);
  ASSERT_EQ(w.tblhibi->currentIndex().row(), 1);
  const QImage with = w.grab().toImage();
  w.chtten->setFocus();
  w.tblhibi->hide();
  const QImage without = w.grab().toImage();
  EXPECT_TRUE(with == without);
  if (with != without) {
    with.save(QDir::temp().filePath(QStringLiteral("kiroku-with-table.png")));
    without.save(QDir::temp().filePath(QStringLiteral("kiroku-without-table.png")));
  }
}

TEST_F(RecordWindow, ScalesWithItsWindow) {
  RecordStore store(RecordWriter::Options{path});
  frmkiroku small(ctx, &store, nullptr);
  ASSERT_TRUE(read(&small));
  small.resize(800, 600);
  small.show();
  frmkiroku large(ctx, &store, nullptr);
  ASSERT_TRUE(read(&large));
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
  ASSERT_TRUE(read(&wide));
  wide.resize(1920, 1080);
  wide.show();
  for (QWidget* c : wide.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->objectName().isEmpty()) continue;
    EXPECT_TRUE(wide.rect().contains(c->geometry())) << c->objectName().toStdString();
  }
}

// A record of many types, days and mistakes, as a parent of a child who
// has practised for a while sees it: `days` days up to `today`, a point every
// `every` days.
RecordView long_record(QDate today, int days, int every = 1) {
  RecordView v;
  v.answers = 1234;
  for (int t : {0, 1, 3, 7, 13, 17, 20, 21})
    v.types.push_back(TypeFigures{t, 12, 100, 80, 100, 77});
  for (int d = days - 1; d >= 0; d -= every) {
    v.days.push_back({today.addDays(-d), -1, 40.0 + (d * 37 % 60), 1 + d % 4});
    v.days.push_back({today.addDays(-d), 3, 50.0 + (d * 13 % 50), 1});
  }
  int count = 9;
  for (Mistake m : {Mistake::straight_across, Mistake::common_denominator, Mistake::not_reduced, Mistake::improper,
                    Mistake::reciprocal, Mistake::whole_slip, Mistake::one_slot, Mistake::wrong_flip})
    v.mistakes.push_back({m, count--, 3, QStringLiteral("1 1/4 ＋ 2 3/7"), QStringLiteral("3 4/11"),
                          QStringLiteral("3 19/28")});
  v.practise_next = 4;
  return v;
}

bool inky(QColor c) { return qGray(c.rgb()) < 110; }

// Every cell of `t` that stands wholly in view holds its text whole: the
// lines it needs, broken between phrases, fit its row, and no text reaches
// the cell's foot or its right edge in the rendered table.
void expect_cells_whole(QTableView* t, int* rows_in_view = nullptr) {
  const QImage image = t->viewport()->grab().toImage();
  int whole_rows = 0;
  for (int r = 0; r < t->model()->rowCount(); ++r) {
    const int top = t->rowViewportPosition(r), height = t->rowHeight(r);
    if (top < 0 || top + height > t->viewport()->height()) continue;
    ++whole_rows;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      const QString text = t->model()->index(r, c).data().toString();
      const QFontMetricsF metrics(t->font());
      const QString lines = broken_at_phrases(text, t->columnWidth(c) - 6, [&](QStringView s) {
        return metrics.horizontalAdvance(s.toString());
      });
      EXPECT_LE(metrics.size(0, lines).height(), height) << text.toStdString();
      const int left = t->columnViewportPosition(c), right = left + t->columnWidth(c) - 2;
      for (int x = left; x < right && x < image.width(); ++x)
        EXPECT_FALSE(inky(image.pixelColor(x, top + height - 2))) << "text cut at the foot: " << text.toStdString();
      for (int y = top; y < top + height - 1; ++y)
        EXPECT_FALSE(inky(image.pixelColor(right - 1, y))) << "text cut at the right: " << text.toStdString();
    }
  }
  if (rows_in_view) *rows_in_view = whole_rows;
}

// The window takes the screen's width, and its tables wrap rather than cut:
// at 800 x 600 つまずき shows more than two mistakes, each child's line
// whole; at 1920 x 1080 the type names stand whole.
TEST_F(RecordWindow, UsesTheWidthAndWrapsRatherThanCuts) {
  const QDate today(2026, 12, 21);
  for (const QSize screen : {QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)}) {
    frmkiroku w(ctx, long_record(today, 10), QStringLiteral("kodomo_a のきろく"), nullptr, today);
    w.resize(screen);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SCOPED_TRACE(screen.width());
    int mistakes = 0;
    expect_cells_whole(w.tbltumazuki, &mistakes);
    EXPECT_GE(mistakes, 3);
    expect_cells_whole(w.tblsyurui);
    for (QWidget* c : {static_cast<QWidget*>(w.tbltumazuki), static_cast<QWidget*>(w.tblsyurui), static_cast<QWidget*>(w.cmdtojiru)})
      EXPECT_GE(c->geometry().right(), 0.95 * screen.width()) << c->objectName().toStdString();
    // The line of what to practise next ends between phrases: drawn as a
    // label draws the same text broken there by hand.
    QLabel by_hand;
    by_hand.setFont(w.lbltugi->font());
    by_hand.setPalette(w.lbltugi->palette());
    by_hand.setAlignment(w.lbltugi->alignment());
    by_hand.resize(w.lbltugi->size());
    const QFontMetricsF metrics(w.lbltugi->font());
    by_hand.setText(broken_at_phrases(w.lbltugi->text(), w.lbltugi->contentsRect().width(),
                                      [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); }));
    const QImage drawn = w.lbltugi->grab().toImage(), expected = by_hand.grab().toImage();
    ASSERT_EQ(drawn.size(), expected.size());
    int ink = 0, apart = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        ink += inky(expected.pixelColor(x, y));
        apart += inky(drawn.pixelColor(x, y)) != inky(expected.pixelColor(x, y));
      }
    EXPECT_LT(apart, ink / 50) << w.lbltugi->text().toStdString();
  }
}

// The plot of scores by day: a dot a child can see on every day, the day's
// drills written beside it, each day on a whole day of the axis, the axes'
// words across, a line saying what a point is, and years on a long record.
TEST_F(RecordWindow, PlotsEachDayAsADotWithItsCount) {
  const QDate today(2026, 12, 21);
  frmkiroku w(ctx, long_record(today, 10), QString(), nullptr, today);
  w.resize(800, 600);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QChart* chart = w.chtten->chart();
  EXPECT_TRUE(chart->title().contains(QStringLiteral("平均"))) << chart->title().toStdString();
  auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  std::set<qint64> ticks;
  QStringList labels = x->categoriesLabels();
  for (const QString& label : labels) {
    const qreal at = x->endValue(label);
    EXPECT_EQ(at, std::floor(at)) << label.toStdString();
    EXPECT_EQ(QDate::fromJulianDay(static_cast<qint64>(at)).toString(QStringLiteral("M/d")), label);
    ticks.insert(static_cast<qint64>(at));
  }
  EXPECT_GE(labels.size(), 4);
  for (QAbstractAxis* axis : chart->axes()) EXPECT_TRUE(axis->titleText().isEmpty());  // a title on its side
  auto* y = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(y->categoriesLabels().contains(QStringLiteral("100点")));

  const QImage image = w.chtten->grab().toImage();
  int days = 0, on_ticks = 0;
  for (const DayScore& d : w.view()->days) {
    if (d.syurui != -1) continue;
    ++days;
    const QPointF point(static_cast<qreal>(d.day.toJulianDay()), d.mean);
    on_ticks += ticks.count(d.day.toJulianDay()) ? 1 : 0;
    // Its count beside it, and a dot of red at least 7 pixels across.
    QScatterSeries* dots = nullptr;
    for (QAbstractSeries* s : chart->series())
      if (auto* scatter = qobject_cast<QScatterSeries*>(s); scatter && scatter->points().contains(point)) dots = scatter;
    ASSERT_NE(dots, nullptr) << d.day.toString().toStdString();
    EXPECT_TRUE(dots->pointLabelsVisible());
    EXPECT_EQ(dots->pointLabelsFormat(), QStringLiteral("%1回").arg(d.drills));
    const QPoint at = w.chtten->mapFromScene(chart->mapToPosition(point, dots));
    int red = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const QColor c = image.pixelColor(at + QPoint(dx, dy));
        red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
      }
    EXPECT_GE(red, 36) << d.day.toString().toStdString();
  }
  EXPECT_EQ(days, 10);
  EXPECT_GE(on_ticks, 3);

  // Over two years the labels carry their year and read in order.
  frmkiroku years(ctx, long_record(today, 800, 9), QString(), nullptr, today);
  years.resize(800, 600);
  years.show();
  auto* long_x = qobject_cast<QCategoryAxis*>(years.chtten->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(long_x, nullptr);
  labels = long_x->categoriesLabels();
  ASSERT_GE(labels.size(), 3);
  QDate before;
  for (const QString& label : labels) {
    const QDate day = QDate::fromString(label, QStringLiteral("yyyy/M/d"));
    ASSERT_TRUE(day.isValid()) << label.toStdString();
    EXPECT_GT(day, before);
    before = day;
  }
}

// Which counts are written over a crowded plot: each clear of every count
// written before it, not merely of the one just before.
TEST(PlotLabels, OnlyThoseThatStandClear) {
  struct Case {
    const char* what;
    std::vector<LabelBox> boxes;
    std::vector<bool> fits;
  };
  const auto at = [](double left, double top, double width = 20, double height = 10) {
    return LabelBox{left, top, left + width, top + height};
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"far apart", {at(0, 0), at(30, 0), at(60, 0)}, {true, true, true}},
      {"each over the next", {at(0, 0), at(11, 0), at(22, 0), at(33, 0)}, {true, false, true, false}},
      {"within the gap", {at(0, 0), at(21, 0)}, {true, false}},
      {"just clear of it", {at(0, 0), at(22, 0)}, {true, true}},
      {"one above the other", {at(0, 0), at(5, 12)}, {true, true}},
      {"stacked too close", {at(0, 0), at(5, 11)}, {true, false}},
      // A wide count, a narrow one under it, then one that runs into the
      // wide one though it is clear of the narrow one.
      {"an earlier wide count", {at(0, 0, 100), at(45, 20, 10), at(80, 0, 10)}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(labels_that_fit(c.boxes, 2), c.fits);
  }
}

// The counts written over the plot of a long history and of a crowded
// month: as drawn, none runs into another, every one drawn stands where it
// was placed, and the plot holds no item for each day.
TEST_F(RecordWindow, ALongHistorysCountsDoNotRunTogether) {
  const QDate today(2026, 12, 21);
  for (const int days : {31, 800, 3333}) {
    for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
      SCOPED_TRACE(::testing::Message() << days << " days at " << screen.width());
      frmkiroku w(ctx, long_record(today, days), QString(), nullptr, today);
      w.resize(screen);
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
      // Said day by day while the days are few, else in one line.
      EXPECT_EQ(w.chtten->accessibleDescription().startsWith(QStringLiteral("%1 日分。").arg(days)), days > 31)
          << w.chtten->accessibleDescription().left(80).toStdString();
      QChart* chart = w.chtten->chart();
      const QFontMetricsF metrics(w.chtten->font());
      std::vector<QRectF> boxes;
      std::vector<QScatterSeries*> labelled;
      for (QAbstractSeries* series : chart->series()) {
        auto* s = qobject_cast<QScatterSeries*>(series);
        if (!s || !s->pointLabelsVisible()) continue;
        labelled.push_back(s);
        for (int i = 0; i < s->count(); ++i) {
          if (!s->pointConfiguration(i).value(QXYSeries::PointConfiguration::LabelVisibility, true).toBool()) continue;
          const QPointF at = w.chtten->mapFromScene(chart->mapToPosition(s->at(i), s));
          const qreal foot = at.y() - s->markerSize() / 2 - s->pen().width() - 2 + metrics.descent();
          const qreal wide = metrics.horizontalAdvance(s->pointLabelsFormat());
          boxes.emplace_back(QPointF(at.x() - wide / 2, foot - metrics.height()), QPointF(at.x() + wide / 2, foot));
        }
      }
      ASSERT_GE(boxes.size(), 5u);
      for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
          ASSERT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
      // The counts' ink: what the plot shows with them and not without.
      const QImage with = w.chtten->grab().toImage();
      for (QScatterSeries* s : labelled) s->setPointLabelsVisible(false);
      const QImage without = w.chtten->grab().toImage();
      ASSERT_EQ(with.size(), without.size());
      std::vector<int> ink_in(boxes.size(), 0);
      int stray = 0;
      for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
          if (with.pixel(x, y) == without.pixel(x, y)) continue;
          bool placed = false;
          for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) {
              ++ink_in[b];
              placed = true;
            }
          stray += placed ? 0 : 1;
        }
      EXPECT_EQ(stray, 0) << "ink of a count outside where it was placed";
      for (std::size_t b = 0; b < boxes.size(); ++b) EXPECT_GT(ink_in[b], 5) << "count " << b << " not drawn";
      // What the scene holds follows what is drawn, not the days.
      EXPECT_LT(chart->scene()->items().size(), 400) << chart->scene()->items().size();
    }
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
    ASSERT_TRUE(read(record));
    EXPECT_TRUE(record->isVisible());
    EXPECT_EQ(app.current(), menu);  // the menu stays, beneath the record
    EXPECT_EQ(rows(record->tblsyurui), 1);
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
    ASSERT_TRUE(read(record));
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
  ASSERT_TRUE(read(record));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(rows(record->tblsyurui), 1);
  EXPECT_TRUE(cell(record->tblsyurui, 0, 0).startsWith(QStringLiteral("５.たし算")));
  EXPECT_EQ(cell(record->tblsyurui, 0, 2), QStringLiteral("70"));
  EXPECT_EQ(cell(record->tblsyurui, 0, 4), QStringLiteral("70%"));
  ASSERT_GE(rows(record->tbltumazuki), 1);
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

