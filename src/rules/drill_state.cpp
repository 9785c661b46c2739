// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/drill_state.h"

namespace bunsu {

namespace {

constexpr bool Y = true, n = false;

// Rows: the phases in order; columns: first hint, further hint, once more,
// back to the menu, end, divisors, multiples. The number tools may open over
// the start banner (with empty boxes); the tool bar and its keys wait for the
// first problem.
constexpr std::array<std::array<bool, command_count>, 5> allowed{{
    /* banner  */ {n, n, n, n, n, Y, Y},
    /* open    */ {Y, Y, Y, Y, Y, Y, Y},
    /* pausing */ {n, n, n, Y, Y, n, n},
    /* redo    */ {Y, Y, n, Y, Y, Y, Y},
    /* closed  */ {n, n, n, n, n, n, n},
}};

}  // namespace

Phase DrillState::phase() const {
  if (closed_) return Phase::closed;
  if (hajimeta_ == 0) return Phase::banner;
  if (kakunin_ == 1) return Phase::pausing;
  if (yarinaosi_ == 1) return Phase::redo;
  return Phase::open;
}

bool DrillState::allows(Command command) const {
  return allowed[static_cast<std::size_t>(phase())][static_cast<std::size_t>(command)];
}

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
