// SPDX-License-Identifier: GPL-3.0-or-later
// What the teachers' windows share of their looks: the menu's background,
// the grey of a closing button, the red of a fault, and buttons that look
// pressable only when they are.
#pragma once

#include <QString>
#include <cstdint>

#include "base/qt_look.h"

namespace bunsu {

inline constexpr std::uint32_t teacher_background = 0x0080FFFF;  // the menu's
inline constexpr std::uint32_t teacher_close_grey = 0x00E0E0E0;
inline constexpr std::uint32_t teacher_error_red = 0x000000C0;

inline QString teacher_button_style(std::uint32_t colour) {
  return button_style(colour) +
         QStringLiteral(" QPushButton:disabled { background-color: #d0d0d0; color: #808080; }");
}

}  // namespace bunsu
