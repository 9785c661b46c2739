// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/drill_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "base/numbers.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "drill/keypad.h"
#include "layout/shared_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "drill/tool_bar.h"
#include "bank/problem_maker.h"
#include "rules/judging.h"
#include "rules/mistake_patterns.h"
#include "rules/spoken_problem.h"

namespace bunsu {

namespace {

// Both lookups run while compiling, so a name passed to them must be a constant expression and no
// table is searched when a window opens.
consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::drill, name); }
consteval std::string_view words(std::string_view name) { return text_named(window_texts::drill, name); }

constexpr std::uint32_t resting_colour = colour("slot.resting");
constexpr std::uint32_t highlight_colour = colour("slot.highlight");

// Holds the look and starting visibility of a label. Its place is not kept here: load() applies
// that from the layout rows.
struct SharedLabel {
  std::string_view name;
  std::string_view text;
  LabelLook look;
  bool visible_at_load;
  bool middle;  // centred up and down as well
};

constexpr std::array<SharedLabel, 7> shared_labels{{
    {"lblmondaisu", "", {colour("lblmondaisu.back"), system_button_text, false, framed_box("lblmondaisu"), true}, true,
     false},
    {"lblha", words("lblha"), {system_window, system_window_text, false, framed_box("lblha"), true}, false, false},
    {"lblmaru", words("lblmaru"), {colour("lblmaru.back"), colour("lblmaru.text"), false, framed_box("lblmaru"), true},
     false, true},
    {"lblbatu", words("lblbatu"), {colour("lblbatu.back"), colour("lblbatu.text"), false, framed_box("lblbatu"), true},
     false, true},
    {"lblhinto1", words("lblhinto1"), {system_window, colour("lblhinto1.text"), false, framed_box("lblhinto1"), true},
     true, false},
    {"lblhinto2", words("lblhinto2"), {system_window, colour("lblhinto2.text"), false, framed_box("lblhinto2"), true},
     true, false},
    {"lblotoari", words("lblotoari"),
     {colour("lblotoari.back"), colour("lblotoari.text"), false, framed_box("lblotoari"), true}, true, false},
}};

struct SharedPanel {
  std::string_view name;
  std::uint32_t background;
  bool border;
  bool visible_at_load;
};

// The banner is the one panel visible at load. start_drill() hides it and shows the keypad and the
// tool bar, while pichinto stays hidden there.
constexpr std::array<SharedPanel, 4> shared_panels{{
    {"pichajime", colour("pichajime.back"), framed_box("pichajime"), true},
    {"pickeisan", colour("pickeisan.back"), framed_box("pickeisan"), false},
    {"pictool", system_window, framed_box("pictool"), false},
    {"pichinto", colour("pichinto.back"), framed_box("pichinto"), false},
}};

// The index is the slot number shared with entry_ and lblkotae: 0 is the whole number, 1 the
// denominator, 2 the numerator. Reordering one of them means reordering all three.
constexpr std::array<std::string_view, 3> slot_names{"整数", "分母", "分子"};

// How long the focus rests out of the way before it comes back: long enough
// for a screen reader to see it go.
constexpr int refocus_ms = 250;

// What a screen reader says of the marks as the focus lands on them.
constexpr std::string_view right_said = "○ せいかい";
constexpr std::string_view wrong_said = "× まちがい";

// Searches the table by name. Callers use the result straight away, so a name passed here needs a
// row in shared_labels; without one the result is null.
DesignLabel* make_shared_label(QWidget* parent, std::string_view name) {
  for (const SharedLabel& s : shared_labels) {
    if (s.name != name) continue;
    DesignLabel* label = make_label(parent, to_qstring(name), s.look, to_qstring(s.text));
    BoxLook look = label->look();
    if (s.middle) look.align = Qt::AlignCenter;
    label->set_look(look);
    label->setVisible(s.visible_at_load);
    return label;
  }
  return nullptr;
}

