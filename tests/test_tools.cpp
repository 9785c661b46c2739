// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <array>
#include <memory>

#include "base/qt_look.h"
#include "base/widgets.h"
#include "tools/frmkobaisu.h"
#include "tools/frmkobaisu2.h"
#include "tools/frmyakusu.h"

namespace bunsu {
namespace {

// One QApplication on the offscreen platform for the whole program.
class QtEnvironment : public ::testing::Environment {
 public:
  // Runs once, before the first test. The platform has to be chosen before the QApplication is
  // constructed, because Qt reads the variable at that moment; set later, the tests would look for
  // a real display.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // outlast this function; hence static.
    static int argc = 1;
    static char name[] = "tools-tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    install_font_substitutes();
  }
  // Destroys the application after the last test, while RUN_ALL_TESTS is still running, instead of
  // leaving it to the destruction of the environment object.
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

// The literals in this file are UTF-8, so Japanese captions go through fromUtf8 before they are
// compared with widget texts.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// A twip is 1/1440 inch. At 96 dots per inch, 7320 twips are 7320 * 96 / 1440 = 488 pixels. Each
// axis uses its own resolution, since the two may differ.
int twips_x(int twips) { return qRound(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0); }
int twips_y(int twips) { return qRound(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440.0); }

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Goes through key events rather than setText, so the box applies its length limit as it does for
// a child. The old text is removed first, or a full box would refuse the new characters. An empty
// text just leaves the box cleared.
void retype(QLineEdit* box, const char* text) {
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, q(text));
}

// What a child sees of a label is all of it: the lines it is drawn in each
// fit its width, no number is split between two lines, the lines stay
// within the label, and the label within the window, clear of the others.
// The window lies on the screen too, unless `fits_screen` is false (a
// drill larger than the test's screen).
void expect_shown_whole(QWidget* window, bool fits_screen = true) {
  // Direct children are the controls that a label could collide with.
  const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Hidden controls and empty labels show the child nothing, so their rectangles may overlap
  // others without failing the check.
  auto in_sight = [](QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    return w->isVisible() && !(label && label->text().isEmpty());
  };
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!in_sight(label)) continue;
    SCOPED_TRACE(label->objectName().toStdString());
    const QStringList lines = drawn_lines(label);
    // Joining the lines without a separator must give back the text, so no character may get lost
    // at a line break, not even a blank.
    EXPECT_EQ(lines.join(QString()), label->text());
    const QFontMetricsF metrics(label->font(), label);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      // Blanks at the end of a line are invisible, so they may hang over the edge and are cut off
      // before measuring.
      QString line = lines[i];
      while (line.endsWith(u' ')) line.chop(1);
      EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
      if (i + 1 < lines.size()) {
        // A break between two digits would turn one number into two, and a comma at the start of a
        // line would be torn from its number. A break after the comma, as in "12," and then " 18",
        // passes.
        const QChar before = lines[i].back();
        const QChar after = lines[i + 1].front();
        EXPECT_FALSE(before.isDigit() && (after.isDigit() || after == u','))
            << lines[i].toStdString() << " | " << lines[i + 1].toStdString();
      }
    }
    // Lines are set one em apart.
    EXPECT_LE(static_cast<double>(lines.size()) * em_lines(label->font(), label).em, label->contentsRect().height() + 1.0);
    // geometry() is relative to the parent, so this and the overlap check below rely on the labels
    // being direct children of the window.
    EXPECT_TRUE(window->rect().contains(label->geometry()));
    for (QWidget* other : controls) {
      if (other == label || !in_sight(other)) continue;
      EXPECT_FALSE(label->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
  }
  if (fits_screen) {
    EXPECT_TRUE(window->screen()->geometry().contains(window->frameGeometry()));
  }
}

