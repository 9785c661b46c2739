// SPDX-License-Identifier: GPL-3.0-or-later
// Text that fits its box, read from rendered pixels: numbers never split,
// lines that end only between phrases, and type drawn smaller rather than
// cut. Run once more at a device-pixel ratio of 2.
#include <QImage>
#include <set>

#include "base/line_breaks.h"
#include "base/widgets.h"
#include "drill/frmbunsu.h"
#include "drill_fixture.h"
#include "menu/frmhyosi.h"
#include "score/frmtokuten.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// Each text with a "|" wherever a line may end.
TEST(LineStarts, EndLinesOnlyBetweenPhrases) {
  const char16_t* cases[] = {
      u"ヒント１|(f.1)",
      u"もう|一度|(f.3)",
      u"もどる|(f.4)",
      u"終わる|(f.5)",
      u"→(shift)をおすと|答えを|書く|場所がうごくよ。",
      u"答えは|約分して、|仮分数は|帯分数にしてね。",
      u"学習をはじめます。",
      u"学習することを|選んでね",
      u"あなたのとくてんは",
      u"公約数をみつける",
      u"２つの|数字を|入れて、|約数をおしてね。",
      u"数字を|書いて|倍数をおしてね。",
      u"（１～９９まで）",
      u" 12の|約数は , |1, |2, |3, |4, |6, |12",
      u"12と|18の|公約数は,|1,|2,|3,|6",
      u"4の|倍数は,|4,|8,|12,|16",
      u"-99の|倍数は,|-99,|-198",
      u"4と|6の|最小公倍数は、|12",
      u"9e9は|大きすぎてしらべられないよ",
      u"100　|点",
      u"第10問",
      u"9899",
      u"１２３",
      u"ちょっとー",
      u"1 1/4 |＋ |2 3/7 |→ |3 4/11（正しくは |3 19/28）",
  };
  for (const char16_t* marked : cases) {
    QString text;
    std::vector<qsizetype> expected;
    for (const char16_t* c = marked; *c; ++c) {
      if (*c == u'|') expected.push_back(text.size());
      else text += QChar(*c);
    }
    EXPECT_EQ(line_starts(text), expected) << QString::fromUtf16(marked).toStdString();
  }
}

// Lines filled phrase by phrase to a width, here counted in letters: "/"
// stands for each line feed expected.
TEST(LineStarts, BreakLinesOnlyBetweenPhrases) {
  struct Case {
    const char16_t* text;
    double width;
    const char16_t* lines;
  };
  const Case cases[] = {
      {u"分母の 12 と、分子の 8 は 4 で約分できるよ。", 20, u"分母の 12 と、分子の 8 は 4 で/約分できるよ。"},
      {u"分母の 12 と、分子の 8 は 4 で約分できるよ。", 11, u"分母の 12 と、/分子の 8 は 4 で/約分できるよ。"},
      // A phrase longer than a line stands alone, whole.
      {u"答えは約分できるよ。", 3, u"答えは/約分できるよ。"},
      // Line feeds of the text stay; a short text is left as it is.
      {u"書きこめませんでした。\nもう一度", 40, u"書きこめませんでした。/もう一度"},
      {u"下にあるよ", 40, u"下にあるよ"},
      {u"", 10, u""},
  };
  const auto letters = [](QStringView s) { return static_cast<double>(s.size()); };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(broken_at_phrases(text, c.width, letters), QString::fromUtf16(c.lines).replace(u'/', u'\n'))
        << text.toStdString() << " at " << c.width;
  }
}

