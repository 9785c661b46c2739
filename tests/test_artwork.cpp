// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures compiled into the program under :/art. Each one is drawn by
// QSvgRenderer stretched to the box it is shown in, so every check renders it
// at that box and looks at the pixels: the file must load, fill its box, and
// show its main colours in the part of the picture where they belong. Colours
// are judged by share of a region, so small changes to the drawings are fine.

#include <gtest/gtest.h>

#include "window_fixture.h"
#include "base/widgets.h"

#include <QColor>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Tone { Red, Yellow, Green, Blue, Purple, LightBlue, Skin, White, Dark };

const char* tone_name(Tone t) {
  switch (t) {
    case Tone::Red: return "red";
    case Tone::Yellow: return "yellow";
    case Tone::Green: return "green";
    case Tone::Blue: return "blue";
    case Tone::Purple: return "purple";
    case Tone::LightBlue: return "light blue";
    case Tone::Skin: return "skin";
    case Tone::White: return "white";
    case Tone::Dark: return "dark";
  }
  return "?";
}

bool hue_in(int hue, int from, int to) { return hue >= 0 && hue >= from && hue <= to; }

// Broad colour families, wide enough that a retouched shade still counts.
bool has_tone(const QColor& c, Tone t) {
  const int h = c.hsvHue();
  const double s = c.hsvSaturationF(), v = c.valueF();
  switch (t) {
    case Tone::Red: return (hue_in(h, 0, 15) || hue_in(h, 345, 359)) && s >= 0.5 && v >= 0.5;
    case Tone::Yellow: return hue_in(h, 38, 64) && s >= 0.5 && v >= 0.7;
    case Tone::Green: return hue_in(h, 85, 155) && s >= 0.35 && v >= 0.35;
    case Tone::Blue: return hue_in(h, 200, 238) && s >= 0.45 && v >= 0.45;
    case Tone::Purple: return hue_in(h, 240, 290) && s >= 0.3 && v >= 0.3;
    case Tone::LightBlue: return hue_in(h, 185, 220) && s >= 0.1 && s <= 0.5 && v >= 0.85;
    case Tone::Skin: return hue_in(h, 15, 40) && s >= 0.12 && s <= 0.5 && v >= 0.85;
    case Tone::White: return s <= 0.08 && v >= 0.93;
    case Tone::Dark: return v <= 0.42;
  }
  return false;
}

// A region is given in fractions of the box, so it follows the stretch.
struct Probe {
  const char* what;
  QRectF region;  // x0, y0, width, height as fractions of the box
  Tone tone;
  double min_share;  // of the region's pixels
};

struct Picture {
  const char* file;
  QSize design;  // the viewBox the picture is drawn in
  QSize box;     // the size it is shown at
  std::vector<Probe> probes;
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.file; }

