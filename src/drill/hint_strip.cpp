// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/hint_strip.h"

#include <QPainter>
#include <algorithm>

namespace bunsu {

namespace {

QColor colour_of(PaletteIndex index) {
  const Rgb c = palette_rgb(index);
  return QColor(c.r, c.g, c.b);
}

}  // namespace

HintStrip::HintStrip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void HintStrip::place(const StripBox& box) {
  setGeometry(box.left - 1, box.top - 1, box.width + 2, box.height + 2);
  const QSize size(std::max<int>(box.width, 0), std::max<int>(box.height, 0));
  if (surface_.size() != size) {
    surface_ = QImage(size, QImage::Format_RGB32);
    surface_.fill(colour_of(palette_index::yellow));
  }
}

void HintStrip::draw(const std::vector<StripOp>& ops) {
  if (ops.empty() || surface_.isNull()) return;
  QPainter painter(&surface_);
  for (const StripOp& op : ops) {
    switch (op.kind) {
      case StripOp::Kind::clear: painter.fillRect(surface_.rect(), colour_of(palette_index::yellow)); break;
      case StripOp::Kind::box:
      case StripOp::Kind::line:
        // Both fill whole pixels: columns x1 to x2 - 1, rows y1 to y2 - 1.
        painter.fillRect(QRect(QPoint(op.x1, op.y1), QPoint(op.x2 - 1, op.y2 - 1)), colour_of(op.colour));
        break;
    }
  }
  painter.end();
  update();
}

void HintStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The border is the black left around the drawing: a line pen would cover
  // only part of a pixel on a dense screen, and this widget paints every
  // pixel itself.
  painter.fillRect(rect(), Qt::black);
  // Scaled without smoothing on a dense screen, so edges stay sharp.
  painter.drawImage(QRect(1, 1, surface_.width(), surface_.height()), surface_);
}

}  // namespace bunsu
