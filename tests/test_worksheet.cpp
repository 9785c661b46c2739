// SPDX-License-Identifier: GPL-3.0-or-later
// Worksheets and mondai_make, read back as a teacher gets them: the PDF's
// words with their places (pdftotext -bbox) against the ten problems and
// their answers, and the files mondai_make writes against mondai_check.
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_maker.h"
#include "print/worksheet.h"
#include "teacher/worksheet_dialog.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

// One word as pdftotext places it. The tests compare the text exactly and use the box to tell
// which cell the word belongs to.
struct Word {
  QRectF box;  // in points from the page's top-left corner
  QString text;
};

struct Page {
  QSizeF size;  // in points
  std::vector<Word> words;
};

struct Outcome {
  // Stays -1 for a program that did not start, ran out of time or crashed, so it cannot be taken
  // for the exit codes 0, 1 and 2 the tests look for.
  int status = -1;
  QString out;
};

// Runs a program to its end. A data_home replaces XDG_DATA_HOME in the child alone, which keeps
// the tests out of the real user's folder; left empty, the child gets the environment as it is.
Outcome run(const QString& program, const QStringList& arguments, const QString& data_home = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!data_home.isEmpty()) env.insert(QStringLiteral("XDG_DATA_HOME"), data_home);
  p.setProcessEnvironment(env);
  // Messages on standard error land in the same text as the output, so a test can look for them
  // without knowing which stream they took.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  if (!p.waitForFinished(60000)) return {};
  // The exit code means something only after a normal exit; a crash becomes -1.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString maker() { return QStringLiteral(BUNSU_BIN_DIR "/mondai_make"); }

// Has pdftotext write an HTML file beside the PDF and picks the pages and words out of it. It
// returns a value, so it cannot use ASSERT; on a failure it may return no pages, and callers check
// the count before they index.
std::vector<Page> read_pdf(const QString& pdf) {
  const QString html = pdf + QStringLiteral(".html");
  const Outcome r = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  QFile file(html);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  std::vector<Page> pages;
  // One pattern for two kinds of tag, so that a single pass keeps the words behind their page.
  // Groups 1 and 2 are filled by a page tag, 3 to 7 by a word tag.
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    // Group 1 is empty for a word tag, which is how the two are told apart. The word then goes to
    // the page opened last.
    if (!m.captured(1).isEmpty()) {
      pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
    } else if (!pages.empty()) {
      const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
      const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
      pages.back().words.push_back({QRectF(a, b), m.captured(7)});
    }
  }
  return pages;
}

// A point is 1/72 inch and an inch is 25.4 mm, so A4's 210 mm come to about 595.3 points.
constexpr double points_per_mm = 72.0 / 25.4;

// The layout is in millimetres and pdftotext gives points. Both count from the top-left corner, so
// scaling is enough and nothing is turned over.
QRectF in_points(const QRectF& mm) {
  return {mm.topLeft() * points_per_mm, mm.size() * points_per_mm};
}

