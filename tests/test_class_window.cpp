// SPDX-License-Identifier: GPL-3.0-or-later
// The class's record for a teacher, read from a real server that two
// children's machines have sent their drills to: the figures of each child
// and type with the hard cells coloured, the class's mistakes, a child's own
// record the same as on the child's machine, the whole class as CSV, and the
// refusal when no server is named.
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

#include "app/app.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "rules/judging.h"
#include "menu/frmhyosi.h"
#include "pg_server.h"
#include "server/class_reader.h"
#include "teacher/frmclass.h"
#include "kiroku/frmkiroku.h"
#include "server/server_sender.h"
#include "record_fixture.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using testing::PgServer;

class ClassRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // kodomo_a: two drills of type 3 (index), half right at the first try
    // (hard); kodomo_b: one, four in five right.
    send(QStringLiteral("kodomo_a"), {2, 2});
    send(QStringLiteral("kodomo_b"), {5});
  }
  void send(const QString& login, std::initializer_list<int> right_every) {
    const QString path = dir.filePath(login + QStringLiteral(".sqlite"));
    RecordStore store(RecordWriter::Options{path, 50, 1000},
                      RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); }, .login = login,
                                         .machine = QStringLiteral("pc-") + login});
    for (const int n : right_every) testing::tell_drill(store, n);
    ServerSender::Options o;
    o.record_path = path;
    o.setting = server.conninfo(login);
    o.before_look = [&store] { return store.writer().flush(1000); };
    ServerSender sender(o);
    ASSERT_TRUE(sender.wait_sent(20'000)) << sender.status().problem.toStdString();
    paths[login] = path;
  }
  QString teacher() const { return server.conninfo(QStringLiteral("sensei")); }

  PgServer server;
  QTemporaryDir dir;
  std::map<QString, QString> paths;
};

TEST_F(ClassRecord, TheReaderGivesEachChildsFiguresAndTheClasssMistakes) {
  ServerLink link(teacher(), QStringLiteral("reader"));
  ASSERT_TRUE(link.open()) << link.error().toStdString();
  QString why;
  const auto view = read_class(link.db(), QStringLiteral("1組"), QDate::currentDate(), &why);
  ASSERT_TRUE(view) << why.toStdString();
  EXPECT_EQ(view->children, (QStringList{QStringLiteral("kodomo_a"), QStringLiteral("kodomo_b")}));
  const TypeFigures& a = view->cells[0][3];
  const TypeFigures& b = view->cells[1][3];
  EXPECT_EQ(a.drills, 2);
  EXPECT_EQ(a.best, 50);
  EXPECT_EQ(a.last, 50);
  EXPECT_EQ(a.first_tries, 20);
  EXPECT_EQ(a.first_right, 10);
  EXPECT_EQ(hardness(a), 2);
  EXPECT_EQ(b.drills, 1);
  EXPECT_EQ(b.first_right, 8);
  EXPECT_EQ(hardness(b), 0);
  EXPECT_EQ(hardness(view->cells[1][4]), -1);
  EXPECT_EQ(view->answers, 30);
  ASSERT_EQ(view->mistakes.size(), 1u);
  EXPECT_EQ(view->mistakes[0].mistake, Mistake::straight_across);
  EXPECT_EQ(view->mistakes[0].count, 12);
  EXPECT_EQ(view->mistakes[0].children, 2);
  EXPECT_EQ(view->mistakes[0].written, QStringLiteral("4/11"));

  // A child's record from the server is the record on the child's machine.
  for (const auto& [login, path] : paths) {
    const auto on_server = read_child(link.db(), login, QDate::currentDate(), &why);
    const auto on_machine = read_record(path, QDate::currentDate());
    ASSERT_TRUE(on_server && on_machine) << why.toStdString();
    EXPECT_EQ(on_server->answers, on_machine->answers);
    ASSERT_EQ(on_server->types.size(), on_machine->types.size());
    EXPECT_EQ(on_server->types[0].first_right, on_machine->types[0].first_right);
    EXPECT_EQ(on_server->types[0].best, on_machine->types[0].best);
    ASSERT_EQ(on_server->mistakes.size(), on_machine->mistakes.size());
    EXPECT_EQ(on_server->mistakes[0].count, on_machine->mistakes[0].count);
    // The days of all types; the machine reads each type's when it is chosen.
    const auto all_types = [](const RecordView& v) {
      return std::count_if(v.days.begin(), v.days.end(), [](const DayScore& d) { return d.syurui == -1; });
    };
    EXPECT_GT(all_types(*on_server), 0);
    EXPECT_EQ(all_types(*on_server), all_types(*on_machine));
  }
}

