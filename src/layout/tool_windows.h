// SPDX-License-Identifier: GPL-3.0-or-later
// The designs of the three number tools, one table each: the window and
// every control in the order it is made (the order Tab moves through them,
// and later ones stand over earlier ones). Boxes are in twips of the design,
// colours &H00BBGGRR& values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/colours.h"
#include "base/fonts.h"

namespace bunsu {

struct DesignFont {
  Face face;
  bool bold;
  double points;
};

enum class ToolPart {
  number_box,  // a centred text box for one number
  label,       // wraps its text between numbers and grows downwards
  button,
};

struct TwipBox {
  int left, top, width, height;
};

struct ToolControl {
  std::string_view name;  // the design name, also the objectName
  ToolPart part;
  std::string_view accessible;
  // From the top-left of the inner area. No width: the control reaches the
  // right margin; no height: it is as tall as its text.
  TwipBox box;
  std::optional<DesignFont> font = {};          // none: the window's font
  std::uint32_t text_colour = system_window_text;
  std::optional<std::uint32_t> fill = {};       // none: the window's colour
  std::string_view text = {};                   // fixed at opening
  int max_length = 0;                           // boxes only
  bool framed = false;                          // a single border
  bool see_through = false;                     // no background of its own
  bool centred = false;
  bool hidden = false;                          // at opening
  bool is_default = false;                      // Enter in a box presses it
};

struct ToolWindow {
  std::string_view name;
  std::string_view caption;
  int inner_width, inner_height;  // twips
  std::uint32_t background;
  std::uint32_t text_colour;
  std::optional<DesignFont> font;  // none: the program's default font
  std::span<const ToolControl> controls;
};

namespace tool_design {

// Lists that grow to fit their text stop this far (twips) from the right edge.
inline constexpr int list_right_margin = 120;

// Twips in an inch: a box is drawn at the screen's pixels per inch over this.
inline constexpr double twips_per_inch = 1440;

inline constexpr DesignFont gothic_bold(double points) { return {Face::gothic, true, points}; }
inline constexpr DesignFont gothic(double points) { return {Face::gothic, false, points}; }
inline constexpr DesignFont system_bold(double points) { return {Face::system, true, points}; }

inline constexpr std::array<ToolControl, 9> yakusu_controls{{
    {.name = "Text1", .part = ToolPart::number_box, .accessible = "1つめの数", .box = {120, 120, 975, 615},
     .font = gothic(18), .max_length = 3},
    {.name = "Text2", .part = ToolPart::number_box, .accessible = "2つめの数", .box = {120, 840, 975, 615},
     .font = gothic(18), .max_length = 3},
    {.name = "Command1", .part = ToolPart::button, .accessible = "約数", .box = {480, 1680, 1335, 495},
     .font = system_bold(13.5), .fill = 0x00FF8080, .text = "約数", .is_default = true},
    {.name = "Command2", .part = ToolPart::button, .accessible = "公約数", .box = {1920, 1680, 1575, 495},
     .font = system_bold(13.5), .fill = 0x00FF0000, .text = "公約数", .hidden = true},
    {.name = "Command3", .part = ToolPart::button, .accessible = "おわり", .box = {3600, 1680, 1215, 495},
     .font = system_bold(13.5), .fill = 0x00FF00FF, .text = "おわり"},
    {.name = "Label2", .part = ToolPart::label, .accessible = "1つめの数の約数", .box = {1320, 120, 5895, 495},
     .font = gothic_bold(13.5)},
    {.name = "Label3", .part = ToolPart::label, .accessible = "2つめの数の約数", .box = {1320, 720, 5895, 495},
     .font = gothic_bold(13.5), .text_colour = 0x00C00000},
    {.name = "Label1", .part = ToolPart::label, .accessible = "公約数", .box = {1320, 1320, 0, 0},
     .text_colour = 0x000000FF},
    // Last, so that it stands over the two lists while they are empty.
    {.name = "Label4", .part = ToolPart::label, .accessible = "せつめい", .box = {1200, 120, 5895, 1095},
     .font = gothic_bold(15), .text_colour = 0x00FF0000, .text = "２つの数字を入れて、約数をおしてね。"},
}};

inline constexpr ToolWindow frmyakusu{.name = "frmyakusu",
                                      .caption = "公約数をみつけよう",
                                      .inner_width = 7320,
                                      .inner_height = 2280,
                                      .background = 0x0080FFFF,
                                      .text_colour = 0x00FF0000,
                                      .font = gothic_bold(18),
                                      .controls = yakusu_controls};

// No default button: Enter in a box leaves the lists as they are.
inline constexpr std::array<ToolControl, 10> kobaisu_controls{{
    {.name = "Text1", .part = ToolPart::number_box, .accessible = "1つめの数", .box = {120, 120, 1215, 630},
     .font = gothic(24), .max_length = 2},
    {.name = "Text2", .part = ToolPart::number_box, .accessible = "2つめの数", .box = {120, 840, 1215, 630},
     .font = gothic(24), .max_length = 2},
    {.name = "Command3", .part = ToolPart::button, .accessible = "倍数", .box = {1080, 1560, 1455, 615},
     .font = gothic_bold(18), .fill = 0x008080FF, .text = "倍数"},
    {.name = "Command1", .part = ToolPart::button, .accessible = "公倍数", .box = {2880, 1560, 1575, 615},
     .font = gothic_bold(18), .fill = 0x000000FF, .text = "公倍数", .hidden = true},
    {.name = "Command2", .part = ToolPart::button, .accessible = "おわり", .box = {4800, 1560, 1815, 615},
     .font = gothic_bold(18), .fill = 0x00FF00FF, .text = "おわり"},
    {.name = "Label1", .part = ToolPart::label, .accessible = "1つめの数の倍数", .box = {1440, 120, 0, 0},
     .font = gothic_bold(12)},
    {.name = "Label2", .part = ToolPart::label, .accessible = "2つめの数の倍数", .box = {1440, 600, 0, 0},
     .font = gothic_bold(12)},
    {.name = "Label3", .part = ToolPart::label, .accessible = "最小公倍数", .box = {1440, 1080, 0, 0},
     .font = gothic_bold(18), .text_colour = 0x00FF0000},
    // Last, so that they stand over the two lists while those are empty.
    {.name = "Label4", .part = ToolPart::label, .accessible = "せつめい", .box = {1800, 120, 5775, 615},
     .font = gothic(18), .text_colour = 0x000000FF, .text = "数字を書いて倍数をおしてね。", .see_through = true},
    {.name = "Label5", .part = ToolPart::label, .accessible = "数のはんい", .box = {1920, 600, 3975, 255},
     .font = gothic(13.5), .text_colour = 0x00FF0000, .text = "（１～９９まで）", .centred = true},
}};

inline constexpr ToolWindow frmkobaisu{.name = "frmkobaisu",
                                       .caption = "最小公倍数をみつけよう",
                                       .inner_width = 7965,
                                       .inner_height = 2295,
                                       .background = 0x00C0FFC0,
                                       .text_colour = system_window_text,
                                       .font = std::nullopt,
                                       .controls = kobaisu_controls};

inline constexpr std::array<ToolControl, 4> kobaisu2_controls{{
    {.name = "Label1", .part = ToolPart::label, .accessible = "1つめの分母の倍数", .box = {30, 60, 7890, 660},
     .font = gothic_bold(12), .text_colour = system_button_text, .fill = 0x00C0FFFF, .framed = true},
    {.name = "Label2", .part = ToolPart::label, .accessible = "2つめの分母の倍数", .box = {30, 720, 7890, 660},
     .font = gothic_bold(12), .fill = 0x00C0FFC0, .framed = true},
    {.name = "Label3", .part = ToolPart::label, .accessible = "3つめの分母の倍数", .box = {30, 1410, 7875, 660},
     .font = gothic_bold(12), .fill = 0x00FFFFC0, .framed = true},
    {.name = "Command2", .part = ToolPart::button, .accessible = "おわり", .box = {5760, 2100, 2175, 300},
     .font = gothic_bold(11.25), .fill = 0x0000FF00, .text = "お わ り"},
}};

inline constexpr ToolWindow frmkobaisu2{.name = "frmkobaisu2",
                                        .caption = "最小公倍数をみつけよう",
                                        .inner_width = 7965,
                                        .inner_height = 2475,
                                        .background = 0x0080FFFF,
                                        .text_colour = system_window_text,
                                        .font = std::nullopt,
                                        .controls = kobaisu2_controls};

}  // namespace tool_design

}  // namespace bunsu
