// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/drill_session.h"

#include "bank/problem_check.h"
#include "bank/problem_line.h"
#include "rules/drill_review.h"

namespace bunsu {

// Gives either a drill ready to begin or the message saying why there is none. The observer hears
// nothing until begin().
std::variant<DrillSession, DrillSession::Refusal> DrillSession::make(int syurui, const ReadResult& read,
                                                                     const std::string& file, const std::string& folder,
                                                                     const UnitRandom& random,
                                                                     DrillObserver* observer) {
  const std::optional<Exercise> exercise = bunsu::exercise(syurui);
  // An unknown type is reported in the same words as a missing file.
  if (!exercise) return Refusal{read_error_message(ReadError::missing, file, folder)};
  if (read.error != ReadError::none) return Refusal{read_error_message(read.error, file, folder)};
  // A line that is no problem would give a drill in which an empty answer
  // scores; the file is refused like a missing one.
  if (const std::optional<Finding> unusable = first_unusable_line(syurui, read.problems))
    return Refusal{unusable_line_message(file, *unusable, folder)};

  DrillSession session(syurui, *exercise, observer);
  session.junban_ = mazeru(random);
  for (std::size_t i = 0; i < drill_length; ++i) {
    // junban_ holds places in the file, while lines_ and problems_ are in drill order; the same
    // index in both must mean the same problem, as check() reports them together.
    session.lines_[i] = read.problems.lines[static_cast<std::size_t>(session.junban_[i])];
    session.problems_[i] = decode_problem(session.lines_[i], syurui);
  }
  return session;
}

const Problem& DrillSession::begin() {
  state_.begin();
  if (observer_) {
    if (practice_)
      observer_->practice_started(syurui_, std::string(pattern_of(*practice_).key));
    else
      observer_->drill_started(syurui_);
  }
  shown();
  return problem();
}

void DrillSession::shown() {
  // mondaino() counts from 0 and listeners count from 1, so the first problem is told as 1.
  if (observer_) observer_->problem_shown(state_.mondaino() + 1, state_.redo());
}

DrillSession::Checked DrillSession::check(const std::array<std::string, 3>& written) {
  Checked checked;
  // A refused press changes nothing: no judging, no point, no review line and no word to the
  // observer.
  if (!state_.press_check()) {
    checked.locked = true;
    return checked;
  }
  checked.judgement = saiten(written, problem().answer);
  if (checked.judgement.correct)
    checked.mark = state_.award_point();
  else
    review_.push_back(review_line(syurui_, problem(), written));
  if (observer_) {
    const auto at = static_cast<std::size_t>(state_.mondaino());
    observer_->answer_judged({syurui_, state_.mondaino() + 1, state_.redo(), lines_[at], problems_[at], written,
                              checked.judgement.verdict, state_.tokuten()});
  }
  return checked;
}

DrillSession::Advanced DrillSession::advance() {
  if (state_.advance() == DrillState::Next::score) {
    // ended_ makes sure the observer hears of the end once, even if advance() is called again at
    // the score or end() follows. An Advanced without a problem tells the caller that the drill is
    // over.
    if (!ended_) {
      ended_ = true;
      if (observer_) observer_->drill_ended(DrillEnd::finished, score());
    }
    return {};
  }
  shown();
  return {&problem()};
}

std::optional<DrillState::OnceMore> DrillSession::once_more() {
  // Two refusals come out as nullopt: the command is not allowed now, or the state ignored it.
  // Only a step that was taken shows a problem again.
  if (!state_.allows(Command::once_more)) return std::nullopt;
  const DrillState::OnceMore step = state_.once_more();
  if (step == DrillState::OnceMore::ignored) return std::nullopt;
  shown();
  return step;
}

bool DrillSession::open_help(Command command) {
  if (!state_.allows(command)) return false;
  if (observer_) observer_->help_opened(command);
  return true;
}

void DrillSession::end(DrillEnd how) {
  if (ended_) return;
  ended_ = true;
  // A drill that was never begun is marked as ended but not reported, so a listener gets no end
  // without a start.
  if (observer_ && state_.started()) observer_->drill_ended(how, score());
}

void DrillSession::close() {
  // The end is told first, while started() and the score are still read from the open state. After
  // a finished drill end() does nothing, so closing its window does not report a second ending.
  end(DrillEnd::closed);
  state_.close();
}

}  // namespace bunsu
