// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/placing.h"

#include <QWidget>

#include "base/numbers.h"
#include "base/qt_look.h"
#include "base/widgets.h"

namespace bunsu {

QWidget* named(QWidget* root, std::string_view name) {
  const QString wanted = to_qstring(name);
  if (root->objectName() == wanted) return root;
  return root->findChild<QWidget*>(wanted);
}

void place_rows(QWidget* root, std::span<const LayoutRow> rows, float bairitu) {
  for (const LayoutRow& row : rows) {
    QWidget* w = named(root, row.name);
    if (!w) continue;
    haiti(w, scaled_px(bairitu, row.width), scaled_px(bairitu, row.height), scaled_px(bairitu, row.left),
          scaled_px(bairitu, row.top));
    if (row.size == FontSize::none) continue;
    const double points = row.size == FontSize::fixed ? row.points : scaled(bairitu, row.points);
    w->setFont(design_font(row.face, row.bold, points));
  }
}

void place_lines(QWidget* root, std::span<const LineRow> rows, float bairitu, int thickness) {
  for (const LineRow& row : rows) {
    if (auto* bar = qobject_cast<Bar*>(named(root, row.name)))
      bar->set_line(scaled(bairitu, row.x1), scaled(bairitu, row.y1), scaled(bairitu, row.x2), thickness);
  }
}

}  // namespace bunsu