// Works on a frame that already exists, because the keypad and the tool bar are classes of their
// own and cannot come from make_shared_panel(). A name without a row leaves the frame as it was.
void look_as_panel(QFrame* frame, std::string_view name) {
  for (const SharedPanel& p : shared_panels) {
    if (p.name != name) continue;
    set_panel_look(frame, p.background, p.border);
    frame->setVisible(p.visible_at_load);
  }
}

QFrame* make_shared_panel(QWidget* parent, std::string_view name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(to_qstring(name));
  look_as_panel(panel, name);
  return panel;
}

}  // namespace

// Builds the controls but places nothing and starts no timer. That waits for load(), because a
// virtual call made from this constructor could not reach the derived window's hooks. When
// exercise() finds nothing for syurui, the first catalogue entry is used.
DrillWindow::DrillWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ctx_(context),
      exercise_(exercise(context.syurui).value_or(catalogue[0])),
      practice_(std::exchange(context.practice, std::nullopt)) {
  // A practice request for another syurui is dropped, and start_drill() then reads the exercise's
  // file as for an ordinary drill.
  if (practice_ && practice_->syurui != context.syurui) practice_.reset();
  setWindowTitle(to_qstring(words("title")));
  setAccessibleDescription(QStringLiteral("分数ドリル：問題をといて答えを書く画面"));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(system_window));
  setPalette(back);

  make_problem_labels();
  make_answer_slots();
  make_hints_and_marks();
  make_refocus();
  make_keypad_and_tools();
  make_timers();
  add_function_keys();
}

void DrillWindow::make_problem_labels() {
  lblmondaisu = make_shared_label(this, "lblmondaisu");
  // The operand labels get neither text nor look here. They stay hidden until start_drill() shows
  // them.
  for (int k = 0; k < 6; ++k) {
    auto* label = new DesignLabel(this);
    label->setObjectName(QStringLiteral("lblmon(%1)").arg(k));
    label->hide();
    lblmon[static_cast<std::size_t>(k)] = label;
  }
  lblha = make_shared_label(this, "lblha");
  for (Bar** bar : {&line1, &Line2, &Line3}) *bar = new Bar(this);
  line1->setObjectName(QStringLiteral("line1"));
  Line2->setObjectName(QStringLiteral("Line2"));
  Line3->setObjectName(QStringLiteral("Line3"));
}

void DrillWindow::make_answer_slots() {
  for (int i = 0; i < 3; ++i) {
    auto* slot = new LabelButton(this);
    slot->setObjectName(QStringLiteral("lblkotae(%1)").arg(i));
    slot->setAccessibleName(to_qstring(slot_names[static_cast<std::size_t>(i)]));
    // Focus follows the active slot, for a screen reader; it draws nothing.
    slot->setFocusPolicy(Qt::ClickFocus);
    slot->installEventFilter(this);
    BoxLook look = box_look({resting_colour, system_button_text, false, framed_box("lblkotae"), true});
    look.align = Qt::AlignCenter;
    slot->set_look(look);
    connect(slot, &QAbstractButton::clicked, this, [this, i] {
      if (state().closed()) return;
      entry_.choose(i);
      // Must come before show_slots(), which leaves the name of slot problem_slot_ alone. Done
      // afterwards, the slot would take the focus still named with the whole problem.
      problem_slot_ = -1;
      show_slots();
      focus_slot(false);
    });
    lblkotae[static_cast<std::size_t>(i)] = slot;
  }
}

