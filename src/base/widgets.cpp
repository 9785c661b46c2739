// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/widgets.h"

#include <QAccessibleWidget>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/line_breaks.h"

namespace bunsu {

BoxLook box_look(const LabelLook& look) {
  BoxLook box;
  if (!look.transparent) box.fill = qcolour(look.background);
  box.text = qcolour(look.text);
  box.border = look.border;
  box.align = look.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
  return box;
}

namespace {

// Lays `layout` out in lines that start at `starts`: at each of them when
// `every`, else at the last of them that lets a line still fit `width`.
int lay_out(QTextLayout& layout, qreal width, const EmLines& pitch, Qt::Alignment align,
            const std::vector<qsizetype>& starts, bool every) {
  // Each line is given its letters by count, as wide as they are, and placed
  // in the width here: the toolkit's own wrapping would break inside words.
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setTextOption(option);
  const qsizetype size = layout.text().size();
  auto next = starts.begin();
  int lines = 0;
  layout.beginLayout();
  for (qsizetype start = 0; start < size; ++lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The last place this line may end and still fit; the first one when
    // even that is too wide.
    qsizetype end = -1;
    for (auto it = next;; ++it) {
      const qsizetype candidate = it == starts.end() ? size : *it;
      if (every) {
        end = candidate;
        break;
      }
      line.setNumColumns(static_cast<int>(candidate - start));
      const bool fits = line.naturalTextWidth() <= width;
      if (fits || end < 0) end = candidate;
      if (!fits || it == starts.end()) break;
    }
    line.setNumColumns(static_cast<int>(end - start));
    qreal x = 0;
    if (align & Qt::AlignHCenter) x = (width - line.naturalTextWidth()) / 2;
    else if (align & Qt::AlignRight) x = width - line.naturalTextWidth();
    line.setPosition(QPointF(x, lines * pitch.em + pitch.offset));
    start += line.textLength();
    while (next != starts.end() && *next <= start) ++next;
  }
  layout.endLayout();
  return lines;
}

}  // namespace

int lay_out_lines(QTextLayout& layout, qreal width, const EmLines& pitch, Qt::Alignment align, bool wrap) {
  return lay_out(layout, width, pitch, align, wrap ? line_starts(layout.text()) : std::vector<qsizetype>{}, false);
}

EmLines em_lines(const QFont& font, const QPaintDevice* device) {
  const qreal em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * device->logicalDpiY() / 72.0;
  // Where a face one em tall puts its baseline.
  const qreal em_ascent = 0.88 * em;
  return {em, em_ascent - QFontMetricsF(font, device).ascent()};
}

namespace {

// The width of the widest line of a laid-out `layout`.
qreal widest_line(const QTextLayout& layout) {
  qreal widest = 0;
  for (int i = 0; i < layout.lineCount(); ++i) widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
  return widest;
}

// Where the glyphs of a laid-out `layout` put ink.
QRectF ink_of(const QTextLayout& layout) {
  QRectF ink;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
      // Fitted to whole pixels as drawn on most screens, and the outline
      // itself as on a dense one.
      const QRectF glyph = font.boundingRect(glyphs[i]) | font.pathForGlyph(glyphs[i]).boundingRect();
      if (!glyph.isEmpty()) ink |= glyph.translated(places[i]);
    }
  }
  return ink;
}

// Ink kept this far inside the box, as antialiasing reaches a little beyond
// a glyph's outline.
constexpr qreal ink_margin = 1;

bool fits(const QTextLayout& layout, QSizeF area) {
  return widest_line(layout) <= area.width() && ink_of(layout).height() <= area.height() - 2 * ink_margin;
}

QFont sized(QFont font, qreal size, bool in_pixels) {
  if (in_pixels) font.setPixelSize(std::max(1, static_cast<int>(size)));
  else font.setPointSizeF(size);
  return font;
}

}  // namespace

