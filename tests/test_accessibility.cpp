// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets: every control a child can see, in every window,
// has a name in Japanese (or the digit or sign it shows), found by walking
// the accessibility tree the way an assistive tool does.
#include <QAccessible>
#include <QApplication>
#include <cstring>
#include <QListWidget>
#include <QPushButton>
#include <set>

#include "app/accessibility.h"
#include "drill/frmbunsu.h"
#include "drill_fixture.h"
#include "menu/frmhyosi.h"
#include "rules/spoken_problem.h"
#include "base/widgets.h"
#include "score/frmtokuten.h"
#include "tools/frmkobaisu.h"
#include "tools/frmkobaisu2.h"
#include "tools/frmyakusu.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Roles of what a child reads or acts on; layout-only containers are left out.
bool meets_the_child(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::EditableText:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::MenuItem:
      return true;
    default:
      return false;
  }
}

// Japanese, or only the digits and signs a label shows ("7", "100", "＝").
bool readable_name(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (QChar c : name)
    if (c.unicode() > 0x7f) return true;
  for (QChar c : name)
    if (!c.isDigit() && !QStringLiteral(" -+=").contains(c)) return false;
  return true;
}

struct Walk {
  std::vector<std::string> unnamed;
  int named = 0;
  std::set<QString> names;
};

void walk(QAccessibleInterface* node, Walk& out, const QString& path) {
  if (!node || !node->isValid() || node->state().invisible) return;
  const QString here = path + "/" + (node->object() ? node->object()->objectName() : QString()) + "[" +
                       QString::number(node->role()) + "]";
  // Text a label shows only while a problem is on screen may be empty now;
  // what counts is what a child meets, so an empty label is no control.
  const bool empty_label = node->role() == QAccessible::StaticText && node->text(QAccessible::Name).isEmpty();
  if (meets_the_child(node->role()) && !empty_label) {
    const QString name = node->text(QAccessible::Name);
    if (readable_name(name)) {
      ++out.named;
      out.names.insert(name);
    } else {
      out.unnamed.push_back(here.toStdString() + " '" + name.toStdString() + "'");
    }
  }
  for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), out, here);
}

Walk walk_window(QWidget* window) {
  Walk out;
  walk(QAccessible::queryAccessibleInterface(window), out, window->metaObject()->className());
  return out;
}