void DrillWindow::make_hints_and_marks() {
  lblhinto1 = make_shared_label(this, "lblhinto1");
  lblhinto2 = make_shared_label(this, "lblhinto2");

  imghinto2 = new PictureButton(QStringLiteral(":/art/hinto2.svg"), this);
  imghinto2->setObjectName(QStringLiteral("imghinto2"));
  imghinto2->setAccessibleName(to_qstring(text_named(window_texts::pictures, "imghinto2")));
  // The picture has a condition of its own, but the click still goes through run(), so the checks
  // on offers() and allows() hold for it too.
  connect(imghinto2, &QAbstractButton::clicked, this, [this] {
    if (picture_opens_hint()) run(Command::first_hint);
  });

  pichinto = make_shared_panel(this, "pichinto");
  pichinto->setAccessibleName(QStringLiteral("ヒント"));

  lblmaru = make_shared_label(this, "lblmaru");
  lblbatu = make_shared_label(this, "lblbatu");
  lblmaru->setAccessibleName(to_qstring(right_said));
  lblbatu->setAccessibleName(to_qstring(wrong_said));
  // ClickFocus lets a mark take the focus by a click or by setFocus() while keeping it out of the
  // Tab order.
  for (DesignLabel* mark : {lblmaru, lblbatu}) mark->setFocusPolicy(Qt::ClickFocus);
}

void DrillWindow::make_refocus() {
  refocus_ = new QWidget(this);
  refocus_->setObjectName(QStringLiteral("refocus"));
  refocus_->setAttribute(Qt::WA_TransparentForMouseEvents);
  refocus_->setFocusPolicy(Qt::ClickFocus);
  refocus_->setGeometry(0, 0, 1, 1);
  refocus_timer_ = new QTimer(this);
  refocus_timer_->setSingleShot(true);
  refocus_timer_->setInterval(refocus_ms);
  connect(refocus_timer_, &QTimer::timeout, this, [this] {
    // The focus goes back only if it is still resting on refocus_. If it has moved elsewhere in
    // the meantime, the timer must not pull it away. The QPointer turns null if the target is
    // deleted before the timer fires.
    if (refocus_target_ && refocus_->hasFocus()) refocus_target_->setFocus();
  });
}

void DrillWindow::make_keypad_and_tools() {
  pickeisan = new Keypad(this);
  look_as_panel(pickeisan, "pickeisan");
  // These members, and the tool bar's below, point at controls the keypad and the tool bar have
  // already made; the window adds no second set.
  cmd1 = pickeisan->cmd1;
  cmdnaosi = pickeisan->cmdnaosi;
  cmdtugi = pickeisan->cmdtugi;
  cmdtasikame = pickeisan->cmdtasikame;
  connect(pickeisan, &Keypad::digit, this, &DrillWindow::keypad_digit);
  connect(pickeisan, &Keypad::clear, this, &DrillWindow::clear_slot);
  connect(pickeisan, &Keypad::next, this, &DrillWindow::next_slot);
  connect(pickeisan, &Keypad::check, this, &DrillWindow::tasikame);

  pictool = new ToolBar(this);
  look_as_panel(pictool, "pictool");
  // The indexes follow the order in which ToolBar holds its pictures, so a change of order there
  // has to be carried over here.
  imghinto = pictool->pictures[0];
  imghinto1 = pictool->pictures[1];
  imgmoitido = pictool->pictures[2];
  imgmodoru = pictool->pictures[3];
  imgend = pictool->pictures[4];
  la2 = pictool->la2;
  connect(pictool, &ToolBar::command, this, &DrillWindow::run);

  pichajime = make_shared_panel(this, "pichajime");
  // As a child of the banner, this label hides together with it, and its geometry is counted from
  // the banner's corner, not the window's.
  lblotoari = make_shared_label(pichajime, "lblotoari");
}

// Timer1 repeats, while Timer2 and pause_ fire once per start. None of them runs yet: load()
// starts the first two, and tasikame() starts pause_ and gives it its length then.
void DrillWindow::make_timers() {
  Timer1 = new QTimer(this);
  Timer1->setInterval(ctx_.timings.blink_ms);
  connect(Timer1, &QTimer::timeout, this, [this] {
    entry_.blink();
    show_slots();
  });

  Timer2 = new QTimer(this);
  Timer2->setSingleShot(true);
  Timer2->setInterval(ctx_.timings.banner_ms);
  connect(Timer2, &QTimer::timeout, this, &DrillWindow::start_drill);

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setTimerType(Qt::PreciseTimer);  // a monotonic clock, whatever the time of day
  connect(pause_, &QTimer::timeout, this, &DrillWindow::after_pause);
}

