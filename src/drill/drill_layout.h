// The two-term drill window on its grid of 600 units high: every box in haiti
// order with its design font size, the four fraction bars, and the look of
// each kind of control.
#pragma once

#include <array>
#include <cstdint>

#include "base/colours.h"

namespace bunsu {

// Holds the drill window as constant tables on a grid 600 units high, free of any widget code. A
// control is known by its Part and index, and that pair ties its box in drill_layout to its
// colours in drill_looks; buttons and panels have shorter tables of their own, keyed by Part and
// by Holder. Holder says which panel a box or bar sits in. Whatever builds the window multiplies
// these units by drill_factor, which is 1.5 for an inner height of 900.
enum class Part {
  lblmondaisu, lblmon, lblkeisan, lblha, lblkotae, pictool, lblkoyakusu, lblkobaisu, pichajime,
  pickeisan, pichinto, imghinto2, lblmaru, lblbatu, pictokuten, lblhinto1, lblhinto2, cmd1,
  cmdnaosi, cmdtugi, cmdtasikame, tool_image, la2, lblten, lblhinto, lblkakeru, lblotoari,
};

// The five panels appear here as containers and in Part as boxes to be placed, so a new panel
// needs an entry in both, as well as rows in drill_layout and drill_panels.
enum class Holder { window, pickeisan, pictool, pictokuten, pichinto, pichajime };

// Left and top count from the holder's corner, not the window's: cmd1 5 at 50, 50 in pickeisan,
// itself at 50, 300, comes to 100, 350 in the window.
struct DrillBox {
  Part part;
  int index;  // element of a control array; 0 otherwise (lblkakeru: 1 or 2)
  Holder holder;
  // Size comes before position here. All four are plain ints, so a row written left and top first
  // would still compile.
  int width, height, left, top;
  double font;  // design points; 0 when the font step leaves the font alone
};

// Tool-bar pictures in order: imghinto, imghinto1, imgmoitido, imgmodoru, imgend.
inline constexpr int tool_count = 5;

// A row's place is not its index, as cmd1 runs 7, 8, 9, 4 and so on; find a control by part and
// index. Each panel's row stands before those of the controls it holds, so one pass can create
// parents first. Keep the count equal to the rows: with too few, the array is filled up with
// zero-sized lblmondaisu boxes. Several boxes share the corner 250, 300 (pichinto, imghinto2,
// lblmaru, lblbatu), so they cover one another when shown together.
inline constexpr std::array<DrillBox, 55> drill_layout{{
    {Part::lblmondaisu, 0, Holder::window, 200, 50, 10, 10, 36},
    {Part::lblmon, 2, Holder::window, 80, 80, 140, 110, 48},
    {Part::lblmon, 0, Holder::window, 80, 80, 50, 160, 48},
    {Part::lblmon, 1, Holder::window, 80, 80, 140, 210, 48},
    {Part::lblkeisan, 0, Holder::window, 80, 80, 230, 170, 48},
    {Part::lblmon, 5, Holder::window, 80, 80, 410, 110, 48},
    {Part::lblmon, 3, Holder::window, 80, 80, 320, 160, 48},
    {Part::lblmon, 4, Holder::window, 80, 80, 410, 210, 48},
    {Part::lblha, 0, Holder::window, 80, 80, 500, 170, 48},
    {Part::lblkotae, 2, Holder::window, 80, 80, 680, 110, 48},
    {Part::lblkotae, 0, Holder::window, 80, 80, 590, 160, 48},
    {Part::lblkotae, 1, Holder::window, 80, 80, 680, 210, 48},
    {Part::pictool, 0, Holder::window, 300, 74, 300, 10, 0},
    {Part::lblkoyakusu, 0, Holder::window, 180, 25, 610, 10, 13.5},
    {Part::lblkobaisu, 0, Holder::window, 180, 25, 610, 40, 13.5},
    {Part::pichajime, 0, Holder::window, 400, 100, 200, 250, 0},
    {Part::pickeisan, 0, Holder::window, 155, 255, 50, 300, 0},
    {Part::pichinto, 0, Holder::window, 350, 250, 250, 300, 0},
    {Part::imghinto2, 0, Holder::window, 300, 200, 250, 300, 0},
    {Part::lblmaru, 0, Holder::window, 300, 200, 250, 300, 140},
    {Part::lblbatu, 0, Holder::window, 300, 200, 250, 300, 160},
    {Part::pictokuten, 0, Holder::window, 102, 254, 650, 300, 0},
    {Part::lblhinto1, 0, Holder::window, 350, 40, 230, 500, 14},
    {Part::lblhinto2, 0, Holder::window, 400, 40, 230, 540, 12},
    {Part::cmd1, 7, Holder::pickeisan, 50, 50, 0, 0, 14},
    {Part::cmd1, 8, Holder::pickeisan, 50, 50, 50, 0, 14},
    {Part::cmd1, 9, Holder::pickeisan, 50, 50, 100, 0, 14},
    {Part::cmd1, 4, Holder::pickeisan, 50, 50, 0, 50, 14},
    {Part::cmd1, 5, Holder::pickeisan, 50, 50, 50, 50, 14},
    {Part::cmd1, 6, Holder::pickeisan, 50, 50, 100, 50, 14},
    {Part::cmd1, 1, Holder::pickeisan, 50, 50, 0, 100, 14},
    {Part::cmd1, 2, Holder::pickeisan, 50, 50, 50, 100, 14},
    {Part::cmd1, 3, Holder::pickeisan, 50, 50, 100, 100, 14},
    {Part::cmd1, 0, Holder::pickeisan, 50, 50, 0, 150, 14},
    {Part::cmdnaosi, 0, Holder::pickeisan, 50, 50, 50, 150, 12},
    {Part::cmdtugi, 0, Holder::pickeisan, 50, 50, 100, 150, 0},
    {Part::cmdtasikame, 0, Holder::pickeisan, 150, 50, 0, 200, 12},
    {Part::tool_image, 0, Holder::pictool, 48, 48, 0, 0, 0},
    {Part::tool_image, 1, Holder::pictool, 48, 48, 50, 0, 0},
    {Part::tool_image, 2, Holder::pictool, 48, 48, 100, 0, 0},
    {Part::tool_image, 3, Holder::pictool, 48, 48, 150, 0, 0},
    {Part::tool_image, 4, Holder::pictool, 48, 48, 200, 0, 0},
    {Part::la2, 0, Holder::pictool, 48, 24, 0, 48, 8},
    {Part::la2, 1, Holder::pictool, 48, 24, 50, 48, 8},
    {Part::la2, 2, Holder::pictool, 48, 24, 100, 48, 8},
    {Part::la2, 3, Holder::pictool, 48, 24, 150, 48, 8},
    {Part::la2, 4, Holder::pictool, 48, 24, 200, 48, 8},
    {Part::lblten, 0, Holder::pictokuten, 100, 25, 0, 225, 12},
    {Part::lblhinto, 0, Holder::pichinto, 70, 70, 50, 50, 46},
    {Part::lblkakeru, 1, Holder::pichinto, 70, 70, 130, 50, 36},
    {Part::lblhinto, 2, Holder::pichinto, 70, 70, 210, 50, 46},
    {Part::lblhinto, 1, Holder::pichinto, 70, 70, 50, 130, 46},
    {Part::lblkakeru, 2, Holder::pichinto, 70, 70, 130, 130, 36},
    {Part::lblhinto, 3, Holder::pichinto, 70, 70, 210, 130, 46},
    {Part::lblotoari, 0, Holder::pichajime, 400, 100, 0, 20, 30},
}};

// "→" keeps its design size at every scale.
inline constexpr double cmdtugi_points = 12;

// The created point marks 1 to 9: same size as mark 0, stacked upwards.
inline constexpr int mark_count = 10;
// The size of the lblten row in drill_layout; change both together.
inline constexpr int mark_width = 100, mark_height = 25;
// For i from 0 to 9. Mark 0 gets 225, the top lblten has in drill_layout, and mark 9 gets 0; the
// 25 unit step equals the mark height, so marks touch without overlapping. A mark 10 would land at
// -25, above the panel.
constexpr int mark_top(int i) { return 225 - 25 * i; }

// A bar given by its end points, counted from the holder's corner like a DrillBox.
struct DrillLine {
  int index;  // 1 line1, 2 Line2, 3 Line3, 4 line4
  Holder holder;
  int x1, y1, x2, y2;
};

// The end points give a bar no height, as y1 equals y2 in every row, so its thickness has to come
// from here.
inline constexpr int bar_thickness = 3;

inline constexpr std::array<DrillLine, 4> drill_lines{{
    {1, Holder::window, 130, 200, 230, 200},
    {2, Holder::window, 400, 200, 500, 200},
    {3, Holder::window, 670, 200, 770, 200},
    {4, Holder::pichinto, 50, 125, 280, 125},
}};

enum class FontFace { gothic, mincho };

// Colours are written 0x00BBGGRR, blue first: 0x00FF0000 is blue and 0x000000FF red.
struct DrillLook {
  Part part;
  int index;  // -1: every element
  std::uint32_t background;
  std::uint32_t text;
  bool transparent, border, centred;
  FontFace face;
  bool bold;
  // The state at the start only. In a hidden panel a control marked true, such as lblhinto in
  // pichinto, still stays unseen until the panel shows.
  bool visible_at_load;
};

// Yellow; the lblkotae row below takes it as its background.
inline constexpr std::uint32_t resting_colour = 0x0000FFFF;    // label1's background
inline constexpr std::uint32_t highlight_colour = 0x00FFFF00;  // label1's text colour

// A part has either one row with index -1 or one row for each of its indexes, never both, so a
// lookup finds a single match whatever the row order. Keep it so when one element needs a look of
// its own: split the -1 row into one per index, as lblmon does for its blue 0 to 2 and green 3 to
// 5. lblkakeru has no row here.
inline constexpr std::array<DrillLook, 24> drill_looks{{
    {Part::lblmondaisu, -1, 0x00FF80FF, system_button_text, false, true, true, FontFace::gothic, true, true},
    {Part::lblmon, 0, system_window, 0x00FF0000, false, false, true, FontFace::gothic, true, false},
    {Part::lblmon, 1, system_window, 0x00FF0000, false, false, true, FontFace::gothic, true, false},
    {Part::lblmon, 2, system_window, 0x00FF0000, false, false, true, FontFace::gothic, true, false},
    {Part::lblmon, 3, system_window, 0x00008000, false, false, true, FontFace::gothic, true, false},
    {Part::lblmon, 4, system_window, 0x00008000, false, false, true, FontFace::gothic, true, false},
    {Part::lblmon, 5, system_window, 0x00008000, false, false, true, FontFace::gothic, true, false},
    {Part::lblkeisan, -1, system_window, system_window_text, true, false, true, FontFace::gothic, true, false},
    {Part::lblha, -1, system_window, system_window_text, false, false, true, FontFace::gothic, true, false},
    {Part::lblkotae, -1, resting_colour, system_button_text, false, true, true, FontFace::gothic, true, true},
    {Part::lblhinto1, -1, system_window, 0x00FF0000, false, false, true, FontFace::gothic, true, true},
    {Part::lblhinto2, -1, system_window, 0x000000C0, false, false, true, FontFace::gothic, true, true},
    {Part::lblmaru, -1, 0x00C0C0FF, 0x000000FF, false, true, true, FontFace::gothic, true, false},
    {Part::lblbatu, -1, 0x00E0E0E0, 0x00FF0000, false, true, true, FontFace::gothic, true, false},
    {Part::lblkoyakusu, -1, 0x00FFFF00, system_button_text, false, true, true, FontFace::gothic, true, true},
    {Part::lblkobaisu, -1, 0x00FF00FF, system_button_text, false, true, true, FontFace::gothic, true, true},
    {Part::la2, 0, 0x00FFFFFF, system_button_text, false, true, true, FontFace::mincho, false, true},
    {Part::la2, 1, 0x00FFFFFF, system_button_text, false, true, true, FontFace::mincho, false, false},
    {Part::la2, 2, 0x00FFFFFF, system_button_text, false, true, true, FontFace::mincho, false, true},
    {Part::la2, 3, 0x00FFFFFF, system_button_text, false, true, true, FontFace::mincho, false, true},
    {Part::la2, 4, 0x00FFFFFF, system_button_text, false, true, true, FontFace::gothic, true, true},
    {Part::lblten, -1, 0x000000FF, system_button_text, false, true, true, FontFace::gothic, true, false},
    {Part::lblhinto, -1, system_window, 0x00FF0000, false, false, true, FontFace::gothic, true, true},
    {Part::lblotoari, -1, 0x0000FF00, 0x000000FF, false, false, true, FontFace::mincho, true, true},
}};

// lblhinto(2) and lblhinto(3) are green where lblhinto(0) and (1) are blue.
inline constexpr std::uint32_t lblhinto_second_colour = 0x00008000;

// No index, as the elements of a button array share one colour: the cmd1 row serves all ten
// digits.
struct ButtonLook {
  Part part;
  std::uint32_t background;
};

inline constexpr std::array<ButtonLook, 4> drill_buttons{{
    {Part::cmd1, 0x00FFFF80},
    {Part::cmdnaosi, 0x00FF80FF},
    {Part::cmdtugi, 0x0080FF80},
    {Part::cmdtasikame, 0x008080FF},
}};

struct PanelLook {
  Holder panel;
  std::uint32_t background;
  bool border;
  bool visible_at_load;
};

// Holder::window has no row, so a lookup must not expect one for it. Only pichajime starts
// visible, and it lies over the top of the area where pickeisan and pichinto appear, from 300 down
// to 350.
inline constexpr std::array<PanelLook, 5> drill_panels{{
    {Holder::pickeisan, 0x00FFFFFF, false, false},
    {Holder::pictool, system_window, false, false},
    {Holder::pictokuten, system_window, false, false},
    {Holder::pichinto, 0x00FFFFFF, true, false},
    {Holder::pichajime, 0x0000FF00, true, true},
}};

// The scale of a drill window: its inner height over 600, in single precision.
inline float drill_factor(std::int16_t takasa) { return static_cast<float>(takasa / 600.0); }

}  // namespace bunsu
