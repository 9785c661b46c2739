// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's windows, driven as a teacher drives them: 「問題をつくる」 with
// its choices, preview, saving and printing, and 「プリントする」 of the
// score window.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <fstream>

#include "app/command_line.h"
#include "bank/catalogue.h"
#include "bank/problem_check.h"
#include "bank/problem_maker.h"
#include "score/frmtokuten.h"
#include "teacher/maker_window.h"
#include "teacher/worksheet_dialog.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// A file that cannot be opened reads the same as an empty one, so the tests first assert that the
// file exists or that saving it succeeded.
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Asks the pdfinfo tool and returns what follows the first colon of its "Page size:" line. Without
// the tool or that line the result is empty, which makes the comparison in the test fail.
QString page_size_of(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Page size:"))) return line.section(QLatin1Char(':'), 1).trimmed();
  return {};
}

// Counts exact matches only, so pixels blended at the smoothed edge of a glyph do not count.
// QRect's bottom() and right() are the last row and column inside it, hence the `<=`.
int pixels_of(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// The shown controls of `window` (the window's own, not those inside a
// compound control) lie inside it and none covers another.
void expect_no_overlap(QWidget* window, const std::vector<QWidget*>& controls) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Controls may sit in different parents, so each is mapped to the window's coordinates before
    // they are compared.
    const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
    EXPECT_TRUE(window->rect().contains(a)) << controls[i]->objectName().toStdString();
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QRect b(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size());
      EXPECT_FALSE(a.intersects(b)) << controls[i]->objectName().toStdString() << " / "
                                    << controls[j]->objectName().toStdString();
    }
  }
}

// Finds a dialog that a click has opened, at any depth below `parent`. Hidden children are passed
// over, and of several visible ones the last found is taken. The result is null when none showed
// up during the wait, so callers assert on it before use.
template <class T>
T* wait_for_child(QWidget* parent) {
  T* found = nullptr;
  wait_until([&] {
    for (T* c : parent->findChildren<T*>())
      if (c->isVisible()) found = c;
    return found != nullptr;
  });
  return found;
}

// The window starts from the fixed seed 42, so a test can call make_problems with the same seed
// and choices and expect the very same lines. `dir` is declared before `window` and therefore
// outlives it.
class Maker : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString folder() const { return dir.filePath(QStringLiteral("own")); }
  std::unique_ptr<MakerWindow> window;
  void SetUp() override {
    window = std::make_unique<MakerWindow>(folder(), 42);
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
};