void DrillWindow::add_function_keys() {
  // The function keys act while this window is the active one; a key held
  // down acts once.
  for (const ToolCommandRow& row : tool_commands) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(row.key));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setAutoRepeat(false);
    const Command c = row.command;
    connect(action, &QAction::triggered, this, [this, c] { run(c); });
    addAction(action);
  }
}

DrillWindow::~DrillWindow() = default;

// Until the session exists the result refers to a static empty order, so a caller gets a valid
// reference even over the banner.
const Order& DrillWindow::junban() const {
  static constexpr Order none{};
  return session_ ? session_->junban() : none;
}

// answer(), hojo1() and hojo2() read through this, so over the banner they give the values of a
// default Problem.
const Problem& DrillWindow::problem() const {
  static const Problem none{};
  return session_ ? session_->problem() : none;
}

void DrillWindow::load(std::span<const LayoutRow> rows, std::span<const LineRow> lines) {
  const QSize screen = ctx_.screen_size();
  setGeometry(0, 0, screen.width(), screen.height());
  // A height that does not fit in 16 bits falls back to 600, which makes the scale below exactly
  // 1.
  takasa_ = to_int16(screen.height()).value_or(600);
  bairitu_ = static_cast<float>(takasa_ / 600.0);
  // The order matters: shared rows first, then this window's own rows, then lay_out_own(), so the
  // more particular step has the last word on a control's place.
  place_rows(this, drill_shared_layout, bairitu_);
  place_rows(this, rows, bairitu_);
  place_lines(this, lines, bairitu_);
  lay_out_own();
  // The banner's text box reaches past the banner's foot; kept inside the
  // border, it no longer paints over it.
  lblotoari->setGeometry(lblotoari->geometry() & pichajime->contentsRect());
  // On a screen wider than 4:3 the design stands in the middle, as the
  // menu's does, rather than at the left with the rest empty.
  const int left = static_cast<int>(std::lround((screen.width() - 800.0 * bairitu_) / 2));
  if (left > 0)
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!control->isWindow()) control->move(control->x() + left, control->y());
  // The marks stand over the hint area; the banner over everything.
  lblmaru->raise();
  lblbatu->raise();
  pichajime->raise();

  lblmondaisu->setText(to_qstring(state().caption()));
  // Over the banner the focus rests where a screen reader has nothing to say.
  refocus_->setFocus();
  Timer1->start();
  Timer2->start();
}

bool DrillWindow::pausing() const { return pause_->isActive(); }

// Runs when the banner's time is up. It reads the problems, makes the session, lets the derived
// window prepare in start_own(), and only then shows the first problem.
void DrillWindow::start_drill() {
  Timer2->stop();
  const std::string file(exercise_.file);
  const QString path = ctx_.data_path(file);
  const std::string folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdString();
  // Practice lines are turned into the text of a problem file and read as bytes, so both kinds of
  // drill reach DrillSession::make() as the same ReadResult.
  const ReadResult read =
      practice_ ? read_problem_bytes(problem_file_text(practice_->lines)) : read_problem_file(path.toStdString());
  auto made = DrillSession::make(ctx_.syurui, read, file, folder, ctx_.make_random(), ctx_.observer);
  if (auto* refusal = std::get_if<DrillSession::Refusal>(&made)) {
    const QPointer<DrillWindow> alive(this);
    ctx_.services->message(this, to_qstring(refusal->message), to_qstring(text_named(window_texts::message, "title")));
    // The window may be closed or deleted while the message is open. alive has to be tested first,
    // since state() reads a member of this window.
    if (alive && !state().closed()) back_to_menu();
    return;
  }
  // From here on state() answers from the session and no longer from waiting_.
  session_.emplace(std::move(std::get<DrillSession>(made)));
  if (practice_) {
    // A key that matches no known mistake leaves the drill unmarked, and it runs all the same.
    if (const auto m = mistake_from_key(practice_->mistake_key)) session_->mark_practice(*m);
  }
  start_own(exercise_);

  // The slots are shown before mondai_hyoji(), which gives one of them the focus.
  for (DesignLabel* l : lblmon) l->show();
  for (LabelButton* l : lblkotae) l->show();
  lblha->show();
  pichajime->hide();
  mondai_hyoji(session_->begin());
  pictool->show();
  pickeisan->show();
}

