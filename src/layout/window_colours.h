// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of every window, as &H00BBGGRR& values (base/colours.h), by
// name: a control's design name with ".back" or ".text", or what the colour
// is for. The Qt windows and the browser's shell paint from these tables;
// a window asks for a name with colour_named, which fails to compile on a
// name the table does not hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/colours.h"

namespace bunsu {

struct NamedColour {
  std::string_view name;
  std::uint32_t bgr;
};

template <std::size_t N>
consteval std::uint32_t colour_named(const std::array<NamedColour, N>& table, std::string_view name) {
  for (const NamedColour& c : table)
    if (c.name == name) return c.bgr;
  throw "no colour of that name";  // a compile-time error, never thrown at run time
}

namespace window_colours {

// Both drill windows: the answer slots, the shared labels and panels, the
// keypad and the tool bar.
inline constexpr std::array<NamedColour, 21> drill{{
    {"slot.resting", 0x0000FFFF},    // the slots at rest
    {"slot.highlight", 0x00FFFF00},  // a slot blinking or left behind
    {"window.back", system_window},
    {"window.text", system_window_text},
    {"lblmondaisu.back", 0x00FF80FF},
    {"lblmaru.back", 0x00C0C0FF},
    {"lblmaru.text", 0x000000FF},
    {"lblbatu.back", 0x00E0E0E0},
    {"lblbatu.text", 0x00FF0000},
    {"lblhinto1.text", 0x00FF0000},
    {"lblhinto2.text", 0x000000C0},
    {"lblotoari.back", 0x0000FF00},
    {"lblotoari.text", 0x000000FF},
    {"pichajime.back", 0x0000FF00},
    {"pickeisan.back", 0x00FFFFFF},
    {"pichinto.back", 0x00FFFFFF},
    {"keypad.digit", 0x00FFFF80},
    {"cmdnaosi.back", 0x00FF80FF},
    {"cmdtugi.back", 0x0080FF80},
    {"cmdtasikame.back", 0x008080FF},
    {"tool_caption.back", 0x00FFFFFF},
}};

inline constexpr std::array<NamedColour, 5> two_term{{
    {"first_operand", 0x00FF0000},   // the first operand and its hint numbers
    {"second_operand", 0x00008000},  // the second operand and its hint numbers
    {"lblkoyakusu.back", 0x00FFFF00},
    {"lblkobaisu.back", 0x00FF00FF},
    {"lblten.back", 0x000000FF},
}};

inline constexpr std::array<NamedColour, 11> three_term{{
    {"lblmon(0).text", 0x00FF0000},
    {"lblmon(1).text", 0x00FF0000},
    {"lblmon(2).text", 0x0000C000},
    {"lblmon(3).text", 0x0000FF00},
    {"lblmon(4).text", 0x000000FF},
    {"lblmon(5).text", 0x000000FF},
    {"hint_first", 0x00FF0000},
    {"hint_second", 0x00008000},
    {"hint_third", 0x000000FF},
    {"lbltokuten.back", 0x0000FFFF},
    {"lbltokuten.text", 0x000000FF},
}};

inline constexpr std::array<NamedColour, 7> menu{{
    {"window.back", 0x0080FFFF},
    {"heading", 0x00FF0000},
    {"list.back", 0x00FFFFFF},
    {"start.back", 0x0000FF00},
    {"sound.frame", 0x00C0E0FF},
    {"sound.on", 0x000000FF},
    {"record.back", 0x00FFE0C0},  // pale blue
}};

inline constexpr std::array<NamedColour, 8> score{{
    {"heading", 0x00FF0000},
    {"score", 0x000000FF},
    {"unit", 0x00008000},
    {"again.back", 0x00FFFF00},
    {"other.back", 0x0000FF00},
    {"end.back", 0x00FF00FF},
    {"print.back", 0x00FFFFFF},
    {"record.back", 0x00FFE0C0},
}};

inline constexpr std::array<NamedColour, 7> kiroku{{
    {"window.back", 0x00F0FFFF},   // pale yellow, as the menu's family
    {"heading", 0x00FF0000},
    {"warning.back", 0x00D0D0FF},  // pale red
    {"close.back", 0x00FFFF00},    // cyan, as 「もう一度する」
    {"csv.back", 0x00C0FFC0},      // pale green
    {"line", 0x000000FF},          // red, as the score
    {"practice.back", 0x00C0E0FF}, // pale orange
}};

// The class window: the record window's own background, heading, warning
// and buttons (a teacher reads a child's record in it too); state.* are the
// cells of a child's state in a type.
inline constexpr std::array<NamedColour, 10> class_window{{
    {"window.back", colour_named(kiroku, "window.back")},
    {"heading", colour_named(kiroku, "heading")},
    {"warning.back", colour_named(kiroku, "warning.back")},
    {"close.back", colour_named(kiroku, "close.back")},
    {"csv.back", colour_named(kiroku, "csv.back")},
    {"state.none", 0x00E8E8E8},    // まだ
    {"state.done", 0x00FFFFFF},    // できている
    {"state.almost", 0x0080E0FF},  // もう少し
    {"state.stuck", 0x008080FF},   // つまずいている
    {"state.few", 0x00FFE8C8},     // too few first tries to say
}};

// What the browser draws that a desktop gets from its window system: the
// frames of controls, the title bars of its message boxes and tool dialogs,
// the chosen entry of a list, the record's tables.
inline constexpr std::array<NamedColour, 6> web{{
    {"frame", 0x00000000},
    {"title.back", 0x00800000},   // navy
    {"title.text", 0x00FFFFFF},
    {"selected.back", 0x00800000},
    {"selected.text", 0x00FFFFFF},
    {"table.back", 0x00FFFFFF},
}};

struct WindowColours {
  std::string_view window;
  std::span<const NamedColour> colours;
};

inline constexpr std::array<WindowColours, 8> all{{
    {"drill", drill},
    {"two_term", two_term},
    {"three_term", three_term},
    {"menu", menu},
    {"score", score},
    {"kiroku", kiroku},
    {"class", class_window},
    {"web", web},
}};

}  // namespace window_colours

}  // namespace bunsu