// The window system reports activation before the widgets hear of it.
bool becomes_active(QWidget* w) {
  // Keeps the event loop running until the window is active or the default timeout passes; false
  // means that it timed out.
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

// Reads what is really painted, so a colour set in the palette but covered by the style would show
// up.
QColor pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

// The three-term drill's denominators, as the multiples window reads them.
struct Denominators {
  std::array<QString, 3> captions;
  // The returned function captures this and looks at captions on each call. A test can thus change
  // the captions behind an open window, but this object must stay in place for as long as a window
  // holds the reader.
  frmkobaisu2::Denominators reader() {
    return [this] { return captions; };
  }
};

// The drill window the tools open over, on a screen of 800 x 600, and the
// denominators it shows.
class Tools : public ::testing::Test {
 protected:
  Denominators on_screen;  // outlives the windows, which read it
  // Members are destroyed in reverse order, so the drill goes before on_screen, taking along the
  // tool windows that are its children.
  QWidget drill;
  void SetUp() override {
    // A height of 600 is the design size, at which the tools keep a scale factor of 1.
    drill.setGeometry(0, 0, 800, 600);
    drill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&drill));
  }
  template <class Tool>
  Tool* open(Tool* tool) {
    // open() returns at once instead of waiting for the dialog to close, so the test can go on
    // working with it.
    tool->open();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tool));
    return tool;
  }
};

