// SPDX-License-Identifier: GPL-3.0-or-later
// The tool bar of the drill windows: five pictures with their captions under
// them, one row of the command table each, reporting the command clicked.
#pragma once

#include <QFrame>
#include <array>
#include <string_view>

#include "rules/drill_state.h"

namespace bunsu {

class LabelButton;
class PictureButton;

struct ToolCommandRow {
  Command command;
  std::string_view picture;  // objectName of the picture
  std::string_view resource;
  std::string_view picture_tip;
  std::string_view caption_name;  // objectName of its caption
  std::string_view caption;
  std::string_view caption_tip;
  std::string_view accessible;  // what a screen reader says of the picture
  int key;                      // Qt::Key of its function key
};

inline constexpr int tool_count = 5;

extern const std::array<ToolCommandRow, tool_count> tool_commands;

class ToolBar : public QFrame {
  Q_OBJECT
 public:
  explicit ToolBar(QWidget* parent);

  // imghinto, imghinto1, imgmoitido, imgmodoru, imgend, and la2(0..4).
  std::array<PictureButton*, tool_count> pictures{};
  std::array<LabelButton*, tool_count> la2{};

  // The further-hint picture and caption come and go with the first hint.
  void show_further(bool shown);

 signals:
  void command(Command command);
};

}  // namespace bunsu
