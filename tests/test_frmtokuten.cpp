// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "bank/problem_line.h"
#include "layout/score_layout.h"
#include "rules/drill_review.h"
#include "score/frmtokuten.h"
#include "score/review_panel.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

TEST(ScoreLayout, FifthsOfTheHeight) {
  const ScoreLayout s = score_layout(792, 575);
  EXPECT_EQ(s.u, 115);
  EXPECT_EQ(s.a, 23);
  EXPECT_FLOAT_EQ(s.label2.left, 230);
  EXPECT_FLOAT_EQ(s.label2.top, 253);
  EXPECT_FLOAT_EQ(s.label2.width, 230);
  EXPECT_FLOAT_EQ(s.label3.left, 460);
  EXPECT_FLOAT_EQ(s.label3.top, 345);
  EXPECT_FLOAT_EQ(s.label3.width, 115);
  EXPECT_FLOAT_EQ(s.label3.height, 69);
  EXPECT_EQ(s.label2_points, 119);
  EXPECT_EQ(s.label3_points, 29);
  EXPECT_EQ(s.label1_points, 59);
  EXPECT_EQ(s.button_points, 14);
  for (const ScoreBox& b : {s.command1, s.command2, s.command3}) {
    EXPECT_FLOAT_EQ(b.left, 562);
    EXPECT_FLOAT_EQ(b.width, 230);
    EXPECT_FLOAT_EQ(b.height, 28.75f);
  }
  EXPECT_FLOAT_EQ(s.command1.top, 460);
  EXPECT_FLOAT_EQ(s.command2.top, 494.5f);
  EXPECT_FLOAT_EQ(s.command3.top, 529);

  const ScoreLayout tall = score_layout(800, 600);
  EXPECT_EQ(tall.u, 120);
  EXPECT_EQ(tall.label2_points, 124);
  EXPECT_FLOAT_EQ(tall.command1.top, 480);
  EXPECT_FLOAT_EQ(tall.command2.top, 516);
  EXPECT_FLOAT_EQ(tall.command3.top, 552);
}

class Score : public ::testing::Test {
 protected:
  RecordingServices services;
  RecordingHandOver hand_over;
  AppContext ctx = test_context(&services, &hand_over);
  QPointer<frmtokuten> window;
  void TearDown() override { delete window.data(); }
  frmtokuten* open(int tokuten, int syurui = 0, std::vector<ReviewLine> review = {}) {
    ctx.syurui = static_cast<std::int16_t>(syurui);
    auto* w = new frmtokuten(ctx, {static_cast<std::int16_t>(tokuten), std::move(review)});
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    window = w;
    return w;
  }
};