// The centre of a word decides, so one whose box reaches a little over the cell's edge still
// counts. The result is sorted because the order of the words in the PDF says nothing about the
// sheet; callers sort what they expect as well.
std::vector<QString> words_in(const Page& page, const QRectF& area) {
  std::vector<QString> out;
  for (const Word& w : page.words)
    if (area.contains(w.box.center())) out.push_back(w.text);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<QString> sorted(std::vector<QString> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Joined into one string, so that a failed comparison prints the words themselves.
std::string shown(const std::vector<QString>& v) {
  QStringList l(v.begin(), v.end());
  return l.join(QLatin1Char(' ')).toStdString();
}

// The words of a page run together.
bool has_text(const Page& page, const QString& text) {
  // pdftotext may split a heading into several words. Joined without spaces they match however
  // they were split, provided they come one after another in its output.
  QString all;
  for (const Word& w : page.words) all += w.text;
  return all.contains(text);
}

// What a cell must show, worked out here from the decoded problem: every
// part that is written (the drill hides a 0), the signs and "＝"; then the
// answer's parts that are not 0, and a whole answer's whole part.
std::vector<QString> question_words(int syurui, const Problem& p) {
  // Builds the full list of words, not a sample: the cell is compared for equality, so an extra
  // word on the sheet fails as a missing one does.
  std::vector<QString> out{QStringLiteral("＝")};
  // A three-term problem shows all six captions, whatever its written flags say, and takes its two
  // signs from the problem itself. The other types have one sign, which the catalogue gives for
  // the whole type.
  const bool three = drill_screen(syurui) == Screen::three_term;
  for (std::size_t k = 0; k < 6; ++k)
    if (three || p.written[k]) out.push_back(QString::fromStdString(p.captions[k]));
  if (three) {
    out.push_back(to_qstring(operator_sign(p.hojo1)));
    out.push_back(to_qstring(operator_sign(p.hojo2)));
  } else {
    out.push_back(to_qstring(operation_sign(catalogue[static_cast<std::size_t>(syurui)].operation)));
  }
  return out;
}

std::vector<QString> answer_words(const Answer& a) {
  std::vector<QString> out;
  // A denominator of 0 means there is no fraction. So 0 and 3/4 gives "3 4", 1 and 1/2 gives "1 1
  // 2", 2 without a fraction gives "2", and an answer of nothing at all still gives "0".
  if (a.seisu != 0 || a.bunbo == 0) out.push_back(QString::number(a.seisu));
  if (a.bunbo != 0) {
    out.push_back(QString::number(a.bunsi));
    out.push_back(QString::number(a.bunbo));
  }
  return out;
}

// Each cell holds its number and its problem; on the answer page the answer
// stands right of "＝" too; the paper is the size asked for, portrait.
void expect_sheet(const QString& pdf, const Worksheet& sheet, Paper paper) {
  const std::vector<Page> pages = read_pdf(pdf);
  // The ASSERTs in this function leave only the function; the calling test goes on, to its next
  // sheet if it has one.
  ASSERT_EQ(pages.size(), 2u);
  const QSizeF want_mm = page_size(paper).size(QPageSize::Millimeter);
  for (const Page& page : pages) {
    // One point is about 0.35 mm, room for rounding but far less than the difference between the
    // papers. Checking the width and the height each on its own also catches a page turned
    // sideways.
    EXPECT_NEAR(page.size.width(), want_mm.width() * points_per_mm, 1.0);
    EXPECT_NEAR(page.size.height(), want_mm.height() * points_per_mm, 1.0);
  }
  const QString menu = to_qstring(catalogue[static_cast<std::size_t>(sheet.syurui)].menu_text);
  EXPECT_TRUE(has_text(pages[0], QStringLiteral("分数のドリル") + menu));
  EXPECT_TRUE(has_text(pages[0], QStringLiteral("なまえ")));
  EXPECT_TRUE(has_text(pages[0], QStringLiteral("月")));
  EXPECT_TRUE(has_text(pages[0], QStringLiteral("日")));
  EXPECT_TRUE(has_text(pages[1], QStringLiteral("こたえ") + menu));
  EXPECT_FALSE(has_text(pages[1], QStringLiteral("なまえ")));

  // The cells come from the same layout function the worksheet code offers, so this checks that
  // each problem lies in its own cell, not where on the paper that cell is.
  const WorksheetLayout layout = worksheet_layout(want_mm);
  ASSERT_EQ(sheet.problems.size(), 10u);
  for (std::size_t i = 0; i < sheet.problems.size(); ++i) {
    const Problem& p = sheet.problems[i];
    const QRectF cell = in_points(layout.cells[i]);
    std::vector<QString> question = question_words(sheet.syurui, p);
    // The number in brackets, "(1)" to "(10)", is a word in the cell like the others and has to be
    // in the expected list.
    question.push_back(QStringLiteral("(%1)").arg(i + 1));
    EXPECT_EQ(shown(words_in(pages[0], cell)), shown(sorted(question))) << "problem " << i + 1;

    // The answer page must repeat the question unchanged and add the answer, and nothing else.
    std::vector<QString> with_answer = question;
    for (const QString& t : answer_words(p.answer)) with_answer.push_back(t);
    EXPECT_EQ(shown(words_in(pages[1], cell)), shown(sorted(with_answer))) << "answer " << i + 1;
    const auto equals = std::find_if(pages[1].words.begin(), pages[1].words.end(), [&](const Word& w) {
      return w.text == QStringLiteral("＝") && cell.contains(w.box.center());
    });
    ASSERT_NE(equals, pages[1].words.end());
    // The strip from the right side of "＝" to the cell's edge, over the whole height of the cell.
    // The comparison before this one would pass with the answer printed anywhere in the cell; this
    // one ties it to its side of the sign.
    const QRectF right_of_equals(equals->box.right(), cell.top(), cell.right() - equals->box.right(), cell.height());
    EXPECT_EQ(shown(words_in(pages[1], right_of_equals)), shown(sorted(answer_words(p.answer)))) << "answer " << i + 1;
    // Stacked: the answer's numerator highest, its denominator lowest.
    if (p.answer.bunbo != 0) {
      std::vector<Word> answer;
      for (const Word& w : pages[1].words)
        if (right_of_equals.contains(w.box.center())) answer.push_back(w);
      const auto by_top = [](const Word& a, const Word& b) { return a.box.top() < b.box.top(); };
      // min_element and max_element return the end iterator for an empty list, and the lines below
      // dereference what they return.
      ASSERT_FALSE(answer.empty());
      // Heights are compared by the top of each word, and y grows downwards. A whole part, where
      // there is one, has to lie between the two, or it would be found in place of one of them.
      EXPECT_EQ(std::min_element(answer.begin(), answer.end(), by_top)->text, QString::number(p.answer.bunsi));
      EXPECT_EQ(std::max_element(answer.begin(), answer.end(), by_top)->text, QString::number(p.answer.bunbo));
    }
  }
}

// Every layout of the sheet: proper and mixed operands, a whole-number
// factor, a whole first operand, whole answers, three terms; both papers.
TEST(Worksheet, ThePdfHoldsTheTenProblemsAndTheirAnswers) {
  // syurui counts from 0 here, as the catalogue does; the trace below adds 1 to give the number a
  // teacher types.
  struct Case {
    int syurui;
    std::uint64_t seed;
    Paper paper;
  };
  QTemporaryDir dir;
  for (const Case c : {Case{0, 7, Paper::a4}, Case{12, 3, Paper::b5}, Case{7, 11, Paper::a4}, Case{13, 2, Paper::b5},
                       Case{20, 5, Paper::a4}, Case{21, 8, Paper::b5}, Case{19, 4, Paper::a4}}) {
    const MadeProblems made = make_problems(c.syurui, {.seed = c.seed});
    ASSERT_TRUE(made.error.empty());
    // The one seed serves twice, first to make the problems and then to shuffle them, so a failing
    // case can be run again from its row alone.
    const Worksheet sheet = worksheet_of(c.syurui, made.lines, mazeru(seeded_unit_random(c.seed)));
    const QString pdf = dir.filePath(QStringLiteral("sheet%1.pdf").arg(c.syurui));
    // An empty string is success; otherwise the comparison prints the reason the writer gave.
    ASSERT_EQ(write_worksheet_pdf(pdf, sheet, c.paper), QString());
    SCOPED_TRACE("type " + std::to_string(c.syurui + 1));
    expect_sheet(pdf, sheet, c.paper);
  }
}

// A sheet with a short row among long ones (5 - 4 1/2 beside 3 2/9 - 1 1/9):
// every number is set in one size, and every "＝" stands one under another,
// so the answer boxes line up.
TEST(Worksheet, EveryProblemOfASheetHasOneSize) {
  QTemporaryDir dir;
  std::vector<std::string> lines;
  // Whether a seed yields a whole first operand is chance, so seeds from 1 to 59 are tried until
  // one does. The ASSERT after the loop keeps the test from passing on a sheet that lacks the
  // short row.
  for (std::uint64_t seed = 1; seed < 60 && lines.empty(); ++seed) {
    const MadeProblems made = make_problems(7, {.seed = seed});
    // Fields are two digits and a space, so the five characters from position 3 are the second and
    // third fields. Both "00" means the first operand has no fraction. Only the first drill_length
    // lines are looked at, since a sheet holds no more.
    for (int i = 0; i < drill_length; ++i)
      if (made.lines[static_cast<std::size_t>(i)].starts_with("0") && made.lines[static_cast<std::size_t>(i)].substr(3, 5) == "00 00")
        lines = made.lines;
  }
  ASSERT_FALSE(lines.empty()) << "no sheet with a whole first operand";
  const Worksheet sheet = worksheet_of(7, lines);
  const QString pdf = dir.filePath(QStringLiteral("sizes.pdf"));
  ASSERT_EQ(write_worksheet_pdf(pdf, sheet, Paper::a4), QString());
  const std::vector<Page> pages = read_pdf(pdf);
  ASSERT_EQ(pages.size(), 2u);
  const WorksheetLayout layout = worksheet_layout(page_size(Paper::a4).size(QPageSize::Millimeter));
  for (const Page& page : pages) {
    std::vector<qreal> heights;
    // One list for each column of the sheet: cells 0 to 4 go to the first and 5 to 9 to the second
    // by i / 5. The signs line up within a column, so the columns are not compared with each
    // other.
    std::array<std::vector<qreal>, 2> equals_x;
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const QRectF cell = in_points(layout.cells[i]);
      // A cell without "＝" keeps its right edge here, which lies far from the signs of its
      // neighbours and shows up in the spread below.
      qreal equals_left = cell.right();
      for (const Word& w : page.words)
        if (cell.contains(w.box.center()) && w.text == QStringLiteral("＝")) equals_left = w.box.left();
      equals_x[i / 5].push_back(equals_left);
      // The numbers of the problem, left of "＝" (the answers are set smaller in their boxes).
      for (const Word& w : page.words)
        if (cell.contains(w.box.center()) && w.box.right() <= equals_left &&
            QRegularExpression(QStringLiteral("^\\d+$")).match(w.text).hasMatch())
          heights.push_back(w.box.height());
    }
    // Ten problems with three numbers each on average. Without a floor, a sheet whose numbers were
    // not recognised would have no spread to find; it also keeps minmax_element from an empty
    // list. The problem's own number has brackets and does not match the digits-only pattern.
    ASSERT_GE(heights.size(), 30u);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    // 0.3 points is about a tenth of a millimetre: rounding passes, a second font size does not.
    EXPECT_LT(*high - *low, 0.3) << "numbers from " << *low << " to " << *high << " points high";
    for (const auto& column : equals_x) {
      const auto [left, right] = std::minmax_element(column.begin(), column.end());
      EXPECT_LT(*right - *left, 0.3) << "＝ from " << *left << " to " << *right;
    }
  }
}

// The answer boxes, read from the pixels of the problem page right of each
// "＝": a box for the whole part crosses every row at the height of "＝";
// where no answer of the type has a whole part the rows between the two
// fraction boxes are empty.
TEST(Worksheet, OnlyTheBoxesTheAnswersNeed) {
  // whole_box says whether a sheet of that type has to show a box for the whole part. The types
  // with false are those where such a box would give away nothing but confusion, as no answer
  // fills it.
  const struct {
    int syurui;
    bool whole_box;
  } cases[] = {{0, false}, {4, false}, {14, false}, {16, false}, {7, true}, {12, true}, {18, true}, {21, true}};
  QTemporaryDir dir;
  constexpr double dpi = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.syurui + 1));
    const Worksheet sheet = worksheet_of(c.syurui, make_problems(c.syurui, {.seed = 5}).lines);
    const QString pdf = dir.filePath(QStringLiteral("boxes%1.pdf").arg(c.syurui));
    ASSERT_EQ(write_worksheet_pdf(pdf, sheet, Paper::a4), QString());
    const QString png = dir.filePath(QStringLiteral("boxes%1").arg(c.syurui));
    // With -singlefile pdftoppm adds only ".png" to the name it is given, with no page number, so
    // the picture can be opened under a name known beforehand. Only page 1, the one with the empty
    // boxes, is drawn.
    ASSERT_EQ(run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, png})
                  .status,
              0);
    const QImage image(png + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    const std::vector<Page> pages = read_pdf(pdf);
    ASSERT_FALSE(pages.empty());
    const WorksheetLayout layout = worksheet_layout(page_size(Paper::a4).size(QPageSize::Millimeter));
    // Pixels to a point: 100 / 72, about 1.39. It takes the word boxes, which are in points, to
    // places in the picture.
    const double k = dpi / 72.0;
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const QRectF cell = in_points(layout.cells[i]);
      const auto equals = std::find_if(pages[0].words.begin(), pages[0].words.end(), [&](const Word& w) {
        return w.text == QStringLiteral("＝") && cell.contains(w.box.center());
      });
      ASSERT_NE(equals, pages[0].words.end());
      // The starting values lie outside what a row can give, so the first row sets both.
      int fewest = 1000, most = 0;
      // Only the rows between the top and bottom of "＝" are read, because a box for the whole part
      // stands at that height while the fraction boxes lie above and below its middle.
      for (int y = qRound(equals->box.top() * k); y <= qRound(equals->box.bottom() * k); ++y) {
        int runs = 0;
        bool dark = false;
        // Starts one pixel past the sign, so that its own edge is not counted as a line of a box.
        for (int x = qRound(equals->box.right() * k) + 1; x < qRound(cell.right() * k); ++x) {
          const bool here = qGray(image.pixel(x, y)) < 160;
          // Counts where a dark stretch begins, not dark pixels: light, dark, dark, light, dark
          // gives 2. The two upright sides of one box therefore count 2 however thick they are
          // drawn.
          runs += here && !dark;
          dark = here;
        }
        fewest = std::min(fewest, runs);
        most = std::max(most, runs);
      }
      // Some row has to cut both sides of a box. This guards the check for 0 below, which a sheet
      // with no boxes at all would also meet.
      EXPECT_GE(most, 2) << "problem " << i + 1 << ": no fraction boxes";
      if (c.whole_box)
        EXPECT_GE(fewest, 2) << "problem " << i + 1 << ": no box for the whole part";
      else
        EXPECT_EQ(fewest, 0) << "problem " << i + 1 << ": a box for a whole part no answer has";
    }
  }
}