QRectF frac(double x0, double y0, double x1, double y1) { return QRectF(x0, y0, x1 - x0, y1 - y0); }

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> table = {
      {"image1.svg", {294, 198}, {200, 150},
       {{"mortarboard", frac(0.08, 0.15, 0.40, 0.29), Tone::Blue, 0.35},
        {"gown", frac(0.05, 0.72, 0.40, 1.00), Tone::Blue, 0.35},
        {"raised finger", frac(0.05, 0.25, 0.11, 0.42), Tone::Skin, 0.20},
        {"bubble", frac(0.48, 0.15, 0.96, 0.55), Tone::White, 0.40},
        {"bubble text", frac(0.48, 0.22, 0.96, 0.50), Tone::Red, 0.05}}},
      {"hinto2.svg", {300, 200}, {300, 200},
       {{"gown", frac(0.05, 0.72, 0.40, 1.00), Tone::Purple, 0.30},
        {"bubble", frac(0.46, 0.10, 0.96, 0.70), Tone::White, 0.40},
        {"word for hint", frac(0.46, 0.16, 0.72, 0.36), Tone::Red, 0.05},
        {"magnifying glass", frac(0.82, 0.14, 0.96, 0.34), Tone::LightBlue, 0.08},
        {"rest of the message", frac(0.46, 0.42, 0.96, 0.62), Tone::Dark, 0.04}}},
      {"tool_hinto.svg", {32, 32}, {48, 48},
       {{"sheet of paper", frac(0.08, 0.08, 0.45, 0.40), Tone::White, 0.30},
        {"lens", frac(0.42, 0.40, 0.75, 0.72), Tone::LightBlue, 0.25}}},
      {"tool_hinto1.svg", {32, 32}, {48, 48},
       {{"top book", frac(0.12, 0.18, 0.65, 0.38), Tone::Red, 0.40},
        {"middle book", frac(0.35, 0.45, 0.80, 0.63), Tone::Green, 0.40},
        {"bottom book", frac(0.12, 0.71, 0.70, 0.90), Tone::Blue, 0.40}}},
      {"tool_moitido.svg", {32, 32}, {48, 48},
       {{"spark", frac(0.68, 0.05, 0.95, 0.34), Tone::Yellow, 0.10},
        {"hand", frac(0.20, 0.35, 0.65, 0.85), Tone::Skin, 0.25}}},
      {"tool_modoru.svg", {32, 32}, {48, 48},
       {{"arrow head", frac(0.08, 0.15, 0.40, 0.55), Tone::Green, 0.15},
        {"arrow tail", frac(0.62, 0.45, 0.92, 0.88), Tone::Green, 0.10}}},
      {"tool_end.svg", {32, 32}, {48, 48},
       {{"arrow", frac(0.03, 0.43, 0.40, 0.60), Tone::Red, 0.40},
        {"doorway", frac(0.40, 0.05, 0.72, 0.35), Tone::Dark, 0.50}}},
      {"score_boy.svg", {307, 547}, {307, 547},
       {{"cap", frac(0.32, 0.11, 0.78, 0.23), Tone::Green, 0.40},
        {"face", frac(0.35, 0.29, 0.75, 0.37), Tone::Skin, 0.30},
        {"shirt", frac(0.38, 0.46, 0.72, 0.66), Tone::Yellow, 0.30},
        {"shorts", frac(0.36, 0.69, 0.76, 0.80), Tone::Red, 0.50}}},
      {"icon.svg", {32, 32}, {32, 32},
       {{"digits", frac(0.35, 0.08, 0.68, 0.92), Tone::Blue, 0.10},
        {"plus sign", frac(0.00, 0.05, 0.30, 0.35), Tone::Red, 0.08}}},
  };
  return table;
}

QString resource(const char* file) { return QStringLiteral(":/art/") + QString::fromLatin1(file); }

// Rendered onto a transparent, non-premultiplied image so colours and
// coverage can be read straight off the pixels.
QImage render(const QString& path, QSize box) {
  QSvgRenderer renderer(path);
  QImage image(box, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(box)));
  painter.end();
  return image;
}

bool opaque(QRgb p) { return qAlpha(p) >= 200; }

QRect pixels_of(const QRectF& f, QSize box) {
  const int x0 = int(f.left() * box.width()), y0 = int(f.top() * box.height());
  const int x1 = std::max(x0 + 1, int(f.right() * box.width()));
  const int y1 = std::max(y0 + 1, int(f.bottom() * box.height()));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

double share_of(const QImage& image, const QRect& r, Tone tone) {
  int hits = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (opaque(p) && has_tone(QColor::fromRgb(p), tone)) ++hits;
    }
  return double(hits) / double(r.width() * r.height());
}

class Artwork : public ::testing::TestWithParam<Picture> {};

TEST_P(Artwork, LoadsFromResourcesWithItsDesignViewBox) {
  const Picture& pic = GetParam();
  QSvgRenderer renderer(resource(pic.file));
  ASSERT_TRUE(renderer.isValid()) << resource(pic.file).toStdString();
  // A different viewBox would shift every part of the picture once stretched.
  EXPECT_EQ(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(pic.design)));
}