// What a table's model holds at a cell, as the view shows it.
QString text_at(const QTableView* t, int row, int column) { return t->model()->index(row, column).data().toString(); }
QRect rect_at(const QTableView* t, int row, int column) { return t->visualRect(t->model()->index(row, column)); }

// Pixels of about this colour in the image.
int pixels_near(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8 &&
          std::abs(c.blue() - colour.blue()) < 8)
        ++n;
    }
  return n;
}

TEST_F(ClassRecord, TheWindowShowsTheClassOpensAChildAndWritesTheWholeClass) {
  testing::RecordingServices services;
  testing::RecordingHandOver hand_over;
  AppContext ctx = testing::test_context(&services, &hand_over);
  frmclass w(ctx, teacher());
  QSignalSpy read(&w, &frmclass::finished_reading);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
  ASSERT_TRUE(w.view()) << w.lbljotai->text().toStdString();
  ASSERT_EQ(w.tblclass->model()->rowCount(), 2);
  ASSERT_EQ(w.tblclass->model()->columnCount(), 2);  // the names and the one type practised
  EXPECT_EQ(text_at(w.tblclass, 0, 1), QStringLiteral("50%"));
  EXPECT_EQ(text_at(w.tblclass, 1, 1), QStringLiteral("80%"));
  // The hard cell is drawn red, the good one is not.
  const QRect hard = rect_at(w.tblclass, 0, 1);
  const QRect good = rect_at(w.tblclass, 1, 1);
  w.tblclass->clearSelection();
  w.tblclass->setCurrentIndex({});
  const QImage drawn = w.tblclass->viewport()->grab().toImage();
  EXPECT_GT(pixels_near(drawn.copy(hard), QColor(255, 128, 128)), hard.width() * hard.height() / 3);
  EXPECT_EQ(pixels_near(drawn.copy(good), QColor(255, 128, 128)), 0);
  EXPECT_EQ(w.tbltumazuki->model()->rowCount(), 1);
  EXPECT_TRUE(text_at(w.tbltumazuki, 0, 3).contains(QStringLiteral("4/11")));
  // Another figure in the cells.
  w.cmbmiru->setCurrentIndex(1);
  EXPECT_EQ(text_at(w.tblclass, 0, 1), QStringLiteral("2"));

  // A child's record, as the record window shows it.
  w.open_child(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.findChild<frmkiroku*>() != nullptr; }, 20'000));
  auto* child = w.findChild<frmkiroku*>();
  ASSERT_TRUE(child->view());
  EXPECT_EQ(child->view()->answers, 20);
  EXPECT_EQ(child->tblsyurui->model()->rowCount(), 1);
  EXPECT_TRUE(child->lbljotai->text().contains(QStringLiteral("kodomo_a")));
  const QString child_csv = dir.filePath(QStringLiteral("a.csv"));
  child->choose_csv_path = [&](QWidget*, const QString&) { return child_csv; };
  child->export_csv();
  QFile one(child_csv);
  ASSERT_TRUE(one.open(QIODevice::ReadOnly));
  EXPECT_EQ(one.readAll().count("\r\n"), 21);  // the header and kodomo_a's twenty answers
  child->cmdtojiru->click();

  // The whole class.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.idle(); }, 5000));
  const QString csv = dir.filePath(QStringLiteral("class.csv"));
  w.choose_csv_path = [&](QWidget*, const QString& suggested) {
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".csv")));
    return csv;
  };
  read.clear();
  w.export_csv();
  ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(text.mid(3).startsWith(QStringLiteral("ログイン名,コンピューター,").toUtf8()));
  EXPECT_EQ(text.count("\r\n"), 31);
  EXPECT_EQ(text.count("\r\nkodomo_b,pc-kodomo_b,"), 10);
  ASSERT_FALSE(services.messages.empty());
  EXPECT_EQ(services.messages.back().title, "書き出しました");
}

