#include "base/qt_look.h"

#include <QLabel>
#include <QWidget>

namespace bunsu {

QColor qcolour(std::uint32_t bgr) {
  const Rgb c = rgb_of(bgr);
  return QColor(c.r, c.g, c.b);
}

namespace {

QString face_name(Face face) {
  switch (face) {
    case Face::gothic: return QStringLiteral("ＭＳ ゴシック");
    case Face::pgothic: return QStringLiteral("ＭＳ Ｐゴシック");
    case Face::mincho: return QStringLiteral("ＭＳ 明朝");
  }
  return {};
}

QString css(std::uint32_t bgr) { return qcolour(bgr).name(); }

}  // namespace

void install_font_substitutes() {
  QFont::insertSubstitution(face_name(Face::gothic), QStringLiteral("IPAGothic"));
  QFont::insertSubstitution(face_name(Face::pgothic), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(face_name(Face::mincho), QStringLiteral("IPAMincho"));
}

QFont design_font(Face face, bool bold, double point_size) {
  QFont font(face_name(face));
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

void apply_look(QLabel* label, const LabelLook& look) {
  QString sheet = QStringLiteral("QLabel { color: %1; ").arg(css(look.text));
  sheet += look.transparent ? QStringLiteral("background: transparent; ")
                            : QStringLiteral("background-color: %1; ").arg(css(look.background));
  sheet += look.border ? QStringLiteral("border: 1px solid black; ") : QStringLiteral("border: none; ");
  sheet += QStringLiteral("padding: 0px; }");
  label->setStyleSheet(sheet);
  label->setAlignment(look.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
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
