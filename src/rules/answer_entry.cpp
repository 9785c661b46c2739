// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/answer_entry.h"

namespace bunsu {

void AnswerEntry::digit(int d) {
  if (d < 0 || d > 9) return;
  // kotaeno_ is used as an index unchecked, so every change to it must keep it within 0 to 2.
  std::string& s = text_[static_cast<std::size_t>(kotaeno_)];
  if (s.size() < max_digits) s.push_back(static_cast<char>('0' + d));
}

void AnswerEntry::clear_active() { text_[static_cast<std::size_t>(kotaeno_)].clear(); }

void AnswerEntry::next_slot() {
  colour_[static_cast<std::size_t>(kotaeno_)] = SlotColour::highlight;
  // Goes round: 0, 1, 2 and back to 0.
  kotaeno_ = static_cast<std::int16_t>((kotaeno_ + 1) % 3);
}

void AnswerEntry::choose(int slot) {
  if (slot >= 0 && slot <= 2) kotaeno_ = static_cast<std::int16_t>(slot);
}

void AnswerEntry::blink() {
  // The phase flips on each tick: 0 shows resting, 1 highlight.
  colour_[static_cast<std::size_t>(kotaeno_)] = tenmetu_ == 1 ? SlotColour::highlight : SlotColour::resting;
  tenmetu_ = static_cast<std::int16_t>((tenmetu_ + 1) % 2);
}

// The blink phase tenmetu_ is not touched and runs on into the next problem.
void AnswerEntry::reset() {
  for (auto& s : text_) s.clear();
  colour_.fill(SlotColour::resting);
  kotaeno_ = 0;
}

}  // namespace bunsu