// A drill cut off after one wrong answer leaves a cell of one first try at
// 0 %: too few to say how the child does. Its colour is one of its own, and
// the legend names it; no cell is coloured 「もう少し」 on so little.
TEST_F(ClassRecord, ACellOfAFewFirstTriesHasTheColourTheLegendGivesIt) {
  {
    const QString login = QStringLiteral("kodomo_b");
    RecordStore store(RecordWriter::Options{paths[login], 50, 1000},
                      RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); }, .login = login,
                                         .machine = QStringLiteral("pc-kodomo_b")});
    const ReadResult read = read_problem_file(std::string(BUNSU_DATA_DIR) + "/mon1");
    ASSERT_EQ(read.error, ReadError::none);
    const std::string& line = read.problems.lines[0];
    const std::array<std::string, 3> written{"", "1", "1"};
    const Judgement j = saiten(written, decode_problem(line, 0).answer);
    ASSERT_FALSE(j.correct);
    store.drill_started(0);
    store.answer_judged(testing::judged(0, line, written, j.verdict, 1, 0));
    store.drill_ended(DrillEnd::back_to_menu, 0);
    ServerSender::Options o;
    o.record_path = paths[login];
    o.setting = server.conninfo(login);
    o.before_look = [&store] { return store.writer().flush(1000); };
    ServerSender sender(o);
    ASSERT_TRUE(sender.wait_sent(20'000)) << sender.status().problem.toStdString();
  }
  testing::RecordingServices services;
  testing::RecordingHandOver hand_over;
  AppContext ctx = testing::test_context(&services, &hand_over);
  frmclass w(ctx, teacher());
  w.resize(800, 600);
  QSignalSpy read(&w, &frmclass::finished_reading);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
  ASSERT_TRUE(w.view()) << w.lbljotai->text().toStdString();
  ASSERT_EQ(w.tblclass->model()->columnCount(), 3);  // the names, type 1 and type 4
  ASSERT_EQ(w.tblclass->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1"));
  EXPECT_EQ(text_at(w.tblclass, 1, 1), QStringLiteral("0%"));
  EXPECT_EQ(hardness(w.view()->cells[1][0]), too_few_to_say);
  w.tblclass->clearSelection();
  w.tblclass->setCurrentIndex({});
  const QImage drawn = w.tblclass->viewport()->grab().toImage();
  const QImage cell = drawn.copy(rect_at(w.tblclass, 1, 1));
  const int area = cell.width() * cell.height();
  EXPECT_GT(pixels_near(cell, QColor(200, 232, 255)), area / 3);  // light blue
  EXPECT_EQ(pixels_near(cell, QColor(255, 224, 128)), 0);         // not the yellow of 「もう少し」
  EXPECT_EQ(pixels_near(cell, QColor(255, 255, 255)), 0);         // nor the white of 「できている」
  // kodomo_a's cell of type 1, never tried, stays grey.
  EXPECT_GT(pixels_near(drawn.copy(rect_at(w.tblclass, 0, 1)), QColor(232, 232, 232)), area / 3);
  // The legend says what the light blue means, and is read whole.
  const QString legend = w.lblsetumei->accessibleName();
  EXPECT_TRUE(legend.contains(QStringLiteral("水色\u00A010問より少なく、まだ言えない"))) << legend.toStdString();
  EXPECT_TRUE(legend.contains(QStringLiteral("黄\u00A0もう少し")));
  EXPECT_TRUE(legend.contains(QStringLiteral("赤\u00A0つまずいている")));
  const QRect needed = w.lblsetumei->fontMetrics().boundingRect(w.lblsetumei->contentsRect(), Qt::TextWordWrap,
                                                                w.lblsetumei->text());
  EXPECT_LE(needed.height(), w.lblsetumei->contentsRect().height()) << legend.toStdString();
}

// On the child's machine, the record window says when the last answer
// reached the school's server.
TEST_F(ClassRecord, TheChildsRecordWindowSaysWhenTheLastAnswerReachedTheServer) {
  testing::RecordingServices services;
  const QString path = paths[QStringLiteral("kodomo_b")];
  RecordStore store(RecordWriter::Options{path, 50, 1000},
                    RecordStore::Seams{.now = [] { return QDateTime::currentDateTime(); },
                                       .login = QStringLiteral("kodomo_b"), .machine = QStringLiteral("pc-kodomo_b")});
  ServerSender::Options o;
  o.record_path = path;
  o.setting = server.conninfo(QStringLiteral("kodomo_b"));
  o.before_look = [&store] { return store.writer().flush(1000); };
  ServerSender sender(o);
  testing::tell_drill(store);
  ASSERT_TRUE(sender.wait_sent(20'000));
  AppContext c = testing::test_context(&services, nullptr);
  App app(c);
  app.set_record(&store);
  app.set_sender(&sender);
  ASSERT_TRUE(app.show(Screen::menu, nullptr));
  auto* menu = qobject_cast<frmhyosi*>(app.current());
  ASSERT_NE(menu, nullptr);
  menu->cmdkiroku->click();
  auto* record = menu->findChild<frmkiroku*>();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->lbljotai->isVisible());
  EXPECT_TRUE(record->lbljotai->text().contains(QStringLiteral("学校のサーバーに、さいごに答えがとどいたのは")))
      << record->lbljotai->text().toStdString();
  record->cmdtojiru->click();
}

// A teacher of two classes chooses which one the window shows; a teacher
// of none is told that there is no class for them yet.
TEST_F(ClassRecord, ATeacherOfTwoClassesChoosesOneAndATeacherOfNoneIsToldSo) {
  ASSERT_EQ(server.psql_out(QStringLiteral("bunsu_admin"),
                            QStringLiteral("CREATE ROLE kodomo_c LOGIN IN ROLE bunsu_child;"
                                           "CREATE ROLE atarasii LOGIN IN ROLE bunsu_teacher;"
                                           "INSERT INTO school_class VALUES ('2組');"
                                           "INSERT INTO class_child VALUES ('2組', 'kodomo_c');"
                                           "INSERT INTO class_teacher VALUES ('2組', 'sensei');")),
            QString());
  send(QStringLiteral("kodomo_c"), {5, 5, 5});
  testing::RecordingServices services;
  testing::RecordingHandOver hand_over;
  AppContext ctx = testing::test_context(&services, &hand_over);
  {
    frmclass w(ctx, teacher());
    QSignalSpy read(&w, &frmclass::finished_reading);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
    ASSERT_TRUE(w.view()) << w.lbljotai->text().toStdString();
    EXPECT_EQ(w.classes(), (QStringList{QStringLiteral("1組"), QStringLiteral("2組")}));
    EXPECT_TRUE(w.cmbkumi->isVisible());
    EXPECT_EQ(w.cmbkumi->currentText(), QStringLiteral("1組"));
    EXPECT_EQ(w.view()->children, (QStringList{QStringLiteral("kodomo_a"), QStringLiteral("kodomo_b")}));
    EXPECT_TRUE(w.lbljotai->text().startsWith(QStringLiteral("1組　2 人　1回目の答え 30 問"))) << w.lbljotai->text().toStdString();
    // The other class, chosen as a teacher would: its one child and figures.
    read.clear();
    w.cmbkumi->setFocus();
    QTest::keyClick(w.cmbkumi, Qt::Key_Down);
    ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
    ASSERT_TRUE(w.view());
    EXPECT_EQ(w.view()->class_name, QStringLiteral("2組"));
    EXPECT_EQ(w.view()->children, QStringList{QStringLiteral("kodomo_c")});
    EXPECT_EQ(w.view()->cells[0][3].drills, 3);
    EXPECT_EQ(w.view()->answers, 30);
    ASSERT_EQ(w.view()->mistakes.size(), 1u);
    EXPECT_EQ(w.view()->mistakes[0].count, 6);  // 1組's twelve are not among them
    EXPECT_EQ(w.view()->mistakes[0].children, 1);
    EXPECT_EQ(w.view()->mistakes[0].login, QStringLiteral("kodomo_c"));
    EXPECT_EQ(w.tblclass->model()->rowCount(), 1);
    EXPECT_EQ(w.cmbkumi->currentText(), QStringLiteral("2組"));
    // Its CSV holds that class only.
    const QString csv = dir.filePath(QStringLiteral("2.csv"));
    w.choose_csv_path = [&](QWidget*, const QString& suggested) {
      EXPECT_TRUE(suggested.contains(QStringLiteral("2組"))) << suggested.toStdString();
      return csv;
    };
    read.clear();
    w.export_csv();
    ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.count("\r\n"), 31);
    EXPECT_EQ(text.count("\r\nkodomo_c,"), 30);
  }
  {
    frmclass none(ctx, server.conninfo(QStringLiteral("atarasii")));
    QSignalSpy read(&none, &frmclass::finished_reading);
    ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
    EXPECT_FALSE(none.view());
    EXPECT_FALSE(none.cmbkumi->isVisible());
    EXPECT_TRUE(none.lbljotai->text().contains(QStringLiteral("この先生のクラスがありません"))) << none.lbljotai->text().toStdString();
  }
  // On tables of the version before classes, the window says the set-up is to run again.
  ASSERT_EQ(server.psql_out(QStringLiteral("bunsu_admin"), QStringLiteral("UPDATE server_schema SET version = 1")), QString());
  frmclass old(ctx, teacher());
  QSignalSpy read(&old, &frmclass::finished_reading);
  ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
  EXPECT_FALSE(old.view());
  EXPECT_TRUE(old.lbljotai->text().contains(QStringLiteral("--set-up-record-server をもう一度"))) << old.lbljotai->text().toStdString();
}

TEST(ClassWindow, RefusesWithoutAServerAndSaysWhyWhenItCannotConnect) {
  testing::RecordingServices services;
  testing::RecordingHandOver hand_over;
  AppContext ctx = testing::test_context(&services, &hand_over);
  {
    frmclass w(ctx, QString());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.lbljotai->isVisible());
    EXPECT_TRUE(w.lbljotai->text().contains(QStringLiteral("サーバーが決められていない")));
    EXPECT_FALSE(w.cmdcsv->isEnabled());
    EXPECT_EQ(w.tblclass->model()->rowCount(), 0);
    // The warning is drawn on its pale red.
    EXPECT_GT(pixels_near(w.lbljotai->grab().toImage(), QColor(255, 208, 208)), 100);
  }
  QTemporaryDir nowhere;
  frmclass w(ctx, QStringLiteral("host=%1 dbname=bunsu user=sensei").arg(nowhere.path()));
  QSignalSpy read(&w, &frmclass::finished_reading);
  ASSERT_TRUE(read.wait(20'000) || read.count() > 0);
  EXPECT_TRUE(w.lbljotai->text().contains(QStringLiteral("読めません"))) << w.lbljotai->text().toStdString();
  EXPECT_FALSE(w.view());
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