// What the window shows is what the maker makes for the type, the count and
// the highest denominator chosen, and it is drawn: the operands in the drill's
// blue and green, the answers in red.
TEST_F(Maker, ShowsTheProblemsOfTheChoicesAsFractions) {
  EXPECT_EQ(window->lines(), make_problems(0, {.seed = 42}).lines);
  EXPECT_EQ(window->problem_list->count(), 20);

  window->cmbsyurui->setFocus();
  // The box starts at the first type, index 0, so four presses lead to index 4.
  for (int i = 0; i < 4; ++i) QTest::keyClick(window->cmbsyurui, Qt::Key_Down);
  EXPECT_EQ(window->syurui(), 4);
  // Choosing a type also sets the denominator box, to the highest denominator in that type's
  // number range.
  EXPECT_EQ(window->spnbunbo->value(), number_range(catalogue[4]).highest_denominator);
  EXPECT_EQ(window->lines(), make_problems(4, {.seed = 42, .max_denominator = window->spnbunbo->value()}).lines);

  window->spnkazu->setFocus();
  QTest::keyClicks(window->spnkazu, QString());
  window->spnkazu->setValue(31);
  EXPECT_EQ(window->problem_list->count(), 31);
  window->spnbunbo->setValue(20);
  // The seed is still 42: changing the type, the count or the denominator makes the set anew
  // without moving on to the next seed.
  EXPECT_EQ(window->lines(), make_problems(4, {.count = 31, .seed = 42, .max_denominator = 20}).lines);

  const QImage shown = window->problem_list->grab().toImage();
  const int half = shown.width() / 2;
  const QRect first_cell(0, 0, half, 110);
  // Blue, then green, then the red answer, left to right.
  const auto columns_of = [&](QColor colour) {
    // The range starts out inverted, so a colour that is not there gives {width, -1} and would
    // pass the order checks below. The pixel counts that come first catch that case.
    int first = shown.width(), last = -1;
    for (int y = first_cell.top(); y <= first_cell.bottom(); ++y)
      for (int x = first_cell.left(); x <= first_cell.right(); ++x)
        if (shown.pixelColor(x, y) == colour) first = std::min(first, x), last = std::max(last, x);
    return std::pair{first, last};
  };
  EXPECT_GT(pixels_of(shown, first_cell, QColor(0, 0, 255)), 20);
  EXPECT_GT(pixels_of(shown, first_cell, QColor(0, 128, 0)), 20);
  EXPECT_GT(pixels_of(shown, first_cell, QColor(255, 0, 0)), 20);
  // The last blue column must lie left of the first green one, so the operands may not even
  // overlap.
  EXPECT_LT(columns_of(QColor(0, 0, 255)).second, columns_of(QColor(0, 128, 0)).first);
  EXPECT_LT(columns_of(QColor(0, 128, 0)).second, columns_of(QColor(255, 0, 0)).first);

  // Spoken, one line a problem with its answer.
  const QStringList spoken = window->problem_list->accessibleDescription().split(QLatin1Char('\n'));
  // Must hold before spoken[0] is read; 31 is the count chosen above.
  ASSERT_EQ(spoken.size(), 31);
  EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("1: "))) << spoken[0].toStdString();
  EXPECT_TRUE(spoken[0].contains(QStringLiteral("＋ "))) << spoken[0].toStdString();
}

TEST_F(Maker, ANewSetComesFromTheNextSeedByButtonAndKey) {
  const auto first = window->lines();
  QTest::mouseClick(window->cmdtukuru, Qt::LeftButton);
  EXPECT_EQ(window->seed(), 43u);
  EXPECT_NE(window->lines(), first);
  // Qt gives a window's shortcuts only to the active window.
  window->activateWindow();
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(window->seed(), 44u);
  // The set depends on the seed alone here: making sets 43 and 44 in turn gives the same lines as
  // starting at 44.
  EXPECT_EQ(window->lines(), make_problems(0, {.seed = 44}).lines);
}

// Saved into the teacher's folder, where the file check has nothing to say;
// an existing file is replaced only when the teacher says so.
TEST_F(Maker, SavesIntoTheTeachersFolderAndAsksBeforeReplacing) {
  QTest::mouseClick(window->cmdhozon, Qt::LeftButton);
  // File names count from 1 while the types count from 0, so type 0 is saved as mon1.
  const QString path = folder() + QStringLiteral("/mon1");
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(check_problem_file(0, path.toStdString()).empty());
  EXPECT_TRUE(window->lblkekka->text().contains(path)) << window->lblkekka->text().toStdString();
  const QByteArray saved = read_all(path);

  // A new set comes first, so that the file on disk and the lines in the window differ. Otherwise
  // the checks below could not tell a kept file from a replaced one.
  QTest::mouseClick(window->cmdtukuru, Qt::LeftButton);
  QTest::mouseClick(window->cmdhozon, Qt::LeftButton);
  // The click returns while the question is still open, so the box can be looked for and answered
  // from here.
  auto* question = wait_for_child<QMessageBox>(window.get());
  ASSERT_NE(question, nullptr);
  QAbstractButton* stop = nullptr;
  QAbstractButton* replace = nullptr;
  // The conditional picks which pointer to assign: the button marked やめる goes to `stop`, any other
  // to `replace`.
  for (QAbstractButton* b : question->buttons()) (b->text() == QStringLiteral("やめる") ? stop : replace) = b;
  ASSERT_NE(stop, nullptr);
  QTest::mouseClick(stop, Qt::LeftButton);
  EXPECT_EQ(read_all(path), saved);

  QTest::mouseClick(window->cmdhozon, Qt::LeftButton);
  question = wait_for_child<QMessageBox>(window.get());
  ASSERT_NE(question, nullptr);
  for (QAbstractButton* b : question->buttons())
    if (b->text() == QStringLiteral("書きかえる")) QTest::mouseClick(b, Qt::LeftButton);
  // The file must hold exactly the lines now shown; the next check makes sure that these are not
  // the first set again.
  EXPECT_EQ(read_all(path).toStdString(), problem_file_text(window->lines()));
  EXPECT_NE(read_all(path), saved);
}

