// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/tool_bar.h"

#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/window_colours.h"

namespace bunsu {

const std::array<ToolCommandRow, tool_count> tool_commands{{
    {Command::first_hint, "imghinto", ":/art/tool_hinto.svg", "ヒントがみれるよ", "la2(0)", "ヒント１(f.1)",
     "ヒントがみれるよ、ｆ・１", "ヒント１", Qt::Key_F1},
    {Command::further_hint, "imghinto1", ":/art/tool_hinto1.svg", "もっとヒントが見られるよ", "la2(1)",
     "ヒント２(f.2)", "もっとヒントがみれるよ、ｆ・２", "ヒント２", Qt::Key_F2},
    {Command::once_more, "imgmoitido", ":/art/tool_moitido.svg", "もう一度やりなおせるよ", "la2(2)", "もう一度(f.3)",
     "もう一度やりなおせるよ、ｆ・３", "もう一度", Qt::Key_F3},
    {Command::back_to_menu, "imgmodoru", ":/art/tool_modoru.svg", "はじめの画面にもどる", "la2(3)", "もどる(f.4)",
     "はじめの画面にもどる、ｆ・４", "もどる", Qt::Key_F4},
    {Command::end, "imgend", ":/art/tool_end.svg", "終わりにする", "la2(4)", "終わる(f.5)", "終わりにする、ｆ・５",
     "終わる", Qt::Key_F5},
}};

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
    const Command c = row.command;
    connect(picture, &QAbstractButton::clicked, this, [this, c] { emit command(c); });
    connect(caption, &QAbstractButton::clicked, this, [this, c] { emit command(c); });
    pictures[k] = picture;
    la2[k] = caption;
  }
  show_further(false);
}

void ToolBar::show_further(bool shown) {
  pictures[1]->setVisible(shown);
  la2[1]->setVisible(shown);
}

}  // namespace bunsu
