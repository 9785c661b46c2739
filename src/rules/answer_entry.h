// SPDX-License-Identifier: GPL-3.0-or-later
// The three answer slots: what is written in them, which one is active and
// how each is coloured while the active one blinks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bunsu {

enum class SlotColour { resting, highlight };

class AnswerEntry {
 public:
  // A slot holds at most this many digits; further digits are not taken. The
  // answers have at most two digits a part, so four leave room for a leading
  // zero or a slip and still fit the box on screen.
  static constexpr std::size_t max_digits = 4;

  const std::array<std::string, 3>& texts() const { return text_; }
  const std::string& slot(int i) const { return text_[static_cast<std::size_t>(i)]; }
  SlotColour colour(int i) const { return colour_[static_cast<std::size_t>(i)]; }
  std::int16_t kotaeno() const { return kotaeno_; }
  std::int16_t tenmetu() const { return tenmetu_; }

  void digit(int d);      // appended to the active slot
  void clear_active();    // "なおす" and Backspace: the whole slot
  void next_slot();       // "→" and Shift: the slot left stays highlighted
  void choose(int slot);  // a click on a slot; colours stay as they are
  void blink();           // one tick of the blink timer
  void reset();           // between problems: empty, resting, slot 0 active

 private:
  std::array<std::string, 3> text_{};
  std::array<SlotColour, 3> colour_{SlotColour::resting, SlotColour::resting, SlotColour::resting};
  std::int16_t kotaeno_ = 0;
  std::int16_t tenmetu_ = 0;
};

}  // namespace bunsu