// The box of the highest denominator goes no lower than the type can make a
// file with, and says so; at that least a file is made for every type.
TEST_F(Maker, TheHighestDenominatorStartsAtTheTypesLeast) {
  // Numbers written out by hand, to hold the catalogue itself to them. The loop below only
  // compares the window with the catalogue and would follow a wrong entry there. `syurui` counts
  // from 0, so 21 is the type that the trace calls 22.
  const struct {
    int syurui, least;
  } written_out[] = {{0, 9}, {3, 5}, {4, 12}, {5, 10}, {10, 12}, {11, 10}, {13, 5}, {21, 5}};
  for (const auto& c : written_out) EXPECT_EQ(catalogue[static_cast<std::size_t>(c.syurui)].least_max_denominator, c.least);
  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    SCOPED_TRACE("type " + std::to_string(syurui + 1));
    const int least = catalogue[static_cast<std::size_t>(syurui)].least_max_denominator;
    window->cmbsyurui->setCurrentIndex(syurui);
    EXPECT_EQ(window->spnbunbo->minimum(), least);
    EXPECT_TRUE(window->spnbunbo->toolTip().contains(QStringLiteral("%1 から 30").arg(least)))
        << window->spnbunbo->toolTip().toStdString();
    window->spnbunbo->setFocus();
    window->spnbunbo->setValue(least);
    // One step down from the least value must change nothing.
    QTest::keyClick(window->spnbunbo, Qt::Key_Down);
    EXPECT_EQ(window->spnbunbo->value(), least);
    // At the least denominator the set must still be full, 20 problems, and ready to save.
    EXPECT_TRUE(window->cmdhozon->isEnabled()) << window->lblkekka->text().toStdString();
    EXPECT_EQ(window->problem_list->count(), 20);
  }
}

// The line that says how to make the same problems again, run as written,
// makes the very file the window saved: the type, the seed, the count and the
// highest denominator.
TEST_F(Maker, TheSameAgainLineMakesTheSavedFile) {
  // The choices vary so that the line has to carry each of them: 25 problems in the first case,
  // and a different highest denominator in each.
  const struct {
    int syurui, count, max_denominator;
  } cases[] = {{4, 25, 14}, {18, 20, 9}, {20, 20, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.syurui + 1));
    // The type has to be chosen first, because choosing it sets the denominator box and its
    // minimum; a value entered earlier would be lost.
    window->cmbsyurui->setCurrentIndex(c.syurui);
    window->spnkazu->setValue(c.count);
    window->spnbunbo->setValue(c.max_denominator);
    // Moves on to a further seed, so the line must name the current one and not the seed the
    // window was opened with.
    QTest::mouseClick(window->cmdtukuru, Qt::LeftButton);
    const QString said = window->lblkekka->text();
    // Captures the arguments between the command's name and the word でも: lower-case letters,
    // digits, hyphens and spaces.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("mondai_make ([-0-9a-z ]+) でも")).match(said);
    ASSERT_TRUE(m.hasMatch()) << said.toStdString();
    ASSERT_TRUE(window->save(true));
    // A folder for each case, apart from the window's own, so the command cannot write over the
    // file it is compared with.
    const QString again = dir.filePath(QStringLiteral("again%1").arg(c.syurui));
    ASSERT_TRUE(QDir().mkpath(again));
    QStringList arguments = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Passed as separate arguments with no shell between, so a path with spaces stays whole.
    arguments << QStringLiteral("--folder") << again;
    QProcess p;
    p.start(QStringLiteral(BUNSU_BIN_DIR "/mondai_make"), arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The command is given only a folder; it must arrive at the same file name by itself.
    const QString name = QFileInfo(window->target_path()).fileName();
    EXPECT_EQ(read_all(again + QLatin1Char('/') + name), read_all(window->target_path())) << said.toStdString();
  }
}

