// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/frmbunsu.h"

#include "base/numbers.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/drill_layout.h"
#include "layout/shared_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "drill/hint_strip.h"
#include "drill/tool_bar.h"
#include "rules/hint_picture.h"
#include "tools/frmkobaisu.h"
#include "tools/frmyakusu.h"

namespace bunsu {

namespace {

using namespace two_term;

// Looked up while compiling, so the running program searches neither table by name.
consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::two_term, name); }
consteval std::string_view words(std::string_view name) { return text_named(window_texts::drill, name); }

// Each operand keeps its colour in the hint panel too: lblmon 0 to 2 and lblhinto 0 and 1 are
// blue, the rest green.
constexpr std::uint32_t first_blue = colour("first_operand");
constexpr std::uint32_t second_green = colour("second_operand");

}  // namespace

// lblmon and pichinto come from DrillWindow, whose constructor has already run, so they can be
// styled and used as parents here.
frmbunsu::frmbunsu(AppContext& context, QWidget* parent) : DrillWindow(context, parent) {
  // Boxes 0 to 2 are the first operand, 3 to 5 the second; 1 and 4 hold the denominators that
  // open_tool() reads.
  for (int k = 0; k < 6; ++k)
    lblmon[static_cast<std::size_t>(k)]->set_look(
        box_look({system_window, k < 3 ? first_blue : second_green, false, false, true}));
  lblkeisan = make_label(this, QStringLiteral("lblkeisan"), {system_window, system_window_text, true, false, true});
  // Stays hidden until start_own() has given it the sign of the exercise.
  lblkeisan->hide();

  lblkoyakusu = new LabelButton(to_qstring(words("lblkoyakusu")), this);
  lblkoyakusu->setObjectName(QStringLiteral("lblkoyakusu"));
  lblkoyakusu->set_look(box_look({colour("lblkoyakusu.back"), system_button_text, false, framed_box("lblkoyakusu"), true}));
  lblkoyakusu->setToolTip(QStringLiteral("公約数をさがせるよ"));
  // Reached by Tab and pressed with Enter or Space, as well as clicked.
  lblkoyakusu->setFocusPolicy(Qt::TabFocus);
  connect(lblkoyakusu, &QAbstractButton::clicked, this, [this] { run(Command::divisors); });
  lblkobaisu = new LabelButton(to_qstring(words("lblkobaisu")), this);
  lblkobaisu->setObjectName(QStringLiteral("lblkobaisu"));
  lblkobaisu->set_look(box_look({colour("lblkobaisu.back"), system_button_text, false, framed_box("lblkobaisu"), true}));
  lblkobaisu->setToolTip(QStringLiteral("公倍数をさがせるよ"));
  lblkobaisu->setFocusPolicy(Qt::TabFocus);
  connect(lblkobaisu, &QAbstractButton::clicked, this, [this] { run(Command::multiples); });

  // Children of the hint panel, so they are seen only while pichinto is.
  for (int i = 0; i < 4; ++i)
    lblhinto[static_cast<std::size_t>(i)] = make_label(pichinto, QStringLiteral("lblhinto(%1)").arg(i),
                                                       {system_window, i < 2 ? first_blue : second_green, false,
                                                        false, true});
  lblkakeru1 = make_label(pichinto, QStringLiteral("lblkakeru1"), {}, to_qstring(words("lblkakeru")));
  lblkakeru2 = make_label(pichinto, QStringLiteral("lblkakeru2"), {}, to_qstring(words("lblkakeru")));
  line4 = new Bar(pichinto);
  line4->setObjectName(QStringLiteral("line4"));
  // Hidden by itself, so showing the panel does not bring it up; show_product_form() does.
  line4->hide();
  // Names count from 1 and the array from 0: strips[0] is pichinto1.
  for (int i = 0; i < 4; ++i) {
    auto* strip = new HintStrip(pichinto);
    strip->setObjectName(QStringLiteral("pichinto%1").arg(i + 1));
    strip->setAccessibleName(QStringLiteral("ヒントの図 %1").arg(i + 1));
    strips[static_cast<std::size_t>(i)] = strip;
  }

  pictokuten = make_panel(this, "pictokuten", system_window, false);
  pictokuten->hide();
  // Mark 0 reads 10 and mark 9 would read 100. lblten has ten places, so mark_count must not
  // exceed ten.
  for (int i = 0; i < mark_count; ++i) {
    DesignLabel* mark = make_label(pictokuten, QStringLiteral("lblten(%1)").arg(i),
                                   {colour("lblten.back"), system_button_text, false, framed_box("lblten"), true},
                                   QString::number(10 * (i + 1)) + to_qstring(words("mark_unit")));
    BoxLook look = mark->look();
    look.align = Qt::AlignCenter;
    mark->set_look(look);
    // Each mark is hidden on its own, so start_own() shows an empty column and show_point() fills
    // it mark by mark.
    mark->hide();
    lblten[static_cast<std::size_t>(i)] = mark;
  }

  // Last, once every widget above exists and has its object name.
  load(two_term::layout, two_term::lines);
}

