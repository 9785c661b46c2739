// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/tool_bar.h"

#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"

namespace bunsu {

namespace {

// The words come from the table both shells read; the pictures and the keys
// are this shell's.
constexpr ToolCommandRow row_of(const window_texts::ToolBarText& t, std::string_view resource) {
  // Qt numbers the function keys in sequence, so function_key 1 gives Key_F1 and 5 gives Key_F5.
  // The table counts from 1, hence the minus one.
  return {t.command, t.picture, resource, t.picture_tip, t.caption_name, t.caption, t.caption_tip, t.accessible,
          Qt::Key_F1 + (t.function_key - 1)};
}

}  // namespace

// Pictures are matched to the text rows by position, and show_further() relies on the further hint
// being row 1; a reordering has to change all three together.
const std::array<ToolCommandRow, tool_count> tool_commands{{
    row_of(window_texts::tool_bar[0], ":/art/tool_hinto.svg"),
    row_of(window_texts::tool_bar[1], ":/art/tool_hinto1.svg"),
    row_of(window_texts::tool_bar[2], ":/art/tool_moitido.svg"),
    row_of(window_texts::tool_bar[3], ":/art/tool_modoru.svg"),
    row_of(window_texts::tool_bar[4], ":/art/tool_end.svg"),
}};

// Builds a picture and a caption for each row, both at the row's index, so pictures[k] and la2[k]
// always belong to the same command.
ToolBar::ToolBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pictool"));
  for (std::size_t k = 0; k < tool_commands.size(); ++k) {
    const ToolCommandRow& row = tool_commands[k];
    auto* picture = new PictureButton(to_qstring(row.resource), this);
    picture->setObjectName(to_qstring(row.picture));
    picture->setToolTip(to_qstring(row.picture_tip));
    picture->setAccessibleName(to_qstring(row.accessible));
    picture->set_border(true);
    auto* caption = new LabelButton(to_qstring(row.caption), this);
    caption->setObjectName(to_qstring(row.caption_name));
    caption->setToolTip(to_qstring(row.caption_tip));
    // A name over its key, "ヒント１" over "(f.1)".
    BoxLook look = box_look({.background = colour_named(window_colours::drill, "tool_caption.back"),
                             .text = system_button_text, .border = true, .centred = true});
    look.lines = 2;
    caption->set_look(look);
    // Copied so that the handlers hold the command itself. Picture and caption emit the same one,
    // so either can be clicked.
    const Command c = row.command;
    connect(picture, &QAbstractButton::clicked, this, [this, c] { emit command(c); });
    connect(caption, &QAbstractButton::clicked, this, [this, c] { emit command(c); });
    pictures[k] = picture;
    la2[k] = caption;
  }
  // The further hint starts out hidden; the two-term window shows it from its first hint.
  show_further(false);
}

void ToolBar::show_further(bool shown) {
  pictures[1]->setVisible(shown);
  la2[1]->setVisible(shown);
}

}  // namespace bunsu