TEST_F(Maker, PrintsTenOfTheSetOnTheChosenPaper) {
  QTest::mouseClick(window->cmdprint, Qt::LeftButton);
  auto* dialog = wait_for_child<WorksheetDialog>(window.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->opta4->isChecked());
  QTest::mouseClick(dialog->optb5, Qt::LeftButton);
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  ASSERT_TRUE(dialog->save_pdf(pdf));
  // This is the Japanese B5 of 182 x 257 mm: 182 / 25.4 * 72 is 515.9 and 257 / 25.4 * 72 is
  // 728.5, which round to 516 and 729. ISO B5 would be smaller, about 499 x 709.
  EXPECT_EQ(page_size_of(pdf), QStringLiteral("516 x 729 pts")) << page_size_of(pdf).toStdString();
  EXPECT_TRUE(dialog->lblkekka->text().contains(pdf));
  // The folder "nowhere" does not exist, and saving there has to report failure.
  EXPECT_FALSE(dialog->save_pdf(dir.filePath(QStringLiteral("nowhere/sheet.pdf"))));
  QTest::mouseClick(dialog->cmdyameru, Qt::LeftButton);
  // findChildren returns hidden dialogs too, so this waits until the dialog is destroyed, not
  // merely closed.
  EXPECT_TRUE(wait_until([&] { return window->findChildren<WorksheetDialog*>().isEmpty(); }));
}

TEST_F(Maker, EveryControlHasItsPlaceAtBothScreenSizes) {
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
    window->resize(size);
    // Layouts settle through posted events; without this the controls could still have the places
    // of the previous size.
    QCoreApplication::processEvents();
    expect_no_overlap(window.get(), {window->lblmidasi, window->cmbsyurui, window->spnkazu, window->spnbunbo,
                                     window->scroll, window->lblkekka, window->lblbasyo, window->cmdtukuru,
                                     window->cmdhozon, window->cmdprint, window->cmdtojiru});
  }
  // The loop leaves the window at 1080 high, 1.8 times the first height; the type has to be larger
  // than 18 points there.
  EXPECT_GT(window->cmdhozon->font().pointSizeF(), 12 * 1.5);  // grown with the height
  // The casts give the list one common type, without which the loop could not deduce it.
  for (QWidget* w : {static_cast<QWidget*>(window->cmbsyurui), static_cast<QWidget*>(window->spnkazu),
                     static_cast<QWidget*>(window->spnbunbo), static_cast<QWidget*>(window->scroll)})
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

TEST(TeacherStart, TheOptionOpensTheMakerAndLeavesTheRestAlone) {
  const StartOptions teacher = read_command_line({QStringLiteral("bunsu-drill"), QStringLiteral("--teacher"),
                                                  QStringLiteral("--folder"), QStringLiteral("/x")});
  EXPECT_TRUE(teacher.teacher);
  EXPECT_EQ(teacher.folder, QStringLiteral("/x"));
  EXPECT_TRUE(teacher.error.isEmpty());
  EXPECT_FALSE(read_command_line({QStringLiteral("bunsu-drill")}).teacher);
  EXPECT_TRUE(help_text().contains(QStringLiteral("--teacher")));
}