// The printer's way: the same pages through a printer set up as the print
// dialog's is (its PDF output stands in for the paper).
TEST(Worksheet, APrinterGetsTheSamePages) {
  QTemporaryDir dir;
  for (const Paper paper : {Paper::a4, Paper::b5}) {
    const MadeProblems made = make_problems(5, {.seed = 31});
    const Worksheet sheet = worksheet_of(5, made.lines, mazeru(seeded_unit_random(31)));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(paper == Paper::a4 ? QStringLiteral("a4.pdf") : QStringLiteral("b5.pdf"));
    printer.setOutputFileName(pdf);
    // The paper has to be set before painting starts, since the page size checked in expect_sheet
    // comes from the printer.
    set_up_printer(printer, paper);
    ASSERT_TRUE(paint_worksheet(printer, sheet));
    // The PDF is read while the printer object still exists, so paint_worksheet must have ended
    // its painting by the time it returns; until then the file is not complete.
    expect_sheet(pdf, sheet, paper);
  }
}

// A sheet drawn from a type's file, as the score window's and mondai_make's
// are: a file the drill could not use gives the drill's own words for it,
// and nothing is drawn.
TEST(Worksheet, AFileTheDrillCannotUseGivesNoSheet) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good")), bad = dir.filePath(QStringLiteral("bad"));
  std::vector<std::string> lines = make_problems(4, {.seed = 3}).lines;
  // The stream is a temporary and closes at the end of the statement, so the file is fully written
  // before anything reads it.
  std::ofstream(good.toStdString(), std::ios::binary) << problem_file_text(lines);
  lines[2] = "00 05 0x 00 05 01 00 05 03 00 00";
  std::ofstream(bad.toStdString(), std::ios::binary) << problem_file_text(lines);
  int draws = 0;
  // Counts how often the order is drawn. worksheet_of_file gets the function and not a finished
  // order, so a refused file can be shown to use up no draw.
  const auto draw = [&] {
    ++draws;
    return mazeru(seeded_unit_random(8));
  };

  const FileWorksheet drawn = worksheet_of_file(4, good, draw);
  ASSERT_TRUE(drawn.sheet);
  EXPECT_EQ(drawn.fault, QString());
  // The same sheet made straight from the lines with the same two seeds. Equal texts and answers
  // in equal places show that going through the file changed neither the problems nor their order.
  const Worksheet expected = worksheet_of(4, make_problems(4, {.seed = 3}).lines, mazeru(seeded_unit_random(8)));
  ASSERT_EQ(drawn.sheet->problems.size(), expected.problems.size());
  for (std::size_t i = 0; i < expected.problems.size(); ++i) {
    EXPECT_EQ(problem_texts(4, drawn.sheet->problems[i]), problem_texts(4, expected.problems[i])) << i;
    EXPECT_EQ(drawn.sheet->problems[i].answer, expected.problems[i].answer) << i;
  }
  EXPECT_EQ(draws, 1);

  for (const QString& path : {bad, dir.filePath(QStringLiteral("missing"))}) {
    const FileWorksheet refused = worksheet_of_file(4, path, draw);
    EXPECT_FALSE(refused.sheet);
    // The files here are called bad and missing, yet the message has to name mon5, the type's own
    // file, along with the folder it was looked for in.
    EXPECT_TRUE(refused.fault.contains(QStringLiteral("mon5"))) << refused.fault.toStdString();
    EXPECT_TRUE(refused.fault.contains(dir.path())) << refused.fault.toStdString();
  }
  EXPECT_TRUE(worksheet_of_file(4, bad, draw).fault.contains(QStringLiteral("の3行目がまちがっています")));
  // Still 1 from the good file, after three calls that were refused.
  EXPECT_EQ(draws, 1);
}

