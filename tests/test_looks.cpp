// SPDX-License-Identifier: GPL-3.0-or-later
// What the child sees on screen, read from rendered pixels: true bold type,
// borders that nothing paints over, long answers shown whole, the menu on a
// wide screen, and message boxes in one look.
#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTimer>
#include <algorithm>

#include "app/desktop_services.h"
#include "base/line_breaks.h"
#include "base/widgets.h"
#include "drill/frmbunsu.h"
#include "drill/hint_strip.h"
#include "drill_fixture.h"
#include "menu/frmhyosi.h"
#include "layout/menu_layout.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

bool dark(QRgb c) { return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64; }

// Every pixel of the one-pixel frame around `image` is black.
::testing::AssertionResult framed(const QImage& image) {
  const int w = image.width(), h = image.height();
  for (int x = 0; x < w; ++x)
    for (int y : {0, h - 1})
      if (!dark(image.pixel(x, y))) return ::testing::AssertionFailure() << "not black at " << x << "," << y;
  for (int y = 0; y < h; ++y)
    for (int x : {0, w - 1})
      if (!dark(image.pixel(x, y))) return ::testing::AssertionFailure() << "not black at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

int ink(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += dark(image.pixel(x, y));
  return n;
}

// Large type must come out bold: the IPA faces have no bold and Qt drops its
// made-up bold for glyphs this large, which is why the faces with true
// weights come first.
TEST(Fonts, LargeBoldTypeIsBoldInEveryFace) {
  for (const FaceNames& f : design_faces) {
    SCOPED_TRACE(std::string(f.design));
    const QString installed = to_qstring(f.stand_ins[0]);
    if (!QFontDatabase::families().contains(installed)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    for (double points : {12.0, 86.0}) {
      const QFont regular = design_font(f.face, false, points);
      const QFont bold = design_font(f.face, true, points);
      EXPECT_EQ(QFontInfo(bold).family(), installed);
      auto render = [&](const QFont& font) {
        QImage image(QSize(qRound(points * 5), qRound(points * 2)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("第1問"));
        return image;
      };
      EXPECT_GT(ink(render(bold)), ink(render(regular)) * 1.15) << points << " points";
    }
  }
}

class Looks : public DrillTest {};

// The slots' border is drawn over their fill, in both blink colours, at
// every size.
TEST_F(Looks, AnswerSlotsShowTheirBorderInBothColours) {
  for (QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(640, 480)}) {
    SCOPED_TRACE(screen.height());
    ctx.screen = screen;
    DrillWindow* w = open_started(0);
    for (LabelButton* slot : w->lblkotae) {
      for (QColor fill : {QColor(255, 255, 0), QColor(0, 255, 255)}) {
        slot->set_fill(fill);
        const QImage image = slot->grab().toImage();
        EXPECT_TRUE(framed(image)) << slot->objectName().toStdString();
        EXPECT_EQ(image.pixelColor(3, 3), fill);
      }
    }
    delete w;
  }
}

TEST_F(Looks, TheStartBannerKeepsItsBorderAllRound) {
  for (QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
    for (int syurui : {0, 20}) {
      SCOPED_TRACE(syurui);
      ctx.screen = screen;
      ctx.timings.banner_ms = 60000;
      DrillWindow* w = open(syurui);
      EXPECT_TRUE(framed(w->pichajime->grab().toImage()));
      // The text still starts 20 units down.
      EXPECT_EQ(w->lblotoari->y(), qRound(20 * w->bairitu()));
      delete w;
    }
  }
}

// On a 16:9 screen both drill windows show their 4:3 design in the middle,
// as on a 4:3 screen of the same height.
TEST_F(Looks, TheDrillWindowsCentreTheirDesignOnAWideScreen) {
  for (int syurui : {0, 20}) {
    SCOPED_TRACE(syurui);
    ctx.timings.banner_ms = 60000;
    ctx.screen = {1440, 1080};
    DrillWindow* design = open(syurui);
    const QImage at_4_3 = design->grab().toImage();
    delete design;
    ctx.screen = {1920, 1080};
    DrillWindow* wide = open(syurui);
    expect_design_centred(wide->grab().toImage(), at_4_3);
    delete wide;
  }
}

// Four digits in a slot sized for two: all four are seen, smaller, inside
// the border.
TEST_F(Looks, AFourDigitAnswerIsShownWhole) {
  ctx.screen = {800, 600};
  DrillWindow* w = open_started(0);
  QTest::keyClicks(w, QStringLiteral("1234"));
  LabelButton* slot = w->lblkotae[0];
  ASSERT_EQ(slot->text(), QStringLiteral("1234"));
  const QImage image = slot->grab().toImage();
  // Runs of columns with ink, inside the border: one per digit, and none
  // touching the border (a cut digit would).
  int runs = 0;
  bool in_run = false;
  for (int x = 1; x < image.width() - 1; ++x) {
    bool any = false;
    for (int y = 1; y < image.height() - 1; ++y) any = any || dark(image.pixel(x, y));
    if (any && (x == 1 || x == image.width() - 2)) ADD_FAILURE() << "a digit reaches the border at " << x;
    if (any && !in_run) ++runs;
    in_run = any;
  }
  EXPECT_EQ(runs, 4);
}

// On a screen of two device pixels a pixel, the strips' border is two device
// pixels thick all round, with nothing left unpainted beside it.
TEST_F(Looks, HintStripsKeepWholeBordersOnADenseScreen) {
  auto* w = static_cast<frmbunsu*>(open_started(0));
  w->run(Command::first_hint);
  int checked = 0;
  for (HintStrip* strip : w->strips) {
    if (!strip->isVisible()) continue;
    QImage image(strip->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    strip->render(&image);
    image.setDevicePixelRatio(1);
    const int wide = image.width(), high = image.height();
    for (int inset : {0, 1}) {
      EXPECT_TRUE(framed(image.copy(inset, inset, wide - 2 * inset, high - 2 * inset)))
          << strip->objectName().toStdString() << " inset " << inset;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

TEST(MenuPlacing, KeepsTheWidthFactorWheneverEveryControlFits) {
  const struct {
    int width, height;
    float bairitu;
  } cases[] = {
      {800, 575, 1.0f}, {1016, 700, 1.27f}, {1024, 740, 1.28f}, {1280, 994, 1.6f}, {1600, 1175, 2.0f},
  };
  for (const auto& c : cases) {
    const MenuPlacing p = menu_placing(c.width, c.height);
    EXPECT_FLOAT_EQ(p.bairitu, c.bairitu) << c.width;
    EXPECT_EQ(p.left, 0) << c.width;
  }
}

// On 16:9 and wider the start button would fall below the window: the
// largest factor at which it fits with the ground below it, the grid
// centred across.
TEST(MenuPlacing, OnAWideScreenFitsTheLowestControlAndCentres) {
  for (QSize inner : {QSize(1920, 1050), QSize(1366, 740), QSize(2560, 1400), QSize(1280, 690), QSize(3000, 400)}) {
    SCOPED_TRACE(inner.width());
    const MenuPlacing p = menu_placing(inner.width(), inner.height());
    EXPECT_LT(p.bairitu, menu_factor(inner.width()));
    EXPECT_LE(menu_foot_with_margin(p.bairitu), inner.height());
    EXPECT_GE(inner.height() - menu_foot(p.bairitu), qRound(menu_foot_margin * p.bairitu));  // the ground below
    EXPECT_GT(menu_foot_with_margin(p.bairitu * 1.002f), inner.height());  // no more room than that
    EXPECT_NEAR(p.left, (inner.width() - 800.0 * p.bairitu) / 2, 1.0);
  }
}

TEST_F(Looks, TheMenuOnAWideScreenShowsTheStartButtonAndTheWholeList) {
  ctx.screen = {1920, 1080};
  auto* menu = new frmhyosi(ctx);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QWidget* area = menu->centralWidget();
  for (QWidget* control : {static_cast<QWidget*>(menu->Command1), static_cast<QWidget*>(menu->List1)})
    EXPECT_TRUE(area->rect().contains(control->geometry())) << control->objectName().toStdString();
  // Centred: as much room left of the heading as right of the grid.
  const int left = menu->Label1->x() - qRound(50 * menu->bairitu());
  EXPECT_EQ(left, menu->grid_left());
  EXPECT_NEAR(left, area->width() - (left + 800.0 * menu->bairitu()), 1.0);
  delete menu;
}

int indicator_height(QRadioButton* option) {
  QStyleOptionButton o;
  o.initFrom(option);
  return option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, option).height();
}

TEST_F(Looks, TheSoundOptionsIndicatorsGrowWithTheirCaptions) {
  int small = 0;
  for (QSize screen : {QSize(800, 600), QSize(1600, 1200)}) {
    ctx.screen = screen;
    auto* menu = new frmhyosi(ctx);
    menu->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const int h = indicator_height(menu->opotoari);
    EXPECT_EQ(h, indicator_height(menu->opotonasi));
    if (small == 0) {
      small = h;
      EXPECT_GE(h, 10);
    } else {
      EXPECT_NEAR(h, 2 * small, 2);
    }
    // Still inside its box beside the caption.
    EXPECT_LE(h, menu->opotoari->height());
    delete menu;
  }
}

struct SeenBox {
  QString title, text;
  QFont font;
  bool ok_has_icon = true;
  QRect text_ink;
  int ink_lines = 0;  // bands of rows with ink, blank rows between them
};

// Shows a box over `over` as the program does, reads what is drawn and
// presses OK.
SeenBox seen_message(QWidget* over, const QString& text, const QString& title) {
  SeenBox seen;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (!box || !box->isVisible()) continue;
      seen.title = box->windowTitle();
      seen.text = box->text();
      seen.font = box->font();
      seen.ok_has_icon = !box->button(QMessageBox::Ok)->icon().isNull();
      if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QImage image = label->grab().toImage();
        const QColor ground = image.pixelColor(0, 0);
        bool in_line = false;
        for (int y = 0; y < image.height(); ++y) {
          bool ink = false;
          for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != ground) {
              seen.text_ink |= QRect(x, y, 1, 1);
              ink = true;
            }
          if (ink && !in_line) ++seen.ink_lines;
          in_line = ink;
        }
      }
      box->button(QMessageBox::Ok)->click();
    }
  });
  show_message(over, text, title);
  return seen;
}