void expect_dialog_frame(QWidget* w, const char* caption, int inner_width, int inner_height) {
  EXPECT_EQ(w->windowTitle(), q(caption));
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(w->size(), QSize(twips_x(inner_width), twips_y(inner_height)));
  // Equal minimum and maximum sizes mean that the window cannot be resized by hand.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  const QRect screen = w->screen()->geometry();
  // The window is centred across the screen, but it is its top edge, not its middle, that lies at
  // half the height.
  EXPECT_EQ(w->x(), (screen.width() - w->width()) / 2);
  EXPECT_EQ(w->y(), screen.height() / 2);
  for (QWidget* control : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
}

TEST_F(Tools, DivisorFinderOpensWithTheDenominatorsAndItsPrompt) {
  // The second text has a leading blank, and the box must take it over unchanged.
  auto* f = open(new frmyakusu(&drill, q("12"), q(" 8")));
  expect_dialog_frame(f, "公約数をみつけよう", 7320, 2280);
  EXPECT_EQ(f->Text1->text(), q("12"));
  EXPECT_EQ(f->Text2->text(), q(" 8"));
  EXPECT_EQ(f->Text1->maxLength(), 3);
  EXPECT_EQ(f->Text1->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(f->Label4->isVisible());
  EXPECT_EQ(f->Label4->text(), q("２つの数字を入れて、約数をおしてね。"));
  EXPECT_FALSE(f->Command2->isVisible());
  EXPECT_TRUE(f->Command1->isDefault());
  for (QLabel* l : {f->Label1, f->Label2, f->Label3}) EXPECT_TRUE(l->text().isEmpty());
  EXPECT_EQ(f->Command1->text(), q("約数"));
  EXPECT_EQ(f->Command3->text(), q("おわり"));
  EXPECT_EQ(f->Text2->accessibleName(), q("2つめの数"));
  EXPECT_EQ(f->Command1->geometry(), QRect(twips_x(480), twips_y(1680), twips_x(1335), twips_y(495)));

  // Three pixels in from the corner lies on the bare window, and four pixels in from a button's
  // left edge lies on its face, clear of the caption.
  EXPECT_EQ(pixel(f, {f->width() - 3, f->height() - 3}), QColor(255, 255, 128));
  EXPECT_EQ(pixel(f->Command1, {4, f->Command1->height() / 2}), QColor(128, 128, 255));
  EXPECT_EQ(f->Label3->palette().color(QPalette::WindowText), QColor(0, 0, 192));
  EXPECT_EQ(f->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(f->Label2->font().family(), q("ＭＳ ゴシック"));
  EXPECT_DOUBLE_EQ(f->Label2->font().pointSizeF(), 13.5);
  EXPECT_TRUE(f->Label2->font().bold());
  EXPECT_DOUBLE_EQ(f->Label4->font().pointSizeF(), 15);
  EXPECT_DOUBLE_EQ(f->Text1->font().pointSizeF(), 18);

  // Four more digits are typed, but the box stops at its limit of three characters.
  QTest::keyClicks(f->Text1, q("4567"));
  EXPECT_EQ(f->Text1->text().size(), 3);
}

TEST_F(Tools, DivisorsFirstThenCommonDivisorsWhichStayUntilAskedAgain) {
  auto* f = open(new frmyakusu(&drill, q("12"), q("18")));
  click(f->Command1);
  EXPECT_EQ(f->Label2->text(), q(" 12の約数は , 1, 2, 3, 4, 6, 12"));
  EXPECT_EQ(f->Label3->text(), q(" 18の約数は , 1, 2, 3, 6, 9, 18"));
  EXPECT_TRUE(f->Label1->text().isEmpty());
  EXPECT_TRUE(f->Command2->isVisible());
  EXPECT_FALSE(f->Label4->isVisible());

  click(f->Command2);
  EXPECT_EQ(f->Label1->text(), q("12と18の公約数は,1,2,3,6"));

  retype(f->Text1, "7");
  retype(f->Text2, "0");
  click(f->Command1);
  EXPECT_EQ(f->Label2->text(), q(" 7の約数は , 1, 7"));
  EXPECT_EQ(f->Label3->text(), q(" 0の約数は "));
  // Command1 rewrites Label2 and Label3 and leaves Label1 alone, so the common divisors of 12 and
  // 18 stay until Command2 works from the new contents of the boxes.
  EXPECT_EQ(f->Label1->text(), q("12と18の公約数は,1,2,3,6"));
  EXPECT_TRUE(f->Command2->isVisible());
  EXPECT_FALSE(f->Label4->isVisible());
  click(f->Command2);
  EXPECT_EQ(f->Label1->text(), q("7と0の公約数は,1,7"));
}

TEST_F(Tools, EnterInEitherBoxActsAsDivisors) {
  auto* f = open(new frmyakusu(&drill, q("12"), q("18")));
  retype(f->Text2, "1e3");
  // The box has the focus, not the button; Enter reaches Command1 because it is the dialog's
  // default button.
  QTest::keyClick(f->Text2, Qt::Key_Return);
  EXPECT_EQ(f->Label3->text(), q(" 1000の約数は , 1, 2, 4, 5, 8, 10, 20, 25, 40, 50, 100, 125, 200, 250, 500, 1000"));
  EXPECT_TRUE(f->Command2->isVisible());

  retype(f->Text1, "9e9");
  // The Enter key of the number pad arrives as Key_Enter with the keypad modifier, not as
  // Key_Return, so it is tried separately.
  QTest::keyClick(f->Text1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(f->Label2->text(), q("9e9は大きすぎてしらべられないよ"));
  EXPECT_TRUE(f->Label1->text().isEmpty());
}

TEST_F(Tools, TheDivisorsOf840AreShownWhole) {
  auto* f = open(new frmyakusu(&drill, q("840"), q("840")));
  // The height is taken before any list is shown, as the measure for the growth below.
  const int designed = f->height();
  click(f->Command1);
  click(f->Command2);
  EXPECT_GT(drawn_lines(f->Label2).size(), 1);
  EXPECT_GT(drawn_lines(f->Label1).size(), 1);
  const int grown = f->height();
  EXPECT_GT(grown, designed);
  expect_shown_whole(f);
  // The buttons have to move down with the growing list, or it would run beneath them.
  EXPECT_GE(f->Command1->y(), f->Label1->geometry().bottom());

  // Short lists again: the window shrinks back.
  retype(f->Text1, "4");
  retype(f->Text2, "6");
  click(f->Command1);
  click(f->Command2);
  EXPECT_EQ(drawn_lines(f->Label2).size(), 1);
  // The test asks for less than the grown height, not for exactly the height at the start.
  EXPECT_LT(f->height(), grown);
  expect_shown_whole(f);
}

TEST_F(Tools, AClosedFinderIsGone) {
  // A QPointer turns null when its object is deleted. The deletion may happen only once the event
  // loop runs again, hence the wait below. One window is closed by its button and the other by
  // close(), so both ways are covered.
  QPointer<frmyakusu> divisors = open(new frmyakusu(&drill, q("4"), q("6")));
  click(divisors->Command3);
  QPointer<frmkobaisu> multiples = open(new frmkobaisu(&drill, q("4"), q("6")));
  multiples->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return divisors.isNull() && multiples.isNull(); }));
}

TEST_F(Tools, MultipleFinderOpensWithThePromptAndTheRangeNote) {
  auto* f = open(new frmkobaisu(&drill, q("4"), q("6")));
  expect_dialog_frame(f, "最小公倍数をみつけよう", 7965, 2295);
  EXPECT_EQ(f->Text1->text(), q("4"));
  EXPECT_EQ(f->Text2->text(), q("6"));
  EXPECT_EQ(f->Text2->maxLength(), 2);
  EXPECT_DOUBLE_EQ(f->Text2->font().pointSizeF(), 24);
  EXPECT_TRUE(f->Label4->isVisible());
  EXPECT_TRUE(f->Label5->isVisible());
  EXPECT_EQ(f->Label4->text(), q("数字を書いて倍数をおしてね。"));
  EXPECT_EQ(f->Label5->text(), q("（１～９９まで）"));
  EXPECT_TRUE(f->Label3->isVisible());
  // Label3 starts out visible but empty; Command3 hides it, and Command1 shows it again with the
  // common multiple.
  for (QLabel* l : {f->Label1, f->Label2, f->Label3}) EXPECT_TRUE(l->text().isEmpty());
  EXPECT_FALSE(f->Command1->isVisible());
  EXPECT_EQ(pixel(f, {f->width() - 3, f->height() - 3}), QColor(192, 255, 192));
  EXPECT_EQ(pixel(f->Command3, {4, f->Command3->height() / 2}), QColor(255, 128, 128));
  EXPECT_EQ(f->Label4->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(f->Label3->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  // No default button: Enter in a box changes nothing.
  QTest::keyClick(f->Text1, Qt::Key_Return);
  QTest::keyClick(f->Text2, Qt::Key_Return);
  EXPECT_TRUE(f->Label1->text().isEmpty());
  EXPECT_TRUE(f->Label4->isVisible());
}

TEST_F(Tools, MultiplesThenCommonMultipleThenMultiplesAgain) {
  auto* f = open(new frmkobaisu(&drill, q("4"), q("6")));
  click(f->Command3);
  EXPECT_EQ(f->Label1->text(), q("4の倍数は,4,8,12,16,20,24,28,32,36,40"));
  EXPECT_EQ(f->Label2->text(), q("6の倍数は,6,12,18,24,30,36,42,48,54,60"));
  EXPECT_FALSE(f->Label3->isVisible());
  EXPECT_TRUE(f->Command1->isVisible());
  EXPECT_FALSE(f->Label4->isVisible());
  EXPECT_FALSE(f->Label5->isVisible());

  retype(f->Text1, "07");
  // Command1 reads the boxes afresh and rewrites the lists as well: Label1 changes to 07 without
  // another click on Command3. 7 and 6 meet at 42.
  click(f->Command1);
  EXPECT_TRUE(f->Label3->isVisible());
  EXPECT_EQ(f->Label3->text(), q("07と6の最小公倍数は、42"));
  EXPECT_EQ(f->Label1->text(), q("07の倍数は,7,14,21,28,35,42,49,56,63,70"));

  // Listing the multiples again hides the common multiple, so an old result does not stay beside
  // new lists.
  click(f->Command3);
  EXPECT_FALSE(f->Label3->isVisible());
  EXPECT_TRUE(f->Command1->isVisible());
  EXPECT_FALSE(f->Label4->isVisible());
}

TEST_F(Tools, TheMultiplesOf99And98AreShownWhole) {
  auto* f = open(new frmkobaisu(&drill, q("99"), q("98")));
  // Command1 is clicked without Command3 before it, so it has to fill the lists and the result on
  // its own. 9702 is 98 times 99, just within the search over a hundred multiples.
  click(f->Command1);
  EXPECT_EQ(f->Label3->text(), q("99と98の最小公倍数は、9702"));
  expect_shown_whole(f);
  // A minus sign and an empty box give lines of a different shape, which must fit as well.
  retype(f->Text1, "-9");
  retype(f->Text2, "");
  click(f->Command1);
  EXPECT_EQ(f->Label3->text(), q("-9との最小公倍数は、0"));
  expect_shown_whole(f);
}

TEST_F(Tools, MultiplesWindowListsNineteenMultiplesOfEachDenominator) {
  on_screen.captions = {q("12"), q("8"), q("6")};
  auto* w = new frmkobaisu2(&drill, on_screen.reader());
  w->show_or_raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  expect_dialog_frame(w, "最小公倍数をみつけよう", 7965, 2475);
  EXPECT_FALSE(w->isModal());
  // The nineteenth multiples: 12 * 19 = 228, 8 * 19 = 152 and 6 * 19 = 114.
  EXPECT_TRUE(w->Label1->text().endsWith(q(", 228")));
  EXPECT_TRUE(w->Label2->text().endsWith(q(", 152")));
  EXPECT_TRUE(w->Label3->text().endsWith(q(", 114")));
  EXPECT_TRUE(w->Label1->text().startsWith(q(" 12の倍数は, 12, 24")));
  EXPECT_EQ(w->Command2->text(), q("お わ り"));
  EXPECT_EQ(w->Label1->frameShape(), QFrame::Box);
  // Near the bottom edge lies the label's background, and row 0 is its black frame.
  EXPECT_EQ(pixel(w->Label2, {w->Label2->width() / 2, w->Label2->height() - 3}), QColor(192, 255, 192));
  EXPECT_EQ(pixel(w->Label2, {w->Label2->width() / 2, 0}), QColor(0, 0, 0));
  EXPECT_EQ(pixel(w->Command2, {4, w->Command2->height() / 2}), QColor(0, 255, 0));
  expect_shown_whole(w);

  // Wider numbers test the layout, with 999 * 19 = 18981 as the last entry. The window is still
  // open, so this also shows that show_or_raise reads the captions again for a visible window.
  on_screen.captions = {q("999"), q("-99"), q(" 7")};
  w->show_or_raise();
  EXPECT_TRUE(w->Label1->text().endsWith(q(", 18981")));
  EXPECT_TRUE(w->Label2->text().endsWith(q(",-1881")));
  EXPECT_TRUE(w->Label3->text().startsWith(q(" 7の倍数は, 7, 14")));
  expect_shown_whole(w);
}

TEST_F(Tools, MultiplesWindowFollowsANewProblemOnlyWhenActivatedAgain) {
  on_screen.captions = {q("2"), q("3"), q("4")};
  auto* w = new frmkobaisu2(&drill, on_screen.reader());
  w->show_or_raise();
  ASSERT_TRUE(becomes_active(w));
  EXPECT_EQ(w->Label3->text(),
            q(" 4の倍数は, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76"));

  // The child goes back to the drill, which moves on to a new problem.
  drill.activateWindow();
  // The window must really lose activation first, or activating it later would be no change and
  // nothing would be read anew.
  ASSERT_TRUE(becomes_active(&drill));
  on_screen.captions = {q("5"), q("6"), q("7")};
  // Gives pending events time to run, so that an unwanted refresh would have happened before the
  // check that the old lists are still there.
  QTest::qWait(20);
  EXPECT_TRUE(w->Label1->text().startsWith(q(" 2の倍数は")));

  w->activateWindow();
  ASSERT_TRUE(becomes_active(w));
  EXPECT_TRUE(w->Label1->text().startsWith(q(" 5の倍数は, 5, 10")));
  EXPECT_TRUE(w->Label2->text().endsWith(q(", 114")));
  EXPECT_TRUE(w->Label3->text().endsWith(q(", 133")));
}

TEST_F(Tools, MultiplesWindowClosedByItsButtonComesBackReadAnew) {
  on_screen.captions = {q("2"), q("3"), q("4")};
  auto* w = new frmkobaisu2(&drill, on_screen.reader());
  w->show_or_raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  click(w->Command2);
  // This window is hidden and not deleted, unlike the two finders, so the same pointer is used
  // again below.
  EXPECT_FALSE(w->isVisible());
  on_screen.captions = {q("9"), q("9"), q("9")};
  w->show_or_raise();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Label2->text().startsWith(q(" 9の倍数は, 9, 18")));
}

// Enter presses whichever button has the focus, in every tool, whether or
// not the window has a default button.
TEST_F(Tools, EnterPressesTheFocusedButton) {
  // A failing ASSERT leaves just this lambda, and the test itself goes on. The focus check matters
  // because a key sent to a button without focus would not show what Enter does for a child.
  auto press = [](QPushButton* b) {
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
    b->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Return);
  };
  auto* f = open(new frmyakusu(&drill, q("12"), q("18")));
  // A widget gets the focus only in the active window, so press has to wait for this.
  ASSERT_TRUE(becomes_active(f));
  press(f->Command1);
  EXPECT_EQ(f->Label2->text(), q(" 12の約数は , 1, 2, 3, 4, 6, 12"));
  press(f->Command2);
  EXPECT_EQ(f->Label1->text(), q("12と18の公約数は,1,2,3,6"));
  // Made before the press that closes the window, since f points to a deleted object afterwards.
  QPointer<frmyakusu> divisors = f;
  press(f->Command3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return divisors.isNull(); }));

  auto* m = open(new frmkobaisu(&drill, q("4"), q("6")));
  ASSERT_TRUE(becomes_active(m));
  press(m->Command3);
  EXPECT_EQ(m->Label1->text(), q("4の倍数は,4,8,12,16,20,24,28,32,36,40"));
  EXPECT_FALSE(m->Label3->isVisible());
  press(m->Command1);
  EXPECT_TRUE(m->Label3->isVisible());
  EXPECT_EQ(m->Label3->text(), q("4と6の最小公倍数は、12"));
  QPointer<frmkobaisu> multiples = m;
  // Done without press, which sends Return, so that the number pad's Enter is tried on a focused
  // button too.
  m->Command2->setFocus();
  QTest::keyClick(m->Command2, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return multiples.isNull(); }));

  on_screen.captions = {q("2"), q("3"), q("4")};
  auto* w = new frmkobaisu2(&drill, on_screen.reader());
  w->show_or_raise();
  ASSERT_TRUE(becomes_active(w));
  press(w->Command2);
  EXPECT_FALSE(w->isVisible());
  // Its button merely hid the window, so it is removed here by hand.
  delete w;
}