TEST(Worksheet, APdfThatCannotBeWrittenSaysWhy) {
  QTemporaryDir dir;
  const Worksheet sheet = worksheet_of(0, make_problems(0, {}).lines);
  // Two ways to fail: the folder above the file does not exist, and the path is itself a folder.
  // The wording is left open; only an empty result, which would mean success, is wrong.
  EXPECT_NE(write_worksheet_pdf(dir.filePath(QStringLiteral("none/sheet.pdf")), sheet, Paper::a4), QString());
  EXPECT_NE(write_worksheet_pdf(dir.path(), sheet, Paper::a4), QString());
}

// googletest builds a new fixture for each test, so each gets its own temporary folder and no file
// made by one test is there for the next.
class MakerCommand : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  // Passed to the programs as XDG_DATA_HOME. The fixture does not create it, which lets a test see
  // whether the maker did.
  QString home() const { return dir_.filePath(QStringLiteral("home")); }
  QString own() const { return dir_.filePath(QStringLiteral("home/bunsu-drill")); }
};

// Into the teacher's own folder by default, where mondai_check finds it and
// finds nothing to say; the same seed gives the same bytes; an existing
// file stays unless --force.
TEST_F(MakerCommand, WritesACheckedFileAndNeverOverwritesUnasked) {
  // The command counts types from 1 and the library from 0, so type 5 here is make_problems(4)
  // below.
  const Outcome made = run(maker(), {QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("12")}, home());
  ASSERT_EQ(made.status, 0) << made.out.toStdString();
  const QString path = own() + QStringLiteral("/mon5");
  EXPECT_TRUE(made.out.contains(path)) << made.out.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray first = file.readAll();
  file.close();
  // Opened without the Text flag, so the line ends arrive as written. Each line closes with CR LF,
  // and 20 is the count when none is asked for.
  EXPECT_EQ(first.count("\r\n"), 20);
  EXPECT_EQ(first.toStdString(), problem_file_text(make_problems(4, {.seed = 12}).lines));

  const Outcome own_checked = run(QStringLiteral(BUNSU_BIN_DIR "/mondai_check"), {}, home());
  EXPECT_EQ(own_checked.status, 0) << own_checked.out.toStdString();
  // The only word is that the files the teacher did not make come from the drill.
  EXPECT_FALSE(own_checked.out.contains(QStringLiteral("mon5"))) << own_checked.out.toStdString();

  // Another seed on purpose: with seed 12 an overwritten file would hold the same bytes and the
  // comparison below could not tell.
  const Outcome again = run(maker(), {QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("13")}, home());
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.out.contains(QStringLiteral("--force"))) << again.out.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), first);
  file.close();

  const Outcome forced =
      run(maker(), {QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("13"), QStringLiteral("--force")}, home());
  EXPECT_EQ(forced.status, 0) << forced.out.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_NE(file.readAll(), first);
}