void frmbunsu::lay_out_own() {
  // Marks 1 to 9 are moved by fractional values, like mark 0's box scaled.
  const float b = bairitu();
  // Starts at 1: mark 0 is not placed here, and its font is the pattern for the others, so it must
  // already have the font of the present size.
  for (int i = 1; i < mark_count; ++i) {
    DesignLabel* mark = lblten[static_cast<std::size_t>(i)];
    mark->setGeometry(qRound(scaled(b, 0)), qRound(scaled(b, mark_top(i))), qRound(scaled(b, mark_width)),
                      qRound(scaled(b, mark_height)));
    mark->setFont(lblten[0]->font());
  }
  // A whole-number second operand stands where a whole part stands.
  if (exercise_.second == OperandKind::whole_number) lblmon[5]->move(lblmon[3]->pos());
}

void frmbunsu::start_own(const Exercise& exercise) {
  lblkeisan->setText(to_qstring(operation_sign(exercise.operation)));
  pictokuten->show();
  lblkeisan->show();
}

// hide_blank() only hides, so clear_problem() has to run between two problems; otherwise a box
// blank in the last one would stay hidden in this one.
void frmbunsu::show_problem(const Problem& problem) {
  for (std::size_t k = 0; k < 6; ++k) lblmon[k]->setText(to_qstring(problem.captions[k]));
  hide_blank();
}

// Reads problem() rather than an argument, so that must already be the problem being shown.
void frmbunsu::hide_blank() {
  const Problem& p = problem();
  for (std::size_t k = 0; k < 6; ++k)
    if (!p.written[k]) lblmon[k]->hide();
  // The fraction bars go with the denominators: line1 with box 1, Line2 with box 4.
  if (!p.written[1]) line1->hide();
  if (!p.written[4]) Line2->hide();
}

void frmbunsu::clear_problem() {
  for (DesignLabel* l : lblmon) l->show();
  line1->show();
  Line2->show();
}

// The mark is an index from 0, not a score: 0 shows the mark for 10 points. Without a value the
// column stays as it is.
void frmbunsu::show_point(std::optional<int> mark) {
  if (mark) lblten[static_cast<std::size_t>(*mark)]->show();
}

bool frmbunsu::offers(Command) const { return true; }

void frmbunsu::first_hint() {
  pictool->show_further(true);
  pichinto->show();
  // The panel would cover the instruction lines.
  lblhinto1->hide();
  lblhinto2->hide();
  // Everything is hidden before one form is chosen, so asking again after a further hint leaves
  // nothing of the earlier picture's form showing.
  for (HintStrip* strip : strips) strip->hide();
  show_product_form(false);
  // The bunsu:: is needed: inside the class the plain name means this method, not the rule
  // function.
  const HintPicture picture = bunsu::first_hint(problem(), bairitu(), exercise_);
  if (picture.shows == PanelContent::product_form) {
    show_product_form(true);
  } else {
    // The fourth strip stays hidden unless the picture itself makes it visible in draw().
    for (std::size_t i = 0; i < 3; ++i) strips[i]->show();
  }
  draw(picture);
}

// Hides and resets nothing first, so the picture is drawn over what the panel already shows.
void frmbunsu::further_hint() { draw(bunsu::further_hint(problem(), bairitu(), exercise_)); }

// A field without a value means "leave as it is": a picture may change only some boxes,
// visibilities or captions.
void frmbunsu::draw(const HintPicture& picture) {
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const StripPicture& s = picture.strips[i];
    // Placed before drawing, because a new size gives the strip a fresh yellow surface and would
    // wipe what was drawn on it.
    if (s.box) strips[i]->place(*s.box);
    if (s.visible) strips[i]->setVisible(*s.visible);
    strips[i]->draw(s.ops);
  }
  if (picture.captions)
    for (std::size_t i = 0; i < 4; ++i) lblhinto[i]->setText(to_qstring((*picture.captions)[i]));
}

void frmbunsu::show_product_form(bool shown) {
  for (DesignLabel* l : lblhinto) l->setVisible(shown);
  lblkakeru1->setVisible(shown);
  lblkakeru2->setVisible(shown);
  line4->setVisible(shown);
}

void frmbunsu::open_tool(Command command) {
  // The tools start from the two denominators on screen; over the start
  // banner these are still empty, and so are the boxes.
  const QString first = lblmon[1]->text();
  const QString second = lblmon[4]->text();
  QDialog* tool = nullptr;
  // Every command other than divisors opens the multiples tool.
  if (command == Command::divisors)
    tool = new frmyakusu(this, first, second);
  else
    tool = new frmkobaisu(this, first, second);
  // Window-modal without an event loop of its own: the drill waits, its
  // timers go on.
  tool->open();
}

}  // namespace bunsu