// Type that does not fit is drawn at the largest size that does: the size
// chosen fits as it is, and one step larger does not.
TEST(FitText, ChoosesTheLargestSizeThatFits) {
  QImage screen(1, 1, QImage::Format_RGB32);
  screen.setDotsPerMeterX(3780);  // 96 dpi
  screen.setDotsPerMeterY(3780);
  struct Case {
    const char16_t* text;
    const char* family;
    qreal size;  // pixels, or points when `points`
    bool points;
    QSizeF area;
    int lines;
  };
  const Case cases[] = {
      {u"学習することを選んでね", "Noto Serif CJK JP", 106, false, {1000, 120}, 1},  // too wide
      {u"学習することを選んでね", "Noto Serif CJK JP", 79.5, true, {1400, 60}, 1},   // too low
      {u"学習を始める", "Noto Sans Mono CJK JP", 69, false, {300, 90}, 1},
      {u"ヒント１(f.1)", "Noto Sans Mono CJK JP", 40, false, {120, 90}, 2},  // keeps its two lines
      {u"分母と分子を入れてね。答えを確かめよう", "Noto Sans CJK JP", 30, true, {260, 70}, 3},  // set again
      {u"12と18の公約数は,1,2,3,6", "Noto Sans CJK JP", 24, false, {90, 200}, 2},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    QFont font(QString::fromLatin1(c.family));
    font.setBold(true);
    const auto size_of = [&](const QFont& f) { return c.points ? f.pointSizeF() : qreal(f.pixelSize()); };
    const auto at = [&](qreal size) {
      QFont f = font;
      if (c.points) f.setPointSizeF(size);
      else f.setPixelSize(static_cast<int>(size));
      return f;
    };
    const TextFit fit = fit_text(text, at(c.size), c.area, c.lines, &screen);
    const qreal chosen = size_of(fit.font);
    ASSERT_LT(chosen, c.size) << "the case is meant not to fit at full size";
    EXPECT_EQ(size_of(fit_text(text, fit.font, c.area, c.lines, &screen).font), chosen) << "does not fit";
    const qreal larger = c.points ? chosen + c.size / 100 : chosen + 1;
    EXPECT_LT(size_of(fit_text(text, at(larger), c.area, c.lines, &screen).font), larger)
        << "a larger size fits too: " << larger;
  }
}

// What a box shows, in device pixels: where its ink lies inside the border.
struct Ink {
  QRect area;    // inside the border
  QRect bounds;  // of the ink; empty when there is none
  int runs = 0;  // runs of columns with ink, one per digit of a number
  qreal em = 0;  // one line of the box's own font
  bool at_edges = false;  // ink in the outermost pixels: cut off
};

bool is_ink(QRgb pixel, QColor fill) {
  return std::abs(qRed(pixel) - fill.red()) + std::abs(qGreen(pixel) - fill.green()) +
             std::abs(qBlue(pixel) - fill.blue()) >
         150;
}

template <class Box>
Ink ink_of(Box* box) {
  const qreal ratio = box->devicePixelRatioF();
  QImage image(box->size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  const QColor fill = box->look().fill.isValid() ? box->look().fill : QColor(Qt::white);
  image.fill(fill);
  box->render(&image);
  Ink ink;
  const int frame = box->look().border ? qCeil(ratio) : 0;
  ink.area = QRect(QPoint(0, 0), image.size()).adjusted(frame, frame, -frame, -frame);
  ink.em = em_lines(box->font(), box).em * ratio;
  bool in_run = false;
  for (int x = ink.area.left(); x <= ink.area.right(); ++x) {
    bool column = false;
    for (int y = ink.area.top(); y <= ink.area.bottom(); ++y) {
      if (!is_ink(image.pixel(x, y), fill)) continue;
      column = true;
      ink.bounds |= QRect(x, y, 1, 1);
    }
    if (column && (x == ink.area.left() || x == ink.area.right())) ink.at_edges = true;
    if (column && !in_run) ++ink.runs;
    in_run = column;
  }
  if (!ink.bounds.isEmpty() && (ink.bounds.top() == ink.area.top() || ink.bounds.bottom() == ink.area.bottom()))
    ink.at_edges = true;
  return ink;
}

// The text is drawn whole: nothing runs into the edges, and all of it lies
// in the lines the box is laid out for.
template <class Box>
::testing::AssertionResult shown_whole(Box* box) {
  const Ink ink = ink_of(box);
  const QString what = box->objectName() + QStringLiteral(" 「") + box->text() + QStringLiteral("」");
  if (ink.bounds.isEmpty()) return ::testing::AssertionFailure() << what.toStdString() << " draws nothing";
  if (ink.at_edges) return ::testing::AssertionFailure() << what.toStdString() << " is cut at an edge";
  // A line more would take a whole em more; marks may reach a little beyond theirs.
  if (ink.bounds.height() > (box->look().lines + 0.25) * ink.em)
    return ::testing::AssertionFailure() << what.toStdString() << " takes " << ink.bounds.height()
                                         << " pixels for lines of " << ink.em;
  return ::testing::AssertionSuccess();
}

const QSize screens[] = {{800, 600}, {1024, 768}, {1366, 768}, {1920, 1080}};

class TextFit : public DrillTest {
 protected:
  QPointer<QWidget> other;
  void TearDown() override {
    delete other.data();
    DrillTest::TearDown();
  }
  frmtokuten* open_score(int tokuten) {
    auto* w = new frmtokuten(ctx, {static_cast<std::int16_t>(tokuten)});
    w->show();
    other = w;
    return w;
  }
};

TEST_F(TextFit, EveryScoreIsDrawnOnOneLineWithAllItsDigits) {
  for (QSize screen : screens) {
    ctx.screen = screen;
    for (int points : {10, 7, 0}) {
      SCOPED_TRACE(::testing::Message() << screen.width() << "x" << screen.height() << " " << points);
      frmtokuten* w = open_score(points);
      auto* score = qobject_cast<DesignLabel*>(w->Label2);
      ASSERT_NE(score, nullptr);
      ASSERT_EQ(score->text(), QString::number(points * 10));
      EXPECT_TRUE(shown_whole(score));
      EXPECT_EQ(ink_of(score).runs, score->text().size());
      delete w;
    }
  }
}

// 12 11/12 x 1 1/2 writes 155 in the first cell, 99 98/99 x 1 1/2 writes 9899.
TEST_F(TextFit, ProductCellsShowEveryDigit) {
  const struct {
    const char* line;
    const char* first_cell;
  } cases[] = {
      {"12 12 11 01 02 01 19 08 03 03 00\r\n", "155"},
      {"99 99 98 01 02 01 01 02 01 03 00\r\n", "9899"},
  };
  for (QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.first_cell);
      std::string file;
      for (int i = 0; i < 20; ++i) file += c.line;
      write_file(15, file);
      ctx.screen = screen;
      auto* w = static_cast<frmbunsu*>(open_started(15));
      w->run(Command::first_hint);
      DesignLabel* cell = w->lblhinto[0];
      ASSERT_EQ(cell->text(), QString::fromLatin1(c.first_cell));
      EXPECT_TRUE(shown_whole(cell));
      EXPECT_EQ(ink_of(cell).runs, cell->text().size());
      delete w;
    }
  }
}

