// SPDX-License-Identifier: GPL-3.0-or-later
// The look shared by all windows: on top of the painted colours and faces,
// the program's fonts, style and toolkit texts, and haiti, which places a
// control from four pixel values.
#pragma once

#include <QString>
#include <cstdint>

#include "base/qt_paint.h"

class QWidget;

namespace bunsu {

// Maps the faces the windows ask for to the fonts installed here, and makes
// the stand-in of the toolkit's own face the application's default font;
// call once at start, before any window is made.
void install_font_substitutes();

// Loads the toolkit's own Japanese texts (its context menus, its standard
// dialogs and buttons); call once at start. False when they are not
// installed: the toolkit's texts then stay in English.
bool install_toolkit_translations();

// The toolkit's own style, with the icons of overflow buttons read only when
// one is first drawn: a menu bar asks for its button's icon when it is made,
// and reading it from its file sends the image reader through every image
// plugin on the way to the menu's first picture. The button shows only when
// the menus do not fit the bar. Call once the application object exists.
void install_program_style();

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

}  // namespace bunsu
