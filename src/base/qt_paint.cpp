// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/qt_paint.h"

#include <QGuiApplication>
#include <QStringList>

namespace bunsu {

QColor qcolour(std::uint32_t bgr) {
  const Rgb c = rgb_of(bgr);
  return QColor(c.r, c.g, c.b);
}

QFont design_font(Face face, bool bold, double point_size) {
  QFont font = face == Face::system ? QFont() : QFont(to_qstring(design_name(face)));
  font.setBold(bold);
  if (point_size > 0) font.setPointSizeF(point_size);
  return font;
}

void insert_face_substitutes() {
  for (const FaceNames& f : design_faces) {
    QStringList stand_ins;
    for (std::string_view name : f.stand_ins) stand_ins << to_qstring(name);
    QFont::insertSubstitutions(to_qstring(f.design), stand_ins);
  }
}

QFont program_font() {
  // The platform's default face has no Japanese; the glyphs would come from
  // whatever fallback the system picks, bold or not.
  QStringList families;
  for (std::string_view name : system_stand_ins) families << to_qstring(name);
  QFont font = QGuiApplication::font();
  font.setFamilies(families);
  return font;
}

void install_paper_fonts() {
  insert_face_substitutes();
  QGuiApplication::setFont(program_font());
}

}  // namespace bunsu