TEST_F(Score, ShowsTenAPoint) {
  for (const auto& [points, text] : {std::pair{0, "0"}, {7, "70"}, {10, "100"}}) {
    frmtokuten* w = open(points);
    EXPECT_EQ(w->Label2->text(), QString::fromLatin1(text));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("あなたのとくてんは"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("てん"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ポムロ　得点"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("もう一度する"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("別の問題をする"));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("終わりにする"));
    EXPECT_EQ(w->Command2->geometry(), QRect(560, 516, 240, 30));
    delete w;
  }
}

TEST_F(Score, TheThreeWaysOn) {
  const struct { int syurui; int button; Screen next; } cases[] = {
      {7, 1, Screen::two_term}, {20, 1, Screen::three_term}, {3, 2, Screen::menu}};
  for (const auto& c : cases) {
    hand_over.asked.clear();
    frmtokuten* w = open(5, c.syurui);
    QTest::mouseClick(c.button == 1 ? w->Command1 : w->Command2, Qt::LeftButton);
    ASSERT_EQ(hand_over.asked.size(), 1u);
    EXPECT_EQ(hand_over.asked[0], c.next);
    EXPECT_FALSE(w->isVisible());
  }
  EXPECT_EQ(hand_over.ends, 0);
  frmtokuten* w = open(5);
  QTest::mouseClick(w->Command3, Qt::LeftButton);
  EXPECT_EQ(hand_over.ends, 1);
}

TEST_F(Score, EnterPressesTheFocusedButton) {
  const struct { int button; Qt::Key key; Qt::KeyboardModifiers modifiers; Screen next; } cases[] = {
      {1, Qt::Key_Return, Qt::NoModifier, Screen::two_term},
      {2, Qt::Key_Return, Qt::NoModifier, Screen::menu},
      {2, Qt::Key_Enter, Qt::KeypadModifier, Screen::menu},
  };
  for (const auto& c : cases) {
    hand_over.asked.clear();
    frmtokuten* w = open(5);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QPushButton* button = c.button == 1 ? w->Command1 : w->Command2;
    button->setFocus();
    QTest::keyClick(button, c.key, c.modifiers);
    ASSERT_EQ(hand_over.asked.size(), 1u) << c.button;
    EXPECT_EQ(hand_over.asked[0], c.next);
  }
  frmtokuten* w = open(5);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->Command3->setFocus();
  QTest::keyClick(w->Command3, Qt::Key_Return);
  EXPECT_EQ(hand_over.ends, 1);
}

// The box around the pixels of `image` for which `ink` holds.
template <class Ink>
QRect ink_box(const QImage& image, Ink ink) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ink(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// The score's digits and the boy as drawn: the digits are the red ink with
// the boy hidden; the boy is whatever differs from the background with the
// texts hidden.
struct DrawnScore {
  QRect digits, boy;
};

DrawnScore drawn(frmtokuten* w) {
  DrawnScore d;
  w->background->hide();
  d.digits = ink_box(w->grab().toImage(),
                     [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; });
  w->background->show();
  // The texts and the buttons hidden, the boy is all that is left.
  const std::initializer_list<QWidget*> others = {w->Label1,   w->Label2,    w->Label3,    w->Command1,
                                                  w->Command2, w->Command3,  w->cmdkiroku, w->cmdprint,
                                                  w->cmdrensyu, w->cmdminaosi};
  for (QWidget* other : others) other->hide();
  const QImage picture = w->grab().toImage();
  const QColor ground = picture.pixelColor(w->width() - 2, w->height() / 3);
  d.boy = ink_box(picture.copy(0, 0, w->width() / 2, w->height()), [&](const QColor& c) { return c != ground; });
  for (QWidget* other : others) other->show();
  w->cmdminaosi->setVisible(w->minaosi->bands.size() > 0);
  return d;
}

// The boy grows with the window like every control, and stands clear of the
// score on every screen, a full score included.
TEST_F(Score, TheBoyScalesWithTheWindowAndLeavesTheScoreClear) {
  std::vector<DrawnScore> seen;
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(1024, 768)}) {
    ctx.screen = screen;
    frmtokuten* w = open(10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const DrawnScore d = drawn(w);
    SCOPED_TRACE(screen.height());
    ASSERT_FALSE(d.digits.isEmpty());
    ASSERT_FALSE(d.boy.isEmpty());
    EXPECT_FALSE(d.boy.intersects(d.digits));
    EXPECT_GT(d.boy.height(), screen.height() / 2);
    // Below the heading's fifth of the height.
    EXPECT_GE(d.boy.top(), screen.height() / 5);
    seen.push_back(d);
    delete w;
  }
  EXPECT_NEAR(double(seen[1].boy.height()) / seen[0].boy.height(), 1.8, 0.02);
  EXPECT_NEAR(double(seen[1].boy.width()) / seen[0].boy.width(), 1.8, 0.02);
}

// Ten wrong answers, the most a drill has, with the longest lines the
// patterns give a child.
std::vector<ReviewLine> ten_wrong_answers() {
  const struct {
    int syurui;
    const char* line;
    std::array<std::string, 3> written;
  } answers[] = {
      {19, "02 04 01 01 02 01 01 02 01 00 00", {"", "2", "1"}},     // 2 1/4 ÷ 1 1/2 as (2+1)/4
      {7, "03 05 01 01 05 03 01 05 03 00 00", {"1", "5", "8"}},     // the borrowed one as ten
      {6, "00 05 04 00 05 01 00 05 03 00 00", {"", "", "3"}},       // straight across, no denominator
      {12, "00 03 02 00 00 04 02 03 02 00 00", {"", "12", "8"}},    // 2/3 x 4 over 12
      {8, "03 04 01 01 04 03 01 02 01 00 00", {"2", "2", "1"}},     // smaller from larger
      {18, "00 03 02 00 04 03 00 09 08 00 00", {"", "12", "6"}},    // not turned over
      {20, "02 01 03 01 04 01 01 12 01 00 00", {"", "9", "3"}},     // three terms straight across
      {21, "02 01 03 02 04 01 01 03 01 02 03", {"", "12", "1"}},    // three terms, not turned over
      {1, "04 05 04 01 05 03 06 05 02 00 00", {"5", "5", "7"}},     // a fraction part over one
      {13, "01 03 01 00 00 04 05 03 01 00 00", {"4", "3", "1"}},    // the whole part only
  };
  std::vector<ReviewLine> out;
  for (const auto& a : answers) out.push_back(review_line(a.syurui, decode_problem(a.line, a.syurui), a.written));
  return out;
}

// The columns of `image` inside `box` that hold ink: pixels well away from
// the white of the review.
std::pair<int, int> ink_columns(const QImage& image, const QRect& box) {
  int first = -1, last = -1;
  for (int x = box.left(); x <= box.right(); ++x)
    for (int y = box.top(); y <= box.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 160) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(Score, TheReviewShowsEachWrongAnswerWholeAtBothSizes) {
  for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    ctx.screen = screen;
    frmtokuten* w = open(0, 0, ten_wrong_answers());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->cmdminaosi->isVisible());
    EXPECT_EQ(w->cmdminaosi->text(), QStringLiteral("見なおし"));
    EXPECT_FALSE(w->cmdminaosi->geometry().intersects(w->Command2->geometry()));
    EXPECT_FALSE(w->cmdminaosi->geometry().intersects(w->cmdkiroku->geometry()));
    if (qEnvironmentVariableIsSet("BUNSU_SHOTS"))
      w->grab().save(QStringLiteral("%1/score-%2.png").arg(qEnvironmentVariable("BUNSU_SHOTS")).arg(screen.width()));
    QTest::mouseClick(w->cmdminaosi, Qt::LeftButton);
    ReviewPanel* r = w->minaosi;
    ASSERT_TRUE(r->isVisible());
    EXPECT_EQ(r->geometry(), w->rect());
    ASSERT_EQ(r->bands.size(), 10u);
    const QImage image = r->grab().toImage();
    if (qEnvironmentVariableIsSet("BUNSU_SHOTS"))
      image.save(QStringLiteral("%1/review-%2.png").arg(qEnvironmentVariable("BUNSU_SHOTS")).arg(screen.width()));
    const QRect close = r->cmdtojiru->geometry();
    for (std::size_t k = 0; k < r->bands.size(); ++k) {
      const ReviewPanel::Band& b = r->bands[k];
      SCOPED_TRACE(k);
      for (QLabel* l : {b.problem, b.written, b.answer, b.advice}) {
        SCOPED_TRACE(l->objectName().toStdString());
        const QRect box = l->geometry();
        EXPECT_TRUE(r->rect().contains(box));
        EXPECT_LE(box.bottom(), close.top());
        // Drawn, big enough to read, and nothing cut off at the right.
        const auto [first, last] = ink_columns(image, box);
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_LT(last, box.right() - 1) << "cut off at the right";
        EXPECT_GE(l->font().pixelSize(), 15);
      }
      // The figures are larger than the line beneath them, which stands
      // below them and not over the next answer.
      EXPECT_GT(b.problem->font().pixelSize(), b.advice->font().pixelSize());
      EXPECT_GE(b.advice->geometry().top(), b.problem->geometry().bottom());
      if (k + 1 < r->bands.size()) {
        EXPECT_LT(b.advice->geometry().bottom(), r->bands[k + 1].problem->geometry().top());
      }
    }
    EXPECT_EQ(r->bands[1].written->text(), QStringLiteral("書いた答え　1 8/5"));
    EXPECT_EQ(r->bands[1].answer->text(), QStringLiteral("正しい答え　1 3/5"));
    EXPECT_EQ(r->bands[1].problem->text(), QStringLiteral("3 1/5 － 1 3/5"));
    EXPECT_EQ(r->bands[2].written->text(), QStringLiteral("書いた答え　3/□"));
    // Closing it gives the score back, the three ways on as they were.
    QTest::mouseClick(r->cmdtojiru, Qt::LeftButton);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(w->Command1->isVisible());
    delete w;
  }
}

TEST_F(Score, NoReviewWithoutAWrongAnswer) {
  frmtokuten* w = open(10);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_FALSE(w->cmdminaosi->isVisible());
  EXPECT_FALSE(w->minaosi->isVisible());
}

// On a 16:9 screen the score window shows its 4:3 design in the middle, as
// on a 4:3 screen of the same height; the buttons of the record and of the
// worksheet go with it.
TEST_F(Score, CentresTheDesignOnAWideScreen) {
  ctx.screen = {1440, 1080};
  frmtokuten* design = open(7);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(design));
  const QImage at_4_3 = design->grab().toImage();
  delete design;
  ctx.screen = {1920, 1080};
  frmtokuten* wide = open(7);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wide));
  expect_design_centred(wide->grab().toImage(), at_4_3);
  // The design width follows the screen's height, so a 4:3 window keeps the
  // layout of its worked values.
  EXPECT_FLOAT_EQ(score_layout(792, 575, 800).command1.left, 562);
  EXPECT_FLOAT_EQ(score_layout(1920, 1050, 1440).label2.left, 240 + 2 * 210);
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