TEST_P(Artwork, FillsItsBoxWithMoreThanOneColour) {
  const Picture& pic = GetParam();
  const QImage image = render(resource(pic.file), pic.box);
  ASSERT_EQ(image.size(), pic.box);

  int covered = 0;
  QRect extent;
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (!opaque(p)) continue;
      ++covered;
      extent |= QRect(x, y, 1, 1);
      colours.insert(p & 0xF0F0F0);  // coarse, so antialiasing does not count
    }
  const int area = pic.box.width() * pic.box.height();
  EXPECT_GE(covered, area / 5) << "little is drawn";
  // The drawing should use its whole box, not sit in a corner of it.
  EXPECT_GE(extent.width(), pic.box.width() * 3 / 4) << "extent " << extent.width();
  EXPECT_GE(extent.height(), pic.box.height() * 3 / 4) << "extent " << extent.height();
  EXPECT_GE(colours.size(), 5) << "too few colours";
}

TEST_P(Artwork, MainColoursSitWhereTheyBelong) {
  const Picture& pic = GetParam();
  const QImage image = render(resource(pic.file), pic.box);
  for (const Probe& probe : pic.probes) {
    const double share = share_of(image, pixels_of(probe.region, pic.box), probe.tone);
    EXPECT_GE(share, probe.min_share) << probe.what << " should be " << tone_name(probe.tone);
  }
}

INSTANTIATE_TEST_SUITE_P(AllPictures, Artwork, ::testing::ValuesIn(pictures()),
                         [](const ::testing::TestParamInfo<Picture>& param) {
                           std::string n = param.param.file;
                           n = n.substr(0, n.find('.'));
                           n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                           return n;
                         });

// Every picture in :/art is checked above, and every checked one is there.
TEST(Artwork, TableCoversExactlyThePicturesInTheResources) {
  QStringList listed;
  for (const Picture& pic : pictures()) listed << QString::fromLatin1(pic.file);
  QStringList present = QDir(QStringLiteral(":/art")).entryList(QDir::Files);
  listed.sort();
  present.sort();
  EXPECT_EQ(present.join(u' ').toStdString(), listed.join(u' ').toStdString());
}

// The speech bubbles name IPAGothic for their Japanese text; without it Qt
// falls back to a font that may have no kana and draws empty boxes.
TEST(Artwork, BubbleFontIsInstalled) {
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAGothic")));
}

// A picture drawn ahead on a thread of its own is the one drawn on demand,
// and a size asked for ahead that is not the one painted is not used.
TEST(SvgCache, DrawsTheSamePictureWhetherDrawnAheadOrNot) {
  const auto painted = [](bunsu::SvgCache& art, QSize box, qreal ratio) {
    QImage image(box * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    art.draw(painter, QRect(QPoint(0, 0), box), ratio);
    return image;
  };
  for (const char* name : {"image1.svg", "score_boy.svg"}) {
    for (qreal ratio : {1.0, 2.0}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio));
      const QSize box(240, 180);
      bunsu::SvgCache on_demand(resource(name));
      const QImage expected = painted(on_demand, box, ratio);
      ASSERT_GT(std::count_if(expected.constBits(), expected.constBits() + expected.sizeInBytes(),
                              [](uchar b) { return b != 0; }),
                0);
      bunsu::SvgCache ahead(resource(name));
      ahead.prepare(box * ratio);
      EXPECT_EQ(painted(ahead, box, ratio), expected);
      bunsu::SvgCache other_size(resource(name));
      other_size.prepare(QSize(100, 80));
      EXPECT_EQ(painted(other_size, box, ratio), expected);
    }
  }
}

// The score window shows its own background and big text around the boy, so
// the picture must leave everything beyond him transparent.
TEST(ScoreBoy, LeavesTheBackgroundAroundHimTransparent) {
  const QSize box(307, 547);
  const QImage image = render(resource("score_boy.svg"), box);
  const QRectF corners[] = {frac(0.00, 0.00, 0.22, 0.12), frac(0.82, 0.00, 1.00, 0.12),
                            frac(0.00, 0.86, 0.20, 1.00), frac(0.88, 0.80, 1.00, 1.00)};
  for (const QRectF& f : corners) {
    const QRect r = pixels_of(f, box);
    int clear = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qAlpha(image.pixel(x, y)) == 0) ++clear;
    EXPECT_EQ(clear, r.width() * r.height()) << "corner at " << r.x() << "," << r.y();
  }
}

}  // namespace

BUNSU_QT_TEST_MAIN