TextFit fit_text(const QString& text, const QFont& font, QSizeF area, int lines, const QPaintDevice* device) {
  QTextLayout full(text, font, device);
  const int used = lay_out_lines(full, area.width(), em_lines(font, device), Qt::AlignLeft, lines > 1);
  TextFit fit{font, {}};
  for (int i = 1; i < full.lineCount(); ++i) fit.starts.push_back(full.lineAt(i).textStart());
  if (used <= lines && fits(full, area)) return fit;
  // Type drawn smaller keeps the lines it has at its own size, when they are
  // few enough; else it is set in lines again at each size tried.
  const bool keep = used <= lines;
  auto fits_at = [&](const QFont& f, std::vector<qsizetype>* starts) {
    QTextLayout layout(text, f, device);
    const EmLines pitch = em_lines(f, device);
    const int n = keep ? lay_out(layout, area.width(), pitch, Qt::AlignLeft, fit.starts, true)
                       : lay_out_lines(layout, area.width(), pitch, Qt::AlignLeft, lines > 1);
    if (starts) {
      starts->clear();
      for (int i = 1; i < layout.lineCount(); ++i) starts->push_back(layout.lineAt(i).textStart());
    }
    return n <= lines && fits(layout, area);
  };
  const bool in_pixels = font.pixelSize() > 0;
  const qreal full_size = in_pixels ? font.pixelSize() : font.pointSizeF();
  // Each size tried is a font engine of its own and a layout, so the search
  // asks only what it cannot tell from the answers so far: a size at or
  // below one that fits fits too, one at or above one that does not does
  // not either.
  qreal fitting = 0, failing = full_size;
  std::vector<qsizetype> fitting_starts;
  auto fits_size = [&](qreal size) {
    if (size <= fitting) return true;
    if (size >= failing) return false;
    std::vector<qsizetype> starts;
    const bool ok = fits_at(sized(font, size, in_pixels), &starts);
    if (ok) {
      fitting = size;
      fitting_starts = std::move(starts);
    } else {
      failing = size;
    }
    return ok;
  };
  // Lines kept as they are grow in proportion with the type, nearly: a
  // narrow bracket around the size that fills the box leaves the search
  // little to ask.
  if (keep) {
    const qreal wide = widest_line(full), tall = ink_of(full).height();
    qreal guess = full_size;
    if (wide > 0) guess = std::min(guess, full_size * area.width() / wide);
    if (tall > 0) guess = std::min(guess, full_size * (area.height() - 2 * ink_margin) / tall);
    if (guess > full_size / 16 && guess < full_size && fits_size(guess * 0.995)) fits_size(guess * 1.005);
  }
  // The widths of type grow with its size, not quite in proportion (the
  // glyphs are hinted to whole pixels): search between a size that fits and
  // one that does not.
  qreal small = full_size / 16, large = full_size;
  if (fits_size(small)) {
    while (large - small > full_size / 200) {
      const qreal middle = (small + large) / 2;
      (fits_size(middle) ? small : large) = middle;
    }
  }
  fit.font = sized(font, small, in_pixels);
  if (small == fitting) {
    fit.starts = std::move(fitting_starts);
    return fit;
  }
  std::vector<qsizetype> starts;
  fits_at(fit.font, &starts);
  fit.starts = std::move(starts);
  return fit;
}

void BoxPainter::paint(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                       const BoxLook& look) {
  if (look.fill.isValid()) painter.fillRect(rect, look.fill);
  const QRect area = look.border ? rect.adjusted(1, 1, -1, -1) : rect;
  if (!text.isEmpty() && !area.isEmpty()) {
    const int lines = std::max(1, look.lines);
    const int dpi = painter.device()->logicalDpiY();
    if (text != text_ || font != font_ || area.size() != area_ || lines != lines_ || dpi != dpi_) {
      fit_ = fit_text(text, font, area.size(), lines, painter.device());
      text_ = text;
      font_ = font;
      area_ = area.size();
      lines_ = lines;
      dpi_ = dpi;
      layout_.reset();
    }
    if (!layout_ || look.align != align_) {
      const EmLines pitch = em_lines(fit_.font, painter.device());
      layout_ = std::make_unique<QTextLayout>(text, fit_.font, painter.device());
      lay_out(*layout_, area.width(), pitch, look.align, fit_.starts, true);
      align_ = look.align;
      const int used = layout_->lineCount();
      qreal top = 0;
      if (look.align & Qt::AlignVCenter) top += (area.height() - used * pitch.em) / 2;
      else if (look.align & Qt::AlignBottom) top += area.height() - used * pitch.em;
      // Type drawn smaller stays centred on the lines it was designed for, in
      // line with its neighbours.
      else top += used * (em_lines(font, painter.device()).em - pitch.em) / 2;
      // A face whose marks reach beyond its em (the brackets of "(f.1)" on a
      // second line) is moved to keep them inside.
      const QRectF ink = ink_of(*layout_);
      top = std::min(top, area.height() - ink_margin - ink.bottom());
      top = std::max(top, ink_margin - ink.top());
      top_ = top;
    }
    painter.save();
    painter.setPen(look.text);
    painter.setClipRect(area);
    layout_->draw(&painter, QPointF(area.left(), area.top() + top_));
    painter.restore();
  }
  if (look.border) {
    // Filled, not stroked: a one-pixel pen is centred on the edge and on a
    // dense screen leaves half of the bottom and right edges unpainted.
    const int w = rect.width(), h = rect.height();
    for (const QRect& edge : {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)})
      painter.fillRect(edge.translated(rect.topLeft()), Qt::black);
  }
}

