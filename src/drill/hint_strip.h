// SPDX-License-Identifier: GPL-3.0-or-later
// A fraction strip of the hint panel: a drawing surface that keeps what is
// drawn on it while it is covered or hidden, inside a single black border.
#pragma once

#include <QImage>
#include <QWidget>

#include "rules/hint_picture.h"

namespace bunsu {

class HintStrip : public QWidget {
  Q_OBJECT
 public:
  explicit HintStrip(QWidget* parent);

  // The drawing area in the panel's pixels; the border lies around it.
  void place(const StripBox& box);
  void draw(const std::vector<StripOp>& ops);

  // What the strip shows, one pixel of the surface per drawing pixel.
  const QImage& surface() const { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage surface_;
};

}  // namespace bunsu
