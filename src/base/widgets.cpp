#include "base/widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace bunsu {

DesignLabel::DesignLabel(QWidget* parent) : QLabel(parent) {}

DesignLabel::DesignLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void DesignLabel::set_fill(const QColor& colour) {
  if (colour == fill_) return;
  fill_ = colour;
  update();
}

void DesignLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (fill_.isValid()) painter.fillRect(rect(), fill_);
  drawFrame(&painter);
  if (text().isEmpty()) return;
  const QRectF area = contentsRect();
  const QFont f = font();
  const QFontMetricsF metrics(f, this);
  const qreal em = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * logicalDpiY() / 72.0;
  // Where the design's faces put the baseline within their em.
  const qreal em_ascent = 0.88 * em;

  QTextLayout layout(text(), f, this);
  QTextOption option;
  option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    line.setPosition(QPointF(0, lines * em + em_ascent - metrics.ascent()));
    ++lines;
  }
  layout.endLayout();
  qreal top = area.top();
  if (alignment() & Qt::AlignVCenter) top += (area.height() - lines * em) / 2;
  else if (alignment() & Qt::AlignBottom) top += area.height() - lines * em;
  painter.setPen(palette().color(foregroundRole()));
  painter.setClipRect(area);
  layout.draw(&painter, QPointF(area.left(), top));
}

ClickLabel::ClickLabel(QWidget* parent) : DesignLabel(parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  DesignLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool was_pressed = pressed_;
  pressed_ = false;
  DesignLabel::mouseReleaseEvent(event);
  if (was_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

SvgPicture::SvgPicture(const QString& resource, QWidget* parent) : QWidget(parent), renderer_(resource) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::set_border(bool on) {
  if (border_ == on) return;
  border_ = on;
  update();
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = border_ ? rect().adjusted(1, 1, -1, -1) : rect();
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = box.size() * ratio;
  if (renderer_.isValid() && !box.isEmpty()) {
    if (cache_.size() != pixels) {
      cache_ = QPixmap(pixels);
      cache_.fill(Qt::transparent);
      QPainter art(&cache_);
      art.setRenderHint(QPainter::Antialiasing);
      renderer_.render(&art, QRectF(QPointF(0, 0), QSizeF(pixels)));
      cache_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(box.topLeft(), cache_);
  }
  if (border_) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void SvgPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  emit mouse_down();
}

void SvgPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  emit mouse_up();
  if (rect().contains(event->position().toPoint())) emit clicked();
}

Bar::Bar(QWidget* parent) : QWidget(parent) {}

void Bar::set_line(double x1, double y, double x2, int thickness) {
  const int left = static_cast<int>(std::lround(std::min(x1, x2)));
  const int right = static_cast<int>(std::lround(std::max(x1, x2)));
  const int top = static_cast<int>(std::lround(y - thickness / 2.0));
  setGeometry(left, top, std::max(1, right - left), thickness);
}

void Bar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

}  // namespace bunsu