TEST_F(TextFit, TheInstructionLinesStayOnOneLine) {
  for (QSize screen : screens) {
    SCOPED_TRACE(screen.height());
    ctx.screen = screen;
    DrillWindow* w = open_started(0);
    for (DesignLabel* line : {w->lblhinto1, w->lblhinto2}) {
      EXPECT_TRUE(shown_whole(line));
      // Drawn smaller only a little, if at all.
      EXPECT_GT(ink_of(line).bounds.height(), 0.6 * ink_of(line).em);
    }
    // Nothing of the first reaches into the second.
    EXPECT_LE(w->lblhinto1->geometry().bottom(), w->lblhinto2->geometry().top());
    delete w;
  }
}

// "ヒント１" over "(f.1)": ink on both lines, all of it inside the border.
TEST_F(TextFit, KeyCaptionsShowTheNameOverTheKey) {
  for (QSize screen : screens) {
    SCOPED_TRACE(screen.height());
    ctx.screen = screen;
    DrillWindow* w = open_started(0);
    w->run(Command::first_hint);
    for (LabelButton* caption : w->la2) {
      ASSERT_TRUE(caption->isVisible()) << caption->objectName().toStdString();
      EXPECT_TRUE(shown_whole(caption));
      const Ink ink = ink_of(caption);
      const int middle = ink.area.top() + qRound(ink.em);
      EXPECT_LT(ink.bounds.top(), middle - ink.em / 4) << caption->objectName().toStdString();
      EXPECT_GT(ink.bounds.bottom(), middle + ink.em / 4) << caption->objectName().toStdString();
      EXPECT_LT(ink.bounds.bottom(), ink.area.bottom()) << caption->objectName().toStdString();
    }
    delete w;
  }
}

template <class Box>
void expect_all_shown_whole(QWidget* window) {
  for (Box* box : window->findChildren<Box*>()) {
    if (box->isVisible() && !box->text().isEmpty()) {
      EXPECT_TRUE(shown_whole(box));
    }
  }
}

// Every label of every window, with the hints open and a long answer typed.
TEST_F(TextFit, EveryLabelShowsItsTextWholeOnItsLines) {
  write_file(15, [] {
    std::string file;
    for (int i = 0; i < 20; ++i) file += "12 12 11 01 02 01 19 08 03 03 00\r\n";
    return file;
  }());
  for (QSize screen : screens) {
    SCOPED_TRACE(screen.height());
    ctx.screen = screen;
    for (int syurui : {0, 15, 20, 21}) {
      SCOPED_TRACE(syurui);
      DrillWindow* w = open_started(syurui);
      QTest::keyClicks(w, QStringLiteral("9999"));
      w->run(Command::first_hint);
      expect_all_shown_whole<DesignLabel>(w);
      expect_all_shown_whole<LabelButton>(w);
      delete w;
    }
    auto* menu = new frmhyosi(ctx);
    other = menu;
    menu->show();
    expect_all_shown_whole<DesignLabel>(menu);
    delete menu;
    frmtokuten* score = open_score(10);
    expect_all_shown_whole<DesignLabel>(score);
    delete score;
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
