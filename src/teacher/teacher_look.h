// SPDX-License-Identifier: GPL-3.0-or-later
// What the teachers' windows share of their looks: the menu's background,
// the grey of a closing button, the red of a fault, buttons that look
// pressable only when they are, and the class window's colours by name.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "base/qt_look.h"
#include "layout/window_colours.h"

namespace bunsu {

inline constexpr std::uint32_t teacher_background = 0x0080FFFF;  // the menu's
inline constexpr std::uint32_t teacher_close_grey = 0x00E0E0E0;
inline constexpr std::uint32_t teacher_error_red = 0x000000C0;

consteval std::uint32_t class_colour(std::string_view name) {
  return colour_named(window_colours::class_window, name);
}

inline QString teacher_button_style(std::uint32_t colour) {
  return button_style(colour) +
         QStringLiteral(" QPushButton:disabled { background-color: #d0d0d0; color: #808080; }");
}

}  // namespace bunsu
