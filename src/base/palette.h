// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-colour palette the fraction strips are drawn in. A drawing names a
// colour by its index; the window turns the index into red, green, blue when
// it paints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/colours.h"

namespace bunsu {

using PaletteIndex = std::uint8_t;

inline constexpr std::size_t palette_size = 16;

// The classic VGA order; the desktop theme never changes it.
inline constexpr std::array<Rgb, palette_size> palette{{
    {0, 0, 0},        // 0 black
    {0, 0, 128},      // 1 navy
    {0, 128, 0},      // 2 green
    {0, 128, 128},    // 3 teal
    {128, 0, 0},      // 4 maroon
    {128, 0, 128},    // 5 purple
    {128, 128, 0},    // 6 olive
    {192, 192, 192},  // 7 silver
    {128, 128, 128},  // 8 grey
    {0, 0, 255},      // 9 light blue
    {0, 255, 0},      // 10 light green
    {0, 255, 255},    // 11 light cyan
    {255, 0, 0},      // 12 light red
    {255, 0, 255},    // 13 light magenta
    {255, 255, 0},    // 14 yellow
    {255, 255, 255},  // 15 white
}};

// The indices the hints draw with.
namespace palette_index {
inline constexpr PaletteIndex black = 0;        // the parts of a strip
inline constexpr PaletteIndex green = 2;        // the second operand, as its numbers are written
inline constexpr PaletteIndex grey = 8;         // the common denominator laid over the operands
inline constexpr PaletteIndex light_blue = 9;   // the first operand and a whole borrowed from it
inline constexpr PaletteIndex light_red = 12;   // the result, a carried whole, unlike denominators
inline constexpr PaletteIndex yellow = 14;      // a strip's empty ground
}  // namespace palette_index

// Any index reads as a colour; only the low four bits count, as on the
// 16-colour hardware the palette comes from.
constexpr Rgb palette_rgb(PaletteIndex index) { return palette[index & 0x0F]; }

// The colours the hints are drawn in, as the windows' colour tables write them.
static_assert(palette_rgb(palette_index::black) == rgb_of(0x00000000));
static_assert(palette_rgb(palette_index::green) == rgb_of(0x00008000));
static_assert(palette_rgb(palette_index::grey) == rgb_of(0x00808080));
static_assert(palette_rgb(palette_index::light_blue) == rgb_of(0x00FF0000));
static_assert(palette_rgb(palette_index::light_red) == rgb_of(0x000000FF));
static_assert(palette_rgb(palette_index::yellow) == rgb_of(0x0000FFFF));

}  // namespace bunsu