// Setting the caption in lblmondaisu is left to the callers. focus_slot() reads state().caption()
// itself, so the spoken name comes out the same whether the label is set before or after this
// call.
void DrillWindow::mondai_hyoji(const Problem& problem) {
  show_problem(problem);
  // Read as one phrase in the order it is said, where the labels alone would
  // be loose numbers.
  lblmondaisu->setAccessibleDescription(to_qstring(spoken_problem(problem, ctx_.syurui)));
  lblhinto1->show();
  lblhinto2->show();
  focus_slot(true);
}

// With fresh false the name is not touched here. Callers run show_slots() first, so that the slot
// already carries its new content when the focus arrives and is read out.
void DrillWindow::focus_slot(bool fresh) {
  const int active = entry_.kotaeno();
  LabelButton* slot = lblkotae[static_cast<std::size_t>(active)];
  if (fresh && session_) {
    // 「第2問。7ぶんの2 たす 7ぶんの3。答えの整数を書いてね」
    slot->setAccessibleName(to_qstring(state().caption()) + QStringLiteral("。") +
                            to_qstring(spoken_problem(problem(), ctx_.syurui)) + QStringLiteral("。答えの") +
                            to_qstring(slot_names[static_cast<std::size_t>(active)]) + QStringLiteral("を書いてね"));
  }
  // Remembered so that the next blink, which runs show_slots(), does not replace the long name
  // with the short one while it is being read.
  problem_slot_ = fresh && session_ ? active : -1;
  focus_again(slot);
}

void DrillWindow::focus_mark(QWidget* mark) { focus_again(mark); }

void DrillWindow::focus_again(QWidget* target) {
  // Only a widget that has the focus, or is about to have it back, needs
  // the focus to leave first.
  if (target->hasFocus() || (refocus_->hasFocus() && refocus_timer_->isActive() && refocus_target_ == target)) {
    refocus_target_ = target;
    refocus_->setFocus();
    refocus_timer_->start();
    return;
  }
  // Another widget is wanted now, so a return still pending for the earlier target is cancelled.
  refocus_timer_->stop();
  target->setFocus();
}

void DrillWindow::keypad_digit(int digit) {
  if (state().closed()) return;
  entry_.digit(digit);
  problem_slot_ = -1;
  show_slots();
  focus_slot(false);
}

void DrillWindow::clear_slot() {
  if (state().closed()) return;
  entry_.clear_active();
  problem_slot_ = -1;
  show_slots();
  focus_slot(false);
}

void DrillWindow::next_slot() {
  if (state().closed()) return;
  entry_.next_slot();
  problem_slot_ = -1;
  show_slots();
  focus_slot(false);
}

// Brings the three slots into line with entry_. It runs at every blink as well as after every
// entry, so text and name are set only when they differ; otherwise a screen reader could be told
// of a change at each blink.
void DrillWindow::show_slots() {
  for (int i = 0; i < 3; ++i) {
    LabelButton* slot = lblkotae[static_cast<std::size_t>(i)];
    const QString text = QString::fromStdString(entry_.slot(i));
    if (slot->text() != text) slot->setText(text);
    // A screen reader says what is in the slot, not only which it is; the
    // problem said with it at the start goes once anything is done.
    const QString name = to_qstring(slot_names[static_cast<std::size_t>(i)]);
    // An empty slot is called by its name alone; a denominator slot holding 7 becomes 「分母 7」.
    const QString said = text.isEmpty() ? name : name + QLatin1Char(' ') + text;
    if (i != problem_slot_ && slot->accessibleName() != said) slot->setAccessibleName(said);
    slot->set_fill(qcolour(entry_.colour(i) == SlotColour::highlight ? highlight_colour : resting_colour));
  }
}