// What an input method in full-width mode puts into a box: 「１２」.
TEST_F(Tools, FullWidthDigitsReadAsTheirPlainForms) {
  // Hands over the text in one commit, as an input method does, instead of as key presses. The
  // check at the end makes sure that the box keeps the characters as they are and that its length
  // limit cut nothing off.
  auto commit = [](QLineEdit* box, const char* text) {
    box->clear();
    QInputMethodEvent typed;
    typed.setCommitString(q(text));
    QApplication::sendEvent(box, &typed);
    ASSERT_EQ(box->text(), q(text));
  };
  auto* f = open(new frmyakusu(&drill, q(""), q("")));
  commit(f->Text1, "１２");
  // The wide blank counts as a character, so this text fills the limit of three exactly.
  commit(f->Text2, "\u3000１８");
  click(f->Command1);
  click(f->Command2);
  EXPECT_EQ(f->Label2->text(), q(" 12の約数は , 1, 2, 3, 4, 6, 12"));
  EXPECT_EQ(f->Label3->text(), q(" 18の約数は , 1, 2, 3, 6, 9, 18"));
  // The common line repeats the typed text, wide blank included, while the two lists above show
  // the numbers in plain digits.
  EXPECT_EQ(f->Label1->text(), q("１２と\u3000１８の公約数は,1,2,3,6"));

  auto* m = open(new frmkobaisu(&drill, q(""), q("")));
  commit(m->Text1, "１２");
  commit(m->Text2, "－３");
  click(m->Command1);
  EXPECT_EQ(m->Label1->text(), q("１２の倍数は,12,24,36,48,60,72,84,96,108,120"));
  EXPECT_EQ(m->Label2->text(), q("－３の倍数は,-3,-6,-9,-12,-15,-18,-21,-24,-27,-30"));
  // The signs differ, so the two share no multiple and the line ends in 0.
  EXPECT_EQ(m->Label3->text(), q("１２と－３の最小公倍数は、0"));
}

