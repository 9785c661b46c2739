// The look shared by all windows: colours, the three font faces, and haiti,
// which places a control from four pixel values.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "base/colours.h"

class QWidget;
class QLabel;

namespace bunsu {

QColor qcolour(std::uint32_t bgr);

enum class Face { gothic, pgothic, mincho };

// Maps the design's faces to the IPA fonts Debian ships; call once at start.
void install_font_substitutes();

QFont design_font(Face face, bool bold, double point_size);

// Width, then height, then left, then top, in pixels of the container.
void haiti(QWidget* control, std::int16_t width, std::int16_t height, std::int16_t left, std::int16_t top);

struct LabelLook {
  std::uint32_t background = system_window;
  std::uint32_t text = system_window_text;
  bool transparent = false;
  bool border = false;
  bool centred = false;
};

// Colours, border and alignment of a label. The font is set apart.
void apply_look(QLabel* label, const LabelLook& look);

// A flat coloured push button in the given background.
QString button_style(std::uint32_t background);

QString to_qstring(std::string_view utf8);

}  // namespace bunsu
