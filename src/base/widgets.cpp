#include "base/widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace bunsu {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool was_pressed = pressed_;
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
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
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = border_ ? QRectF(rect()).adjusted(1, 1, -1, -1) : QRectF(rect());
  if (renderer_.isValid()) renderer_.render(&painter, box);
  if (border_) {
    painter.setRenderHint(QPainter::Antialiasing, false);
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