DesignLabel* make_label(QWidget* parent, const QString& name, const LabelLook& look, const QString& text) {
  auto* label = new DesignLabel(text, parent);
  label->setObjectName(name);
  label->set_look(box_look(look));
  return label;
}

LabelButton::LabelButton(QWidget* parent) : PaintedBox(parent) { setFocusPolicy(Qt::NoFocus); }

LabelButton::LabelButton(const QString& text, QWidget* parent) : LabelButton(parent) { setText(text); }

namespace {

QImage drawn_svg(QSvgRenderer& renderer, QSize pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter art(&image);
  art.setRenderHint(QPainter::Antialiasing);
  renderer.render(&art, QRectF(QPointF(0, 0), QSizeF(pixels)));
  art.end();
  return image;
}

}  // namespace

void SvgCache::prepare(QSize pixels) {
  if (!renderer_.isValid() || pixels.isEmpty() || cache_.size() == pixels) return;
  if (pending_.valid()) {
    if (pending_size_ == pixels) return;
    pending_.wait();  // a size given up; the thread is not left running
  }
  pending_size_ = pixels;
  // A renderer of its own: the cache's stays with the thread that made it.
  pending_ = std::async(std::launch::async, [resource = resource_, pixels] {
    QSvgRenderer renderer(resource);
    return drawn_svg(renderer, pixels);
  });
}

void SvgCache::draw(QPainter& painter, const QRect& box, qreal ratio) {
  if (!renderer_.isValid() || box.isEmpty()) return;
  const QSize pixels = box.size() * ratio;
  if (cache_.size() != pixels) {
    QImage drawn = pending_.valid() ? pending_.get() : QImage();
    if (drawn.size() != pixels) drawn = drawn_svg(renderer_, pixels);
    cache_ = QPixmap::fromImage(std::move(drawn));
    cache_.setDevicePixelRatio(ratio);
  }
  painter.drawPixmap(box.topLeft(), cache_);
}

namespace {

QAccessibleInterface* picture_interface(const QString&, QObject* object) {
  if (auto* picture = qobject_cast<SvgPicture*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void install_accessible_pictures() {
  QAccessible::removeFactory(picture_interface);
  QAccessible::installFactory(picture_interface);
}

SvgPicture::SvgPicture(const QString& resource, QWidget* parent) : QWidget(parent), art_(resource) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  art_.draw(painter, rect(), devicePixelRatioF());
}

void SvgPicture::resizeEvent(QResizeEvent*) {
  // Laid out before its window shows: drawn meanwhile.
  if (!isVisible()) art_.prepare(size() * devicePixelRatioF());
}

PictureButton::PictureButton(const QString& resource, QWidget* parent) : QAbstractButton(parent), art_(resource) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  // Held down it draws without its border; let go, with it again.
  connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void PictureButton::set_border(bool on) {
  if (border_ == on) return;
  border_ = on;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture keeps its place inside the border whether the border shows or not.
  art_.draw(painter, border_ ? rect().adjusted(1, 1, -1, -1) : rect(), devicePixelRatioF());
  if (has_border()) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

QFrame* make_panel(QWidget* parent, std::string_view name, std::uint32_t background, bool border) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(to_qstring(name));
  set_panel_look(panel, background, border);
  return panel;
}

void set_panel_look(QFrame* panel, std::uint32_t background, bool border) {
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, qcolour(background));
  p.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(p);
  if (border) {
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
  }
}

Bar::Bar(QWidget* parent) : QWidget(parent) {}

void Bar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

}  // namespace bunsu