// `ctx` holds the addresses of the two recorders, so they are declared before it and outlive the
// window. A test sets what it needs in `ctx` before open(), which adds the screen and the type and
// then builds the window. A second open() replaces the window of the first.
class ScorePrint : public ::testing::Test {
 protected:
  RecordingServices services;
  RecordingHandOver hand_over;
  AppContext ctx = test_context(&services, &hand_over);
  std::unique_ptr<frmtokuten> window;
  void open(QSize screen, int syurui) {
    ctx.screen = screen;
    ctx.syurui = static_cast<std::int16_t>(syurui);
    window = std::make_unique<frmtokuten>(ctx, DrillResult{10});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
};

TEST_F(ScorePrint, TheButtonStandsWhereTheWindowHasNothing) {
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
    open(size, 0);
    ASSERT_TRUE(window->cmdprint->isVisible());
    expect_no_overlap(window.get(), {window->Label1, window->Label2, window->Label3, window->Command1,
                                     window->Command2, window->Command3, window->cmdprint, window->cmdkiroku});
    const QImage shown = window->grab().toImage();
    const QRect button = window->cmdprint->geometry();
    // The controls may be apart and the button still be painted over, so the picture is checked as
    // well: of a button of 120 x 30, 3600 pixels, more than 1200 must be white.
    EXPECT_GT(pixels_of(shown, button, Qt::white), button.width() * button.height() / 3);
  }
}

TEST_F(ScorePrint, PrintsTenOfTheDrillsType) {
  open({800, 600}, 20);
  QTest::mouseClick(window->cmdprint, Qt::LeftButton);
  auto* dialog = wait_for_child<WorksheetDialog>(window.get());
  ASSERT_NE(dialog, nullptr);
  // No file chooser here, where a child may press too: the PDF goes to the
  // documents folder (the home folder when there is none) under the type's name.
  QTemporaryDir home;
  const QByteArray real_home = qgetenv("HOME");
  // Sends the home folder to a temporary one for the length of the click, so the test writes
  // nothing into the real one. It is put back at once, which means the place of the PDF must be
  // settled within the click.
  qputenv("HOME", home.path().toLocal8Bit());
  QTest::mouseClick(dialog->cmdpdf, Qt::LeftButton);
  qputenv("HOME", real_home);
  // Type 20, counted from 0, carries the number 21 in the file name.
  const QString pdf = home.filePath(QStringLiteral("分数のプリント21.pdf"));
  ASSERT_TRUE(QFileInfo::exists(pdf));
  // A4 is 210 x 297 mm, 595 x 842 points when rounded; pdfinfo adds the name of a size it knows.
  EXPECT_EQ(page_size_of(pdf), QStringLiteral("595 x 842 pts (A4)")) << page_size_of(pdf).toStdString();
  EXPECT_TRUE(dialog->lblkekka->text().contains(pdf)) << dialog->lblkekka->text().toStdString();
  EXPECT_TRUE(window->findChildren<QFileDialog*>().isEmpty());
  // Making the PDF must not hand anything over to another program.
  EXPECT_TRUE(hand_over.asked.empty());
}

TEST_F(ScorePrint, AFileTheDrillCouldNotUseIsToldOf) {
  QTemporaryDir own;
  // The one line has three numbers, too few for a problem, so the file is there but cannot be
  // used. Binary mode keeps the line end as written, and the unnamed stream closes the file at the
  // end of this statement, before the window opens.
  std::ofstream((own.path() + QStringLiteral("/mon1")).toStdString(), std::ios::binary) << "00 05 02\r\n";
  ctx.own_dirs = {own.path()};
  open({800, 600}, 0);
  QTest::mouseClick(window->cmdprint, Qt::LeftButton);
  // Exactly one message, and it has to be there before messages[0] is read.
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_NE(services.messages[0].text.find("mon1"), std::string::npos) << services.messages[0].text;
  // The message takes the place of the print dialog; no sheet is offered from other problems.
  EXPECT_TRUE(window->findChildren<WorksheetDialog*>().isEmpty());
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