// Every box of the program comes through one service: the same readable
// font, and OK without a picture, whoever asks (the second copy too).
TEST(Messages, OneLookForEveryBox) {
  QWidget drill;
  drill.setGeometry(0, 0, 800, 600);
  const SeenBox seen = seen_message(&drill, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
  EXPECT_EQ(seen.title, QStringLiteral("警告"));
  EXPECT_EQ(seen.text, QStringLiteral("下にあるよ"));
  EXPECT_EQ(seen.font.pointSizeF(), 14);
  EXPECT_EQ(seen.font.family(), QFont(to_qstring(design_name(Face::gothic))).family());
  EXPECT_FALSE(seen.ok_has_icon);
}

// A box grows with the drill window it opens over, by the drill's factor;
// with no window under it, by the factor of the screen it would fill.
TEST(Messages, ScaleByTheDrillsFactor) {
  QWidget drill;
  drill.setGeometry(0, 0, 800, 600);
  const SeenBox design = seen_message(&drill, QStringLiteral("答えを約分しよう"), QStringLiteral("お知らせ"));
  drill.setGeometry(0, 0, 1920, 1080);
  const SeenBox large = seen_message(&drill, QStringLiteral("答えを約分しよう"), QStringLiteral("お知らせ"));
  EXPECT_FLOAT_EQ(static_cast<float>(large.font.pointSizeF()), 14.0f * 1.8f);
  ASSERT_FALSE(design.text_ink.isEmpty());
  EXPECT_NEAR(double(large.text_ink.width()) / design.text_ink.width(), 1.8, 0.1);
  EXPECT_NEAR(double(large.text_ink.height()) / design.text_ink.height(), 1.8, 0.15);

  // A long message wraps into the same lines, only larger.
  const QString long_text = QStringLiteral(
      "問題のファイル「mon1」（フォルダ「/tmp/bad」）の1行目がまちがっています。\n"
      "欄の書き方がちがいます（1番目の欄が2けたの数字ではありません）\nはじめの画面にもどります。");
  drill.setGeometry(0, 0, 800, 600);
  const SeenBox long_design = seen_message(&drill, long_text, QStringLiteral("お知らせ"));
  drill.setGeometry(0, 0, 1920, 1080);
  const SeenBox long_large = seen_message(&drill, long_text, QStringLiteral("お知らせ"));
  ASSERT_FALSE(long_design.text_ink.isEmpty());
  EXPECT_NEAR(double(long_large.text_ink.width()) / long_design.text_ink.width(), 1.8, 0.15);
  EXPECT_NEAR(double(long_large.text_ink.height()) / long_design.text_ink.height(), 1.8, 0.15);

  const int screen = QGuiApplication::primaryScreen()->geometry().height();
  const SeenBox alone = seen_message(nullptr, QStringLiteral("下にあるよ"), QStringLiteral("警告"));
  EXPECT_FLOAT_EQ(static_cast<float>(alone.font.pointSizeF()), 14.0f * static_cast<float>(screen / 600.0));
}

// The box breaks its lines between phrases only, and draws the lines it is
// given, no more: advice over a drill window at 800 x 600 and larger.
TEST(Messages, BreakLinesBetweenPhrases) {
  QWidget drill;
  const QString advice = QStringLiteral("分母の 12 と、分子の 8 は 4 で約分できるよ。");
  const QString long_text = QStringLiteral(
      "きろくのファイルに書きこめません（ディスクがいっぱいです）。それまでにプログラムを終わると、答えはきろくに残りません。");
  for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1080)})
    for (const QString& text : {advice, long_text}) {
      drill.setGeometry(QRect(QPoint(0, 0), screen));
      const SeenBox seen = seen_message(&drill, text, QStringLiteral("お知らせ"));
      const QStringList lines = seen.text.split(QLatin1Char('\n'));
      EXPECT_EQ(QString(seen.text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
      const std::vector<qsizetype> starts = line_starts(text);
      qsizetype at = 0;
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        at = text.indexOf(lines[i + 1], at);
        EXPECT_TRUE(std::find(starts.begin(), starts.end(), at) != starts.end())
            << "a line starts inside a word: " << lines[i + 1].toStdString();
      }
      EXPECT_EQ(seen.ink_lines, lines.size()) << seen.text.toStdString() << " at " << screen.width();
    }
  // The advice of a drill at 800 x 600 no longer fits one line.
  drill.setGeometry(0, 0, 800, 600);
  EXPECT_GE(seen_message(&drill, long_text, QStringLiteral("お知らせ")).ink_lines, 3);
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
