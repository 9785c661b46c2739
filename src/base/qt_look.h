// The look shared by all windows: colours, the font faces they ask for, and
// haiti, which places a control from four pixel values.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "base/colours.h"
#include "base/fonts.h"

class QWidget;

namespace bunsu {

QColor qcolour(std::uint32_t bgr);

// Maps the faces the windows ask for to the fonts installed here; call once
// at start.
void install_font_substitutes();

QFont design_font(Face face, bool bold, double point_size);

// Width, then height, then left, then top, in pixels of the container.
void haiti(QWidget* control, std::int16_t width, std::int16_t height, std::int16_t left, std::int16_t top);

// A label as a window table gives it: colours as &H00BBGGRR& values.
struct LabelLook {
  std::uint32_t background = system_window;
  std::uint32_t text = system_window_text;
  bool transparent = false;
  bool border = false;
  bool centred = false;
};

// A flat coloured push button in the given background.
QString button_style(std::uint32_t background);

QString to_qstring(std::string_view utf8);

}  // namespace bunsu
