// SPDX-License-Identifier: GPL-3.0-or-later
// Colours are written as &H00BBGGRR& values (blue in the high byte, red in
// the low), as the windows' tables give them; rgb_of turns one into red,
// green, blue.
#pragma once

#include <cstdint>

namespace bunsu {

struct Rgb {
  std::uint8_t r, g, b;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb rgb_of(std::uint32_t bgr) {
  return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
          static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

// The system colours the windows use, fixed here so that the program
// looks the same on every desktop theme.
inline constexpr std::uint32_t system_window = 0x00FFFFFF;
inline constexpr std::uint32_t system_window_text = 0x00000000;
inline constexpr std::uint32_t system_button_text = 0x00000000;

}  // namespace bunsu