// A problem said as a teacher reads it, from the line of a problem file.
TEST(SpokenProblem, OnePhraseInTheOrderItIsSaid) {
  const struct {
    int syurui;
    const char* line;
    const char* said;
  } cases[] = {
      {0, "00 07 02 00 07 02 00 07 04 00 00", "7ぶんの2 たす 7ぶんの2"},
      {1, "01 05 02 02 05 01 03 05 03 00 00", "1と5ぶんの2 たす 2と5ぶんの1"},
      {7, "03 00 00 01 05 02 01 05 03 00 00", "3 ひく 1と5ぶんの2"},
      {12, "00 07 02 00 00 03 00 07 06 00 00", "7ぶんの2 かける 3"},
      {16, "00 07 06 00 00 03 00 07 02 00 00", "7ぶんの6 わる 3"},
      {20, "05 01 05 02 05 01 00 05 04 00 01", "5ぶんの1 たす 5ぶんの2 ひく 5ぶんの1"},
      {21, "03 01 02 01 05 02 02 03 15 02 03", "3ぶんの1 かける 2ぶんの1 わる 5ぶんの2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(spoken_problem(decode_problem(c.line, c.syurui), c.syurui), c.said) << c.line;
}

class Accessibility : public DrillTest {};

// Among the programs on the desktop a screen reader names this one by what
// it is; the short name its settings and folders go by stays.
TEST_F(Accessibility, TheProgramByItsJapaneseName) {
  const QString short_name = QCoreApplication::applicationName();
  // One made before, as a screen reader's bridge may ask early.
  QAccessible::queryAccessibleInterface(QCoreApplication::instance());
  install_accessibility();
  QAccessibleInterface* program = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->role(), QAccessible::Application);
  EXPECT_EQ(program->text(QAccessible::Name), QStringLiteral("分数ドリル"));
  EXPECT_EQ(QCoreApplication::applicationName(), short_name);
  auto* menu = new frmhyosi(ctx);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QAccessibleInterface* above = QAccessible::queryAccessibleInterface(menu)->parent();
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(above->text(QAccessible::Name), QStringLiteral("分数ドリル"));
  EXPECT_EQ(menu->windowTitle(), QStringLiteral("ルミタス ver 2"));
  delete menu;
}

TEST_F(Accessibility, TheMenu) {
  auto* menu = new frmhyosi(ctx);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const Walk w = walk_window(menu);
  EXPECT_TRUE(w.unnamed.empty()) << ::testing::PrintToString(w.unnamed);
  for (const char* name : {"学習を始める", "音あり", "音なし", "えらんでね", "学習することを選んでね"})
    EXPECT_TRUE(w.names.count(QString::fromUtf8(name))) << name;
  EXPECT_TRUE(w.names.count(QString::fromUtf8(catalogue[0].menu_text.data(), catalogue[0].menu_text.size())));
  delete menu;
}

TEST_F(Accessibility, BothDrillWindowsWithTheirHints) {
  for (int syurui : {0, 14, 20}) {
    SCOPED_TRACE(syurui);
    DrillWindow* d = open_started(syurui);
    d->run(Command::first_hint);
    QTest::qWait(20);
    const Walk w = walk_window(d);
    EXPECT_TRUE(w.unnamed.empty()) << ::testing::PrintToString(w.unnamed);
    // The active slot is named with the problem, the others by their place.
    EXPECT_TRUE(d->lblkotae[0]->accessibleName().startsWith(QStringLiteral("第1問。")));
    for (const char* name : {"分母", "分子", "7", "0", "たしかめる", "なおす", "ヒント１", "もう一度", "もどる",
                             "終わる"})
      EXPECT_TRUE(w.names.count(QString::fromUtf8(name))) << name;
    EXPECT_GT(w.named, 30);
    delete d;
  }
}

TEST_F(Accessibility, TheScoreWindow) {
  auto* score = new frmtokuten(ctx, {7});
  score->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(score));
  const Walk w = walk_window(score);
  EXPECT_TRUE(w.unnamed.empty()) << ::testing::PrintToString(w.unnamed);
  for (const char* name : {"あなたのとくてんは 70 てん", "70", "てん", "もう一度する", "別の問題をする", "終わりにする"})
    EXPECT_TRUE(w.names.count(QString::fromUtf8(name))) << name;
  delete score;
}

// The focus goes where a screen reader says what a child must hear: the
// active slot named with the problem at each problem, the slot again with
// what is written at each key, the mark of the judgement, with the sound on
// or off.
TEST_F(Accessibility, TheFocusCarriesTheProblemTheDigitsAndTheJudgement) {
  for (const int syurui : {0, 20}) {
    for (const std::int16_t otonasi : {std::int16_t{0}, std::int16_t{1}}) {
      SCOPED_TRACE(::testing::Message() << "type " << syurui << " sound off " << otonasi);
      ctx.otonasi = otonasi;
      DrillWindow* d = open_started(syurui);
      d->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
      auto focused = [] { return QApplication::focusWidget(); };
      auto said = [&](int slot) { return d->lblkotae[static_cast<std::size_t>(slot)]->accessibleName(); };
      const QString first = QStringLiteral("第1問。") + QString::fromStdString(spoken_problem(d->problem(), syurui)) +
                            QStringLiteral("。答えの整数を書いてね");
      EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == d->lblkotae[0]; }));
      EXPECT_EQ(said(0), first);
      // The blinking slot keeps the problem in its name until a key.
      QTest::qWait(3 * ctx.timings.blink_ms);
      EXPECT_EQ(said(0), first);

      QTest::keyClick(focused(), Qt::Key_Shift);
      EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == d->lblkotae[1]; }));
      EXPECT_EQ(said(0), QStringLiteral("整数"));
      EXPECT_EQ(said(1), QStringLiteral("分母"));
      for (const char* typed : {"2", "21"}) {
        QTest::keyClick(focused(), static_cast<char>(typed[std::strlen(typed) - 1]));
        EXPECT_EQ(said(1), QStringLiteral("分母 ") + QLatin1String(typed));
        // The focus leaves and comes back, so that it arrives on the new name.
        EXPECT_NE(focused(), d->lblkotae[1]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == d->lblkotae[1]; }));
      }
      QTest::keyClick(focused(), Qt::Key_Backspace);
      EXPECT_EQ(said(1), QStringLiteral("分母"));
      // A wrong answer; Enter on the slot presses たしかめる, as it did when
      // たしかめる had the focus.
      write(d, wrong(d->answer()));
      QTest::keyClick(focused(), Qt::Key_Return);
      EXPECT_EQ(focused(), d->lblbatu);
      EXPECT_EQ(d->lblbatu->accessibleName(), QStringLiteral("× まちがい"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return d->lblmondaisu->text() == QStringLiteral("第2問") && !d->pausing(); }, 3000));
      EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == d->lblkotae[0]; }));
      EXPECT_TRUE(said(0).startsWith(QStringLiteral("第2問。"))) << said(0).toStdString();

      write(d, d->answer());
      QTest::keyClick(focused(), Qt::Key_Space);
      EXPECT_EQ(focused(), d->lblmaru);
      EXPECT_EQ(d->lblmaru->accessibleName(), QStringLiteral("○ せいかい"));
      delete d;
    }
  }
}

