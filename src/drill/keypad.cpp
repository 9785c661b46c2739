// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/keypad.h"

#include <QPushButton>

#include "base/qt_look.h"
#include "layout/window_colours.h"

namespace bunsu {

namespace {

struct KeyLook {
  std::string_view name;
  std::string_view text;
  std::uint32_t background;
  std::string_view tip;
  std::string_view accessible;
};

consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::drill, name); }

constexpr std::uint32_t digit_cyan = colour("keypad.digit");

constexpr std::array<KeyLook, 3> command_keys{{
    {"cmdnaosi", "なおす", colour("cmdnaosi.back"), "答えを消せるよ", "なおす"},
    {"cmdtugi", "→", colour("cmdtugi.back"), "答えを書く場所を変えられるよ", "つぎの場所へ"},
    {"cmdtasikame", "たしかめる", colour("cmdtasikame.back"), "答えを書いたらおしてね", "たしかめる"},
}};

QPushButton* make_key(QWidget* parent, const KeyLook& look) {
  auto* key = new QPushButton(to_qstring(look.text), parent);
  key->setObjectName(to_qstring(look.name));
  key->setStyleSheet(button_style(look.background));
  if (!look.tip.empty()) key->setToolTip(to_qstring(look.tip));
  key->setAccessibleName(to_qstring(look.accessible));
  return key;
}

}  // namespace

Keypad::Keypad(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pickeisan"));
  for (int i = 0; i < 10; ++i) {
    const std::string digit_text = std::to_string(i);
    const std::string name = "cmd1(" + digit_text + ")";
    QPushButton* key = make_key(this, {name, digit_text, digit_cyan, {}, digit_text});
    cmd1[static_cast<std::size_t>(i)] = key;
    connect(key, &QPushButton::clicked, this, [this, i] { emit digit(i); });
  }
  cmdnaosi = make_key(this, command_keys[0]);
  cmdtugi = make_key(this, command_keys[1]);
  cmdtasikame = make_key(this, command_keys[2]);
  connect(cmdnaosi, &QPushButton::clicked, this, &Keypad::clear);
  connect(cmdtugi, &QPushButton::clicked, this, &Keypad::next);
  connect(cmdtasikame, &QPushButton::clicked, this, &Keypad::check);
}

}  // namespace bunsu
