/*
 * Tracks one drill's place, redo flag, check lock and points. A redo steps back one problem and
 * earns nothing. It is refused once the answer is checked. Moving on to another problem clears
 * both flags.
 */
#include "drill/drill_state.h"

namespace bunsu {

std::string DrillState::caption() const {
  if (yarinaosi_ == 1) return "なおし";
  return "第" + std::to_string(mondaino_ + 1) + "問";
}

bool DrillState::press_check() {
  if (kakunin_ == 1) return false;
  kakunin_ = 1;
  return true;
}

std::optional<int> DrillState::award_point() {
  if (yarinaosi_ == 1) return std::nullopt;
  auto& earned = earned_[static_cast<std::size_t>(mondaino_)];
  if (earned || tokuten_ >= drill_length) return std::nullopt;
  earned = true;
  // The count before the increment is returned, so the first point gives 0.
  return tokuten_++;
}

DrillState::Next DrillState::advance() {
  if (mondaino_ >= drill_length - 1) return Next::score;
  ++mondaino_;
  yarinaosi_ = 0;
  kakunin_ = 0;
  return Next::problem;
}

DrillState::OnceMore DrillState::once_more() {
  if (yarinaosi_ == 1 || kakunin_ == 1) return OnceMore::ignored;
  if (mondaino_ == 0) return OnceMore::same_problem;
  --mondaino_;
  yarinaosi_ = 1;
  return OnceMore::previous_problem;
}

}  // namespace bunsu