// The score window starts with the focus on the score; Enter and Space there
// press 「もう一度する」 as they did when it had the focus.
TEST_F(Accessibility, TheScoreWindowStartsOnTheScore) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    hand_over.asked.clear();
    auto* score = new frmtokuten(ctx, {9});
    score->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(score));
    EXPECT_EQ(QApplication::focusWidget(), score->Label1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(score->Label1)->text(QAccessible::Name),
              QStringLiteral("あなたのとくてんは 90 てん"));
    QTest::keyClick(score->Label1, key);
    ASSERT_EQ(hand_over.asked.size(), 1u) << key;
    EXPECT_EQ(hand_over.asked[0], drill_screen(ctx.syurui));
    delete score;
  }
}

// The two tool buttons of the drill are reached by Tab and pressed by keys.
TEST_F(Accessibility, TheNumberToolButtonsByKeys) {
  auto* d = static_cast<frmbunsu*>(open_started(0));
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  for (LabelButton* tool : {d->lblkoyakusu, d->lblkobaisu}) {
    SCOPED_TRACE(tool->objectName().toStdString());
    bool reached = false;
    for (int i = 0; i < 30 && !reached; ++i) {
      QWidget* focused = QApplication::focusWidget();
      QTest::keyClick(focused ? focused : d, Qt::Key_Tab);
      reached = QApplication::focusWidget() == tool;
    }
    ASSERT_TRUE(reached);
    QTest::keyClick(tool, Qt::Key_Return);
    QWidget* opened = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      opened = QApplication::activeModalWidget();
      return opened != nullptr;
    }));
    if (opened) opened->close();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  }
}

TEST_F(Accessibility, TheNumberTools) {
  QWidget parent;
  parent.resize(800, 600);
  parent.show();
  std::vector<QWidget*> tools{new frmyakusu(&parent, "12", "18"), new frmkobaisu(&parent, "4", "6"),
                              new frmkobaisu2(&parent, [] { return std::array<QString, 3>{"12", "8", "6"}; })};
  for (QWidget* tool : tools) {
    SCOPED_TRACE(tool->metaObject()->className());
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    // Press every button but the end once, so the answers a child asks for are on screen.
    for (QPushButton* b : tool->findChildren<QPushButton*>())
      if (b->isVisible() && !QString(b->text()).remove(QLatin1Char(' ')).contains(QStringLiteral("おわり"))) b->click();
    const Walk w = walk_window(tool);
    EXPECT_TRUE(w.unnamed.empty()) << ::testing::PrintToString(w.unnamed);
    EXPECT_GT(w.named, 2);
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