TEST_F(MakerCommand, AWrongCallSaysWhatIsWrong) {
  // Exit code 2 is for a call that is wrong in itself, always with the usage text; a right call
  // that cannot be carried out gives 1, as the missing folder at the end does.
  struct Case {
    QStringList arguments;
    QString says;
  };
  // In one row the option comes before the type: 8 is too low for type 1, whose least is 9, but
  // that can only be known once all the arguments are read. Type 6 with 9 shows that the least
  // belongs to the type, 10 there.
  const std::vector<Case> cases{
      {{}, QStringLiteral("問題の種類")},
      {{QStringLiteral("0")}, QStringLiteral("1 から 22")},
      {{QStringLiteral("23")}, QStringLiteral("1 から 22")},
      {{QStringLiteral("5"), QStringLiteral("--count"), QStringLiteral("10")}, QStringLiteral("20 から 31")},
      {{QStringLiteral("5"), QStringLiteral("--seed")}, QStringLiteral("数を書いて")},
      {{QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("x1")}, QStringLiteral("までの数")},
      {{QStringLiteral("5"), QStringLiteral("--max-denominator"), QStringLiteral("99")}, QStringLiteral("12 から 30")},
      // Below the type's least, the message names that least.
      {{QStringLiteral("--max-denominator"), QStringLiteral("8"), QStringLiteral("1")}, QStringLiteral("分母は 9 から 30")},
      {{QStringLiteral("6"), QStringLiteral("--max-denominator"), QStringLiteral("9")}, QStringLiteral("分母は 10 から 30")},
      {{QStringLiteral("5"), QStringLiteral("--paper"), QStringLiteral("A3"), QStringLiteral("--worksheet"), QStringLiteral("a.pdf")},
       QStringLiteral("A4 か B5")},
      {{QStringLiteral("5"), QStringLiteral("--fresh")}, QStringLiteral("--worksheet")},
      {{QStringLiteral("5"), QStringLiteral("--what")}, QStringLiteral("わからない指定")},
  };
  for (const Case& c : cases) {
    const Outcome r = run(maker(), c.arguments, home());
    EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(r.out.contains(c.says)) << c.arguments.join(' ').toStdString() << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("使い方"))) << r.out.toStdString();
  }
  // None of the wrong calls may have made the teacher's folder, so arguments have to be checked
  // before anything is written.
  EXPECT_FALSE(QDir(own()).exists());
  const Outcome missing = run(maker(), {QStringLiteral("5"), QStringLiteral("--folder"), dir_.filePath(QStringLiteral("nowhere"))}, home());
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.out.contains(QStringLiteral("見つかりません"))) << missing.out.toStdString();
}

