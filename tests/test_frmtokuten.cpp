#include <QLabel>
#include <QPushButton>

#include "score/frmtokuten.h"
#include "rules/score_layout.h"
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
  frmtokuten* open(int tokuten, int syurui = 0) {
    ctx.syurui = static_cast<std::int16_t>(syurui);
    auto* w = new frmtokuten(ctx, {static_cast<std::int16_t>(tokuten)});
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

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