// The one gate for picture clicks, tool-bar commands and function keys: the window must offer the
// command and the state must allow it. The first switch finishes the commands that step back or
// leave. The four help commands break out of it, are reported to the session, and are drawn by the
// derived window's hooks in the second switch.
void DrillWindow::run(Command command) {
  if (!offers(command) || !state().allows(command)) return;
  switch (command) {
    case Command::once_more: once_more(); return;
    case Command::back_to_menu:
      // The session is told how the drill ended before the hand-over, which may close this window.
      if (session_) session_->end(DrillEnd::back_to_menu);
      back_to_menu();
      return;
    case Command::end:
      if (session_) session_->end(DrillEnd::ended);
      ctx_.hand_over->end_program();
      return;
    case Command::first_hint:
    case Command::further_hint:
    case Command::divisors:
    case Command::multiples: break;
  }
  // Over the start banner there is no problem yet to tell of, and a further
  // hint asked for before the first one draws into the hidden panel, unseen.
  if (session_ && (command != Command::further_hint || pichinto->isVisible())) session_->open_help(command);
  switch (command) {
    case Command::first_hint: first_hint(); break;
    case Command::further_hint: further_hint(); break;
    case Command::divisors:
    case Command::multiples: open_tool(command); break;
    default: break;
  }
}

void DrillWindow::tasikame() {
  if (!session_ || state().closed()) return;
  const DrillSession::Checked checked = session_->check(entry_.texts());
  // A locked check returns before any mark, sound or pause_->start(), so a pause that is already
  // running is not lengthened by pressing again.
  if (checked.locked) {
    ctx_.services->beep();
    return;
  }
  const QPointer<DrillWindow> alive(this);
  if (checked.judgement.correct) {
    maru_syori(checked.mark);
  } else {
    batu_syori();
    // A message box keeps the events going meanwhile.
    if (const auto& advice = checked.judgement.advice)
      ctx_.services->message(this, to_qstring(advice->text), to_qstring(advice->title));
  }
  // While the advice was open the window may have gone or been closed. Starting pause_ after
  // closeEvent() has stopped it would set a timer going again on a closed window.
  if (!alive || state().closed()) return;
  hide_hint();
  // Right or wrong, the drill moves on by itself: after_pause() runs when this time is over.
  pause_->start(ctx_.timings.pause_ms);
}

// The mark and the sound do not depend on a point being earned. show_point() is called with an
// empty value too, so an override has to cope with that.
void DrillWindow::maru_syori(std::optional<int> mark) {
  lblmaru->show();
  focus_mark(lblmaru);
  // Any value of otonasi other than 0 silences the sound; the mark is shown either way.
  if (ctx_.otonasi == 0) ctx_.services->play(Sound::seikai);
  show_point(mark);
}

void DrillWindow::batu_syori() {
  lblbatu->show();
  focus_mark(lblbatu);
  if (ctx_.otonasi == 0) ctx_.services->play(Sound::matigai);
}

// Used by after_pause() before the session advances, but by once_more() after the session has
// stepped back. A clear_problem() override therefore cannot count on problem() still being the one
// on screen.
void DrillWindow::tugi_junbi() {
  clear_problem();
  entry_.reset();
  problem_slot_ = -1;
  show_slots();
  // A focused mark that hides would hand the focus on to the keypad, which
  // a screen reader would say.
  if (lblmaru->hasFocus() || lblbatu->hasFocus()) refocus_->setFocus();
  lblmaru->hide();
  lblbatu->hide();
}

void DrillWindow::hide_hint() {
  pichinto->hide();
  pictool->show_further(false);
}

void DrillWindow::after_pause() {
  if (state().closed()) return;
  tugi_junbi();
  // next is null when no problem is left. The points and the review then go to the score screen.
  if (const Problem* next = session_->advance().next) {
    lblmondaisu->setText(to_qstring(state().caption()));
    mondai_hyoji(*next);
    return;
  }
  ctx_.hand_over->show(Screen::score, this, {session_->tokuten(), session_->review()});
}

