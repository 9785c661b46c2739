// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/qt_look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace bunsu {

QColor qcolour(std::uint32_t bgr) {
  const Rgb c = rgb_of(bgr);
  return QColor(c.r, c.g, c.b);
}

namespace {

QString css(std::uint32_t bgr) { return qcolour(bgr).name(); }

}  // namespace

void install_font_substitutes() {
  for (const FaceNames& f : design_faces) {
    QStringList stand_ins;
    for (std::string_view name : f.stand_ins) stand_ins << to_qstring(name);
    QFont::insertSubstitutions(to_qstring(f.design), stand_ins);
  }
  // The platform's default face has no Japanese; the glyphs would come from
  // whatever fallback the system picks, bold or not.
  QStringList families;
  for (std::string_view name : system_stand_ins) families << to_qstring(name);
  // A worksheet is drawn by a program without widgets, on the plain GUI
  // application.
  QFont font = QGuiApplication::font();
  font.setFamilies(families);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setFont(font);
  else
    QGuiApplication::setFont(font);
}

bool install_toolkit_translations() {
  // Owned by the application, so it lives exactly as long as the texts it
  // translates.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

QFont design_font(Face face, bool bold, double point_size) {
  QFont font = face == Face::system ? QFont() : QFont(to_qstring(design_name(face)));
  font.setBold(bold);
  if (point_size > 0) font.setPointSizeF(point_size);
  return font;
}

void haiti(QWidget* control, std::int16_t width, std::int16_t height, std::int16_t left, std::int16_t top) {
  control->resize(width, control->height());
  control->resize(width, height);
  control->move(left, control->y());
  control->move(left, top);
}

QString button_style(std::uint32_t background) {
  return QStringLiteral(
             "QPushButton { background-color: %1; color: black; border: 1px solid #404040; "
             "border-radius: 2px; padding: 0px; } "
             "QPushButton:pressed { border: 2px inset #404040; } "
             "QPushButton:focus { border: 2px solid #202020; }")
      .arg(css(background));
}

QString to_qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace bunsu
