// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/keypad.h"

#include <QPushButton>

#include "base/qt_look.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"

namespace bunsu {

namespace {

// Holds views, not text of its own: the strings behind them must live until make_key() has copied
// them into the button.
struct KeyLook {
  std::string_view name;
  std::string_view text;
  std::uint32_t background;
  std::string_view tip;
  std::string_view accessible;
};

consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::drill, name); }

constexpr std::uint32_t digit_cyan = colour("keypad.digit");

constexpr KeyLook command_key(const window_texts::KeyText& t, std::uint32_t background) {
  return {t.name, t.caption, background, t.tip, t.accessible};
}

constexpr std::array<KeyLook, 3> command_keys{{
    command_key(window_texts::keypad[0], colour("cmdnaosi.back")),
    command_key(window_texts::keypad[1], colour("cmdtugi.back")),
    command_key(window_texts::keypad[2], colour("cmdtasikame.back")),
}};
// command_keys is filled by position, so the build stops if the text table is reordered; otherwise
// a button could get another key's caption and colour.
static_assert(command_keys[0].name == "cmdnaosi" && command_keys[1].name == "cmdtugi" &&
              command_keys[2].name == "cmdtasikame");

QPushButton* make_key(QWidget* parent, const KeyLook& look) {
  auto* key = new QPushButton(to_qstring(look.text), parent);
  key->setObjectName(to_qstring(look.name));
  key->setStyleSheet(button_style(look.background));
  if (!look.tip.empty()) key->setToolTip(to_qstring(look.tip));
  key->setAccessibleName(to_qstring(look.accessible));
  return key;
}

}  // namespace

// The keypad keeps no state: each click becomes a signal, and what it does is up to whoever is
// connected.
Keypad::Keypad(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pickeisan"));
  for (int i = 0; i < 10; ++i) {
    const std::string digit_text = std::to_string(i);
    // The two strings are locals that KeyLook only points to; they last until the end of this
    // turn, after make_key() has returned. Key 7 is named "cmd1(7)".
    const std::string name = "cmd1(" + digit_text + ")";
    QPushButton* key = make_key(this, {name, digit_text, digit_cyan, {}, digit_text});
    cmd1[static_cast<std::size_t>(i)] = key;
    // i is captured by value, as the loop variable is gone by the time a key is clicked.
    connect(key, &QPushButton::clicked, this, [this, i] { emit digit(i); });
  }
  cmdnaosi = make_key(this, command_keys[0]);
  cmdtugi = make_key(this, command_keys[1]);
  cmdtasikame = make_key(this, command_keys[2]);
  // Signal joined to signal: the click is passed on with no slot between.
  connect(cmdnaosi, &QPushButton::clicked, this, &Keypad::clear);
  connect(cmdtugi, &QPushButton::clicked, this, &Keypad::next);
  connect(cmdtasikame, &QPushButton::clicked, this, &Keypad::check);
}

}  // namespace bunsu