// The box around the pixels of `w` as drawn that differ from its background.
QRect ink_of(QWidget* w) {
  // Joins a one-pixel rectangle for each differing pixel. If none differs, the result is an empty
  // rectangle, which the caller must rule out before dividing by its size.
  const QImage image = w->grab().toImage();
  const QColor ground = w->palette().color(QPalette::Window);
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != ground) box |= QRect(x, y, 1, 1);
  return box;
}

// On a large screen the tools grow by the drill's factor like the window
// they open over: 1.8 at 1080 pixels high; at 600 they keep the design.
TEST_F(Tools, TheToolsScaleByTheDrillsFactor) {
  struct Seen {
    QSize yakusu, kobaisu, kobaisu2;
    QRect prompt_ink, button_ink;
    double list_points;
  };
  auto look = [&](int height) {
    // The width follows the height at 16:9, so 1080 gives 1920 and 600 gives 1066 after integer
    // division. The height gives the factor: 1080 / 600 = 1.8.
    drill.setGeometry(0, 0, height * 16 / 9, height);
    Seen seen;
    auto* f = open(new frmyakusu(&drill, q("840"), q("840")));
    seen.yakusu = f->size();
    // Measured before the clicks, because Command1 hides the prompt.
    seen.prompt_ink = ink_of(f->Label4);
    seen.button_ink = ink_of(f->Command3);
    seen.list_points = f->Label2->font().pointSizeF();
    click(f->Command1);
    click(f->Command2);
    // The screen check applies at the design size alone, as the enlarged drill is larger than the
    // test's screen.
    expect_shown_whole(f, height == 600);
    f->close();
    auto* m = open(new frmkobaisu(&drill, q("99"), q("98")));
    seen.kobaisu = m->size();
    click(m->Command1);
    expect_shown_whole(m, height == 600);
    m->close();
    on_screen.captions = {q("99"), q("98"), q("97")};
    auto* w = new frmkobaisu2(&drill, on_screen.reader());
    w->show_or_raise();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    seen.kobaisu2 = w->size();
    delete w;
    return seen;
  };
  const Seen design = look(600);
  EXPECT_EQ(design.yakusu, QSize(twips_x(7320), twips_y(2280)));
  EXPECT_DOUBLE_EQ(design.list_points, 13.5);
  const Seen large = look(1080);
  // Compared as floats, because 13.5 * 1.8 need not come out as exactly the same double on both
  // sides.
  EXPECT_FLOAT_EQ(static_cast<float>(large.list_points), 13.5f * 1.8f);
  const double dpi_x = QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0;
  const double dpi_y = QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440.0;
  // The size is scaled in twips and rounded once at the end: at 96 dots per inch, 7320 * 1.8 makes
  // 878.4 and so 878 pixels.
  EXPECT_EQ(large.yakusu, QSize(qRound(7320 * 1.8 * dpi_x), qRound(2280 * 1.8 * dpi_y)));
  EXPECT_EQ(large.kobaisu, QSize(qRound(7965 * 1.8 * dpi_x), qRound(2295 * 1.8 * dpi_y)));
  EXPECT_EQ(large.kobaisu2, QSize(qRound(7965 * 1.8 * dpi_x), qRound(2475 * 1.8 * dpi_y)));
  // The text itself is drawn larger, not only its box.
  for (const auto& [small, big] : {std::pair{design.prompt_ink, large.prompt_ink}, {design.button_ink, large.button_ink}}) {
    ASSERT_FALSE(small.isEmpty());
    // Glyphs are fitted to whole pixels, so the ratio is not exact; anything from 1.65 to 1.95
    // passes.
    EXPECT_NEAR(double(big.height()) / small.height(), 1.8, 0.15);
    EXPECT_NEAR(double(big.width()) / small.width(), 1.8, 0.15);
  }
}

TEST(MultiplesWindow, ClosesWithTheWindowThatOpenedIt) {
  auto* three_term = new QWidget;
  // Closing this window deletes it, and Qt deletes child objects with their parent. That is how
  // the multiples window is expected to go, without being closed itself.
  three_term->setAttribute(Qt::WA_DeleteOnClose);
  three_term->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(three_term));
  QPointer<frmkobaisu2> w = new frmkobaisu2(three_term, [] { return std::array<QString, 3>{"2", "3", "4"}; });
  w->show_or_raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  three_term->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
}

}  // namespace
}  // namespace bunsu

// A main of its own is needed to register the Qt environment, which has to happen before the tests
// run. GoogleTest takes ownership of the environment object, so it is not deleted here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new bunsu::QtEnvironment);
  // Calls the environment's SetUp before the first test and its TearDown after the last; the
  // result becomes the exit code.
  return RUN_ALL_TESTS();
}