void DrillWindow::once_more() {
  const std::optional<DrillState::OnceMore> step = session_->once_more();
  // No step means nothing changes on screen: the entry and any open hint stay as they are.
  if (!step) return;
  tugi_junbi();
  // On same_problem this block is skipped, so the hint panel keeps its state and the caption stays
  // as it was. The lines after it run in both cases.
  if (*step == DrillState::OnceMore::previous_problem) {
    mondai_hyoji(session_->problem());
    lblmondaisu->setText(to_qstring(state().caption()));
    pichinto->hide();
  }
  pictool->show_further(false);
  hide_blank();
}

void DrillWindow::back_to_menu() {
  // Without this, the pause could run out after the hand-over and bring up the next problem or the
  // score screen. start_drill() also comes here when the problems are refused, with no session
  // made.
  pause_->stop();
  ctx_.hand_over->show(Screen::menu, this);
}

// Typed keys change the same entry_ as the keypad does. Handled keys return at once; the rest fall
// through to QWidget at the end.
void DrillWindow::keyPressEvent(QKeyEvent* key) {
  if (state().closed()) return;
  switch (key->key()) {
    case Qt::Key_Shift:
      // A key held down acts once; none acts before the first problem.
      if (!key->isAutoRepeat() && state().started()) next_slot();
      return;
    case Qt::Key_Backspace:
      entry_.clear_active();
      problem_slot_ = -1;
      show_slots();
      // Until the drill has started the slots are hidden, so the focus stays where load() put it.
      if (state().started()) focus_slot(false);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // The slots, the marks and the moment between hold the focus where
      // たしかめる held it before they took it: Enter and Space press it.
      if (QWidget* focused = QApplication::focusWidget(); focused && stands_for_check(focused)) {
        // The key is used up even when nothing is pressed, as with a held key or while the keypad
        // is still hidden behind the banner.
        if (!key->isAutoRepeat() && cmdtasikame->isVisible()) cmdtasikame->click();
        return;
      }
      // A focused button handles Space itself before it gets here, so only Enter needs the help
      // below.
      if (key->key() == Qt::Key_Space) break;
      // Enter presses the focused button, as Space does.
      if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
          button && button->window() == this && button->isVisible()) {
        if (!key->isAutoRepeat()) button->click();
        return;
      }
      break;
    default:
      // A keyboard in full-width mode types 「３」 for 3.
      if (const std::string text = half_width(key->text().toStdString());
          text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        entry_.digit(text[0] - '0');
        problem_slot_ = -1;
        show_slots();
        if (state().started()) focus_slot(false);
        return;
      }
      break;
  }
  QWidget::keyPressEvent(key);
}

bool DrillWindow::stands_for_check(const QWidget* w) const {
  return w == refocus_ || w == lblmaru || w == lblbatu ||
         std::find(lblkotae.begin(), lblkotae.end(), w) != lblkotae.end();
}

bool DrillWindow::eventFilter(QObject* watched, QEvent* event) {
  // A slot would take Space for a click of its own; it goes to the window,
  // which presses たしかめる.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      // Only the press is acted on, or one stroke would check twice. The release is swallowed as
      // well, so the slot sees neither half of the key.
      if (event->type() == QEvent::KeyPress) keyPressEvent(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DrillWindow::closeEvent(QCloseEvent* event) {
  // state() reads the session when there is one and waiting_ otherwise, so the one in use has to
  // be closed for the closed() guards elsewhere to take effect.
  if (session_)
    session_->close();
  else
    waiting_.close();
  Timer1->stop();
  Timer2->stop();
  pause_->stop();
  refocus_timer_->stop();
  // The derived window's hook comes after the timers are stopped, so no blink or pause can fire
  // into controls it has put away.
  closing();
  QWidget::closeEvent(event);
}

}  // namespace bunsu