// A folder that takes no file is told of in Japanese, from the command line
// as a teacher types it; root runs the maker without its right to write
// anywhere, as a teacher's account is.
TEST_F(MakerCommand, AFolderThatTakesNoFileSaysWhyInJapanese) {
  const QString file = dir_.filePath(QStringLiteral("afile"));
  // Opening for writing creates the empty file, and the temporary closes it at once.
  QFile(file).open(QIODevice::WriteOnly);
  const QString closed = dir_.filePath(QStringLiteral("closed"));
  QDir().mkdir(closed);
  // Reading and entering stay allowed and only writing is taken away, so the folder is found and
  // can be listed at the end, and the failure comes from creating the file.
  QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  const QString as_a_user = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (::geteuid() == 0 && as_a_user.isEmpty()) GTEST_SKIP() << "root needs setpriv to be held to the permission bits";
  // Root passes over permission bits through its capabilities. setpriv takes the two that do so
  // out of the bounding and inheritable sets before it starts the maker, so the closed folder is
  // closed for root as well. Any other user runs the maker directly.
  const auto run_maker = [&](const QStringList& arguments) {
    if (::geteuid() != 0) return run(maker(), arguments, home());
    return run(as_a_user,
               QStringList{QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                           QStringLiteral("--inh-caps=-dac_override,-dac_read_search"), maker()} + arguments,
               home());
  };
  // Both uses, making a problem file and making a worksheet, meet both obstacles: a file where a
  // folder is wanted and a folder without write permission.
  const struct {
    QStringList arguments;
    QString says;
  } cases[] = {
      {{QStringLiteral("5"), QStringLiteral("--folder"), file}, QStringLiteral("「%1」はフォルダではありません").arg(file)},
      {{QStringLiteral("5"), QStringLiteral("--worksheet"), QStringLiteral("x.pdf"), QStringLiteral("--folder"), file},
       QStringLiteral("「%1」はフォルダではありません").arg(file)},
      {{QStringLiteral("5"), QStringLiteral("--folder"), closed},
       QStringLiteral("「%1/mon5」に書きこめませんでした（このフォルダに書きこむ権限がありません）").arg(closed)},
      {{QStringLiteral("5"), QStringLiteral("--worksheet"), closed + QStringLiteral("/sheet.pdf")},
       QStringLiteral("「%1/sheet.pdf」に書きこめませんでした（このフォルダに書きこむ権限がありません）").arg(closed)},
  };
  for (const auto& c : cases) {
    const Outcome r = run_maker(c.arguments);
    const std::string line = c.arguments.join(' ').toStdString();
    EXPECT_EQ(r.status, 1) << line << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("mondai_make: ") + c.says)) << line << "\n" << r.out.toStdString();
    // Nothing of the system's or the toolkit's English.
    EXPECT_FALSE(r.out.contains(QStringLiteral("denied")) || r.out.contains(QStringLiteral("QPainter")) ||
                 r.out.contains(QStringLiteral("QPdf")))
        << line << "\n" << r.out.toStdString();
  }
  // A failed write must leave nothing half done behind; Hidden is there so that a temporary file
  // with a dot name would be seen too.
  EXPECT_TRUE(QDir(closed).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The help gives each type's least highest denominator, from the catalogue.
TEST_F(MakerCommand, TheHelpGivesEachTypesLeastHighestDenominator) {
  const Outcome help = run(maker(), {QStringLiteral("--help")}, home());
  ASSERT_EQ(help.status, 0);
  // Group 1 is the least denominator and group 2 the types that share it, parted by a comma and a
  // space. MultilineOption lets ^ and $ match at each line of the help, not just at its two ends.
  static const QRegularExpression row(QStringLiteral(R"re(^ *(\d+) から 30 まで: 種類 ([\d, ]+)$)re"),
                                      QRegularExpression::MultilineOption);
  std::map<int, int> least_of;
  for (auto it = row.globalMatch(help.out); it.hasNext();) {
    const auto m = it.next();
    for (const QString& t : m.captured(2).split(QStringLiteral(", "))) least_of[t.toInt()] = m.captured(1).toInt();
  }
  // Checked before the loop, because operator[] on the map would quietly add a 0 for a type the
  // help leaves out.
  ASSERT_EQ(least_of.size(), static_cast<std::size_t>(exercise_count)) << help.out.toStdString();
  for (int t = 1; t <= exercise_count; ++t)
    EXPECT_EQ(least_of[t], catalogue[static_cast<std::size_t>(t - 1)].least_max_denominator) << t;
  // Two values written out, so that a wrong number in the catalogue, which the help would repeat,
  // is still noticed for these types.
  EXPECT_EQ(least_of[5], 12);
  EXPECT_EQ(least_of[1], 9);
}

// Made without a seed, the file is told with the whole command that makes it
// again, every option included.
TEST_F(MakerCommand, TheSameAgainLineNamesEveryOption) {
  const Outcome made = run(maker(), {QStringLiteral("5"), QStringLiteral("--count"), QStringLiteral("24"),
                                     QStringLiteral("--max-denominator"), QStringLiteral("13")},
                           home());
  ASSERT_EQ(made.status, 0) << made.out.toStdString();
  // The seed was chosen by the maker, so it is matched as any digits; the other options must
  // appear with the values given. Group 1 holds the arguments alone, ready to be run.
  const auto m = QRegularExpression(QStringLiteral("mondai_make (5 --seed \\d+ --count 24 --max-denominator 13) で"))
                     .match(made.out);
  ASSERT_TRUE(m.hasMatch()) << made.out.toStdString();
  const QString again = dir_.filePath(QStringLiteral("again"));
  ASSERT_TRUE(QDir().mkpath(again));
  QStringList arguments = m.captured(1).split(QLatin1Char(' '));
  // A second folder keeps the first file for comparison; in the same folder the maker would refuse
  // to overwrite it.
  arguments << QStringLiteral("--folder") << again;
  ASSERT_EQ(run(maker(), arguments, home()).status, 0);
  QFile first(own() + QStringLiteral("/mon5")), second(again + QStringLiteral("/mon5"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  // Equal bytes show that the seed printed is the one that was used, which its presence in the
  // message alone would not.
  EXPECT_EQ(first.readAll(), second.readAll());
}

// The worksheet of the command line draws its ten from the teacher's own
// file when there is one, in the order a drill of that seed draws.
TEST_F(MakerCommand, AWorksheetDrawsFromTheTypesFileAsADrillDoes) {
  // The file has to exist before the worksheet is asked for. It is made with seed 21 and the sheet
  // drawn with seed 6, so the two uses of a seed cannot be mistaken for each other.
  ASSERT_EQ(run(maker(), {QStringLiteral("14"), QStringLiteral("--seed"), QStringLiteral("21")}, home()).status, 0);
  const QString pdf = dir_.filePath(QStringLiteral("sheet.pdf"));
  const Outcome r = run(maker(), {QStringLiteral("14"), QStringLiteral("--worksheet"), pdf, QStringLiteral("--seed"),
                              QStringLiteral("6"), QStringLiteral("--paper"), QStringLiteral("b5")},
                    home());
  ASSERT_EQ(r.status, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(own() + QStringLiteral("/mon22"))) << r.out.toStdString();
  // Type 14 is index 13 and its file is mon22: file numbers do not simply follow type numbers. The
  // expected sheet is built from the file as read back, shuffled with the seed given on the
  // command line.
  const ReadResult read = read_problem_file((own() + QStringLiteral("/mon22")).toStdString());
  expect_sheet(pdf, worksheet_of(13, read.problems, mazeru(seeded_unit_random(6))), Paper::b5);

  // The PDF from the first run is still there, so a worksheet too is kept unless --force is given.
  const Outcome again = run(maker(), {QStringLiteral("14"), QStringLiteral("--worksheet"), pdf}, home());
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.out.contains(QStringLiteral("--force"))) << again.out.toStdString();
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
