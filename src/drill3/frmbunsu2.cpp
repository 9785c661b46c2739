// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill3/frmbunsu2.h"

#include "bank/problem_line.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "drill/tool_bar.h"
#include "layout/drill3_layout.h"
#include "layout/shared_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "rules/three_term_hint.h"
#include "tools/frmkobaisu2.h"

namespace bunsu {

namespace {

// The three fractions in blue, green and red, and their columns of the hint
// in the same colours.
consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::three_term, name); }
consteval std::string_view words(std::string_view name) { return text_named(window_texts::drill, name); }

// One colour for each box, while the hint has one for each fraction.
constexpr std::array<std::uint32_t, 6> operand_colours{colour("lblmon(0).text"), colour("lblmon(1).text"),
                                                      colour("lblmon(2).text"), colour("lblmon(3).text"),
                                                      colour("lblmon(4).text"), colour("lblmon(5).text")};
// Picked by i / 2: cells 0 and 1 take the first colour, 2 and 3 the second, 4 and 5 the third.
constexpr std::array<std::uint32_t, 3> hint_colours{colour("hint_first"), colour("hint_second"), colour("hint_third")};

}  // namespace

frmbunsu2::frmbunsu2(AppContext& context, QWidget* parent) : DrillWindow(context, parent) {
  for (std::size_t k = 0; k < 6; ++k)
    lblmon[k]->set_look(box_look({system_window, operand_colours[k], false, false, true}));
  lblkeisan1 = make_label(this, QStringLiteral("lblkeisan1"), {system_window, system_window_text, true, false, true});
  // Only the first sign waits for start_own(); the second is not hidden here.
  lblkeisan1->hide();
  lblkeisan2 = make_label(this, QStringLiteral("lblkeisan2"), {system_window, system_window_text, false, false, true});
  lbltokuten = make_label(this, QStringLiteral("lbltokuten"), {colour("lbltokuten.back"), colour("lbltokuten.text"), false, framed_box("lbltokuten"), true},
                          to_qstring(words("lbltokuten")));
  Line5 = new Bar(this);
  Line5->setObjectName(QStringLiteral("Line5"));

  for (std::size_t i = 0; i < 6; ++i) {
    // The third column is drawn without a fill of its own.
    const bool third = i >= 4;
    lblhinto[i] = make_label(pichinto, QStringLiteral("lblhinto(%1)").arg(i),
                             {system_window, hint_colours[i / 2], third, false, true});
  }
  for (std::size_t k = 0; k < 4; ++k) {
    // lblkakeru3 and lblkakeru4 stand between the second and third columns.
    const bool right = k >= 2;
    lblkakeru[k] = make_label(pichinto, QStringLiteral("lblkakeru%1").arg(k + 1),
                              {system_window, system_window_text, right, false, right}, to_qstring(words("lblkakeru")));
  }
  line4 = new Bar(pichinto);
  line4->setObjectName(QStringLiteral("line4"));

  // Comes after all the widgets have been made and named.
  load(three_term::layout, three_term::lines);
}

// No sign is set here: the two operators belong to each problem, not to the exercise, so
// show_problem() writes them.
void frmbunsu2::start_own(const Exercise&) { lblkeisan1->show(); }

void frmbunsu2::show_problem(const Problem& problem) {
  for (std::size_t k = 0; k < 6; ++k) lblmon[k]->setText(to_qstring(problem.captions[k]));
  // A code that is no operator leaves the sign as it was.
  if (const std::string_view sign = operator_sign(problem.hojo1); !sign.empty()) lblkeisan1->setText(to_qstring(sign));
  if (const std::string_view sign = operator_sign(problem.hojo2); !sign.empty()) lblkeisan2->setText(to_qstring(sign));
}

// The mark is ignored, as there is no column of marks. The score is worked out afresh from the
// drill's state, so a tokuten() of 7 reads 70 however often this is called.
void frmbunsu2::show_point(std::optional<int>) {
  // After every correct answer, a redo too, where the points stay as they were.
  lbltokuten->setText(QString::number(state().tokuten() * 10) + to_qstring(words("points")));
}

// The cases are listed without a default, so a compiler that checks enum switches can point out a
// new command. The further hint and the two number tools are refused.
bool frmbunsu2::offers(Command command) const {
  switch (command) {
    case Command::first_hint:
    case Command::once_more:
    case Command::back_to_menu:
    case Command::end: return true;
    case Command::further_hint:
    case Command::divisors:
    case Command::multiples: break;
  }
  return false;
}

// The exercise decides between two hints: a separate multiples window, or the panel filled by
// kakeru_hinto(). The first returns early and leaves the panel untouched.
void frmbunsu2::first_hint() {
  if (exercise_.hint == HintFamily::multiples_window) {
    // A window that still exists is used again. The QPointer turns null by itself when the window
    // is deleted, and the next request then builds a new one.
    if (!kobaisu2_) {
      // Passed as a function, not as three texts, so each call reads boxes 1, 3 and 5 as they are
      // at that moment, even after the drill has gone on to another problem.
      kobaisu2_ = new frmkobaisu2(this, [this] {
        return std::array<QString, 3>{lblmon[1]->text(), lblmon[3]->text(), lblmon[5]->text()};
      });
    }
    kobaisu2_->show_or_raise();
    return;
  }
  kakeru_hinto();
}

// Null until the hint is first asked for, and again once the window has been deleted.
frmkobaisu2* frmbunsu2::multiples() const { return kobaisu2_.data(); }

void frmbunsu2::kakeru_hinto() {
  pichinto->show();
  // Qualified because this method hides the rule function of the same name. The six cells go to
  // the labels in order, two for each coloured column.
  const std::array<std::string, 6> cells = bunsu::kakeru_hinto(problem());
  for (std::size_t i = 0; i < 6; ++i) lblhinto[i]->setText(to_qstring(cells[i]));
}

// The pointer is tested because the window may never have been opened or may already be gone.
void frmbunsu2::closing() {
  if (kobaisu2_) kobaisu2_->close();
}

}  // namespace bunsu
