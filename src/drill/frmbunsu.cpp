#include "drill/frmbunsu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "base/numbers.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "drill/drill_layout.h"
#include "drill/judging.h"
#include "start/catalogue.h"

namespace bunsu {

namespace {

struct ToolCommand {
  const char* picture;
  const char* picture_tip;
  const char* caption;
  const char* caption_tip;
};

// imghinto, imghinto1, imgmoitido, imgmodoru, imgend and their captions la2(k).
constexpr std::array<ToolCommand, tool_count> tool_commands{{
    {":/art/tool_hinto.svg", "ヒントがみれるよ", "ヒント１(f.1)", "ヒントがみれるよ、ｆ・１"},
    {":/art/tool_hinto1.svg", "もっとヒントが見られるよ", "ヒント２(f.2)", "もっとヒントがみれるよ、ｆ・２"},
    {":/art/tool_moitido.svg", "もう一度やりなおせるよ", "もう一度(f.3)", "もう一度やりなおせるよ、ｆ・３"},
    {":/art/tool_modoru.svg", "はじめの画面にもどる", "もどる(f.4)", "はじめの画面にもどる、ｆ・４"},
    {":/art/tool_end.svg", "終わりにする", "終わる(f.5)", "終わりにする、ｆ・５"},
}};

QFrame* make_panel(QWidget* parent, std::uint32_t background, bool border) {
  auto* panel = new QFrame(parent);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, qcolour(background));
  panel->setPalette(p);
  if (border) {
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    QPalette edge = panel->palette();
    edge.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(edge);
  }
  return panel;
}

const DrillLook* look_of(Part part, int index) {
  for (const DrillLook& look : drill_looks)
    if (look.part == part && (look.index == -1 || look.index == index)) return &look;
  return nullptr;
}

void style(QLabel* label, Part part, int index) {
  const DrillLook* look = look_of(part, index);
  if (!look) return;
  std::uint32_t text = look->text;
  if (part == Part::lblhinto && index >= 2) text = lblhinto_second_colour;
  apply_look(label, {look->background, text, look->transparent, look->border, look->centred});
  label->setWordWrap(true);
  label->setVisible(look->visible_at_load);
}

QLabel* make_label(QWidget* parent, Part part, int index, const QString& text = {}) {
  auto* label = new DesignLabel(text, parent);
  style(label, part, index);
  return label;
}

ClickLabel* make_click_label(QWidget* parent, Part part, int index, const QString& text = {}) {
  auto* label = new ClickLabel(parent);
  label->setText(text);
  style(label, part, index);
  return label;
}

std::uint32_t button_colour(Part part) {
  for (const ButtonLook& b : drill_buttons)
    if (b.part == part) return b.background;
  return system_window;
}

QPushButton* make_button(QWidget* parent, Part part, const QString& text, const char* tip = nullptr) {
  auto* button = new QPushButton(text, parent);
  button->setStyleSheet(button_style(button_colour(part)));
  if (tip) button->setToolTip(QString::fromUtf8(tip));
  return button;
}

void set_slot_look(DesignLabel* slot, SlotColour colour) {
  slot->set_fill(qcolour(colour == SlotColour::highlight ? highlight_colour : resting_colour));
}

}  // namespace

frmbunsu::frmbunsu(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(context) {
  setWindowTitle(QStringLiteral("ポムロ"));
  QDir::setCurrent(ctx_.program_dir);

  const QSize screen = ctx_.screen_size();
  setGeometry(0, 0, screen.width(), screen.height());
  takasa_ = to_int16(screen.height()).value_or(600);

  build();
  gamen_haiti();
  moji_ookisa();
  if (second_is_whole(ctx_.syurui)) lblmon[5]->move(lblmon[3]->pos());

  ctx_.tokuten = 0;
  lblmondaisu->setText(to_qstring(state_.caption()));

  Timer1 = new QTimer(this);
  Timer1->setInterval(ctx_.timings.blink_ms);
  connect(Timer1, &QTimer::timeout, this, [this] {
    entry_.blink();
    show_slots();
  });
  Timer1->start();

  Timer2 = new QTimer(this);
  Timer2->setSingleShot(true);
  Timer2->setInterval(ctx_.timings.banner_ms);
  connect(Timer2, &QTimer::timeout, this, &frmbunsu::start_drill);
  Timer2->start();

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setTimerType(Qt::PreciseTimer);  // a monotonic clock, whatever the time of day
  connect(pause_, &QTimer::timeout, this, &frmbunsu::after_pause);

  qApp->installEventFilter(this);
}

frmbunsu::~frmbunsu() = default;

void frmbunsu::build() {
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(system_window));
  setPalette(back);

  auto panel_look = [](Holder h) {
    for (const PanelLook& p : drill_panels)
      if (p.panel == h) return p;
    return PanelLook{h, system_window, false, true};
  };
  auto make = [&](Holder h) {
    const PanelLook look = panel_look(h);
    QFrame* panel = make_panel(this, look.background, look.border);
    panel->setVisible(look.visible_at_load);
    return panel;
  };

  lblmondaisu = make_label(this, Part::lblmondaisu, 0);
  for (int i = 0; i < 6; ++i) lblmon[static_cast<std::size_t>(i)] = make_label(this, Part::lblmon, i);
  lblkeisan = make_label(this, Part::lblkeisan, 0);
  lblha = make_label(this, Part::lblha, 0, QStringLiteral("＝"));
  line1 = new Bar(this);
  Line2 = new Bar(this);
  Line3 = new Bar(this);
  for (int i = 0; i < 3; ++i) {
    ClickLabel* slot = make_click_label(this, Part::lblkotae, i);
    // The slots blink by a fill of their own; their style sheet stays as it is.
    slot->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; border: 1px solid black; }")
                            .arg(qcolour(system_button_text).name()));
    slot->set_fill(qcolour(resting_colour));
    slot->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    slot->setWordWrap(false);
    lblkotae[static_cast<std::size_t>(i)] = slot;
    connect(slot, &ClickLabel::clicked, this, [this, i] { entry_.choose(i); });
  }

  lblhinto1 = make_label(this, Part::lblhinto1, 0, QStringLiteral("→(shift)をおすと答えを書く場所がうごくよ。"));
  lblhinto2 = make_label(this, Part::lblhinto2, 0, QStringLiteral("答えは約分して、仮分数は帯分数にしてね。"));
  lblkoyakusu = make_click_label(this, Part::lblkoyakusu, 0, QStringLiteral("公約数をみつける"));
  lblkoyakusu->setToolTip(QStringLiteral("公約数をさがせるよ"));
  lblkobaisu = make_click_label(this, Part::lblkobaisu, 0, QStringLiteral("公倍数をみつける"));
  lblkobaisu->setToolTip(QStringLiteral("公倍数をさがせるよ"));

  imghinto2 = new SvgPicture(QStringLiteral(":/art/hinto2.svg"), this);
  connect(imghinto2, &SvgPicture::clicked, this, &frmbunsu::first_hint);

  pichinto = make(Holder::pichinto);
  for (int i = 0; i < 4; ++i) lblhinto[static_cast<std::size_t>(i)] = make_label(pichinto, Part::lblhinto, i);
  lblkakeru1 = make_label(pichinto, Part::lblkakeru, 1, QStringLiteral("×"));
  lblkakeru2 = make_label(pichinto, Part::lblkakeru, 2, QStringLiteral("×"));
  for (QLabel* k : {lblkakeru1, lblkakeru2}) apply_look(k, {});
  line4 = new Bar(pichinto);
  line4->hide();

  lblmaru = make_label(this, Part::lblmaru, 0, QStringLiteral("○"));
  lblbatu = make_label(this, Part::lblbatu, 0, QStringLiteral("×"));
  for (QLabel* mark : {lblmaru, lblbatu}) mark->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

  pickeisan = make(Holder::pickeisan);
  for (int i = 0; i < 10; ++i) {
    QPushButton* key = make_button(pickeisan, Part::cmd1, QString::number(i));
    cmd1[static_cast<std::size_t>(i)] = key;
    connect(key, &QPushButton::clicked, this, [this, i] { keypad(i); });
  }
  cmdnaosi = make_button(pickeisan, Part::cmdnaosi, QStringLiteral("なおす"), "答えを消せるよ");
  cmdtugi = make_button(pickeisan, Part::cmdtugi, QStringLiteral("→"), "答えを書く場所を変えられるよ");
  cmdtasikame = make_button(pickeisan, Part::cmdtasikame, QStringLiteral("たしかめる"), "答えを書いたらおしてね");
  connect(cmdnaosi, &QPushButton::clicked, this, [this] {
    entry_.clear_active();
    show_slots();
    cmdtasikame->setFocus();
  });
  connect(cmdtugi, &QPushButton::clicked, this, &frmbunsu::next_slot);
  connect(cmdtasikame, &QPushButton::clicked, this, &frmbunsu::tasikame);

  pictool = make(Holder::pictool);
  std::array<SvgPicture*, tool_count> pictures{};
  for (int k = 0; k < tool_count; ++k) {
    const ToolCommand& c = tool_commands[static_cast<std::size_t>(k)];
    auto* picture = new SvgPicture(QString::fromUtf8(c.picture), pictool);
    picture->setToolTip(QString::fromUtf8(c.picture_tip));
    picture->set_border(true);
    connect(picture, &SvgPicture::mouse_down, picture, [picture] { picture->set_border(false); });
    connect(picture, &SvgPicture::mouse_up, picture, [picture] { picture->set_border(true); });
    pictures[static_cast<std::size_t>(k)] = picture;
    ClickLabel* caption = make_click_label(pictool, Part::la2, k);
    caption->setToolTip(QString::fromUtf8(c.caption_tip));
    la2[static_cast<std::size_t>(k)] = caption;
  }
  imghinto = pictures[0];
  imghinto1 = pictures[1];
  imgmoitido = pictures[2];
  imgmodoru = pictures[3];
  imgend = pictures[4];
  imghinto1->hide();
  const std::array<void (frmbunsu::*)(), tool_count> commands{
      &frmbunsu::first_hint, &frmbunsu::further_hint, &frmbunsu::once_more, &frmbunsu::back_to_menu,
      &frmbunsu::end_program};
  for (int k = 0; k < tool_count; ++k) {
    const auto command = commands[static_cast<std::size_t>(k)];
    connect(pictures[static_cast<std::size_t>(k)], &SvgPicture::clicked, this, [this, command] { (this->*command)(); });
    connect(la2[static_cast<std::size_t>(k)], &ClickLabel::clicked, this, [this, command] { (this->*command)(); });
  }

  pictokuten = make(Holder::pictokuten);
  for (int i = 0; i < mark_count; ++i) {
    QLabel* mark = make_label(pictokuten, Part::lblten, i);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblten[static_cast<std::size_t>(i)] = mark;
  }

  pichajime = make(Holder::pichajime);
  lblotoari = make_label(pichajime, Part::lblotoari, 0, QStringLiteral("学習をはじめます。"));

  // The marks stand over the hint area.
  lblmaru->raise();
  lblbatu->raise();
}

QWidget* frmbunsu::part_widget(int part, int index) const {
  const auto at = [index](const auto& array) -> QWidget* { return array[static_cast<std::size_t>(index)]; };
  switch (static_cast<Part>(part)) {
    case Part::lblmondaisu: return lblmondaisu;
    case Part::lblmon: return at(lblmon);
    case Part::lblkeisan: return lblkeisan;
    case Part::lblha: return lblha;
    case Part::lblkotae: return at(lblkotae);
    case Part::pictool: return pictool;
    case Part::lblkoyakusu: return lblkoyakusu;
    case Part::lblkobaisu: return lblkobaisu;
    case Part::pichajime: return pichajime;
    case Part::pickeisan: return pickeisan;
    case Part::pichinto: return pichinto;
    case Part::imghinto2: return imghinto2;
    case Part::lblmaru: return lblmaru;
    case Part::lblbatu: return lblbatu;
    case Part::pictokuten: return pictokuten;
    case Part::lblhinto1: return lblhinto1;
    case Part::lblhinto2: return lblhinto2;
    case Part::cmd1: return at(cmd1);
    case Part::cmdnaosi: return cmdnaosi;
    case Part::cmdtugi: return cmdtugi;
    case Part::cmdtasikame: return cmdtasikame;
    case Part::tool_image: {
      const std::array<QWidget*, tool_count> pictures{imghinto, imghinto1, imgmoitido, imgmodoru, imgend};
      return pictures[static_cast<std::size_t>(index)];
    }
    case Part::la2: return at(la2);
    case Part::lblten: return at(lblten);
    case Part::lblhinto: return at(lblhinto);
    case Part::lblkakeru: return index == 1 ? lblkakeru1 : lblkakeru2;
    case Part::lblotoari: return lblotoari;
  }
  return nullptr;
}

void frmbunsu::gamen_haiti() {
  bairitu_ = drill_factor(takasa_);
  for (const DrillBox& box : drill_layout) {
    QWidget* w = part_widget(static_cast<int>(box.part), box.index);
    haiti(w, scaled_px(bairitu_, box.width), scaled_px(bairitu_, box.height), scaled_px(bairitu_, box.left),
          scaled_px(bairitu_, box.top));
  }
  for (const DrillLine& line : drill_lines) {
    const std::array<Bar*, 4> bars{line1, Line2, Line3, line4};
    bars[static_cast<std::size_t>(line.index - 1)]->set_line(scaled(bairitu_, line.x1), scaled(bairitu_, line.y1),
                                                            scaled(bairitu_, line.x2), bar_thickness);
  }
  // Marks 1 to 9 are moved by fractional values, like mark 0's box scaled.
  for (int i = 1; i < mark_count; ++i) {
    lblten[static_cast<std::size_t>(i)]->setGeometry(
        qRound(scaled(bairitu_, 0)), qRound(scaled(bairitu_, mark_top(i))), qRound(scaled(bairitu_, mark_width)),
        qRound(scaled(bairitu_, mark_height)));
  }
  for (int i = 0; i < mark_count; ++i)
    lblten[static_cast<std::size_t>(i)]->setText(QString::number(10 * (i + 1)) + QStringLiteral("　点"));
  pichajime->raise();
}

void frmbunsu::moji_ookisa() {
  for (const DrillBox& box : drill_layout) {
    if (box.font <= 0) continue;
    QWidget* w = part_widget(static_cast<int>(box.part), box.index);
    const DrillLook* look = look_of(box.part, box.index);
    const Face face = look && look->face == FontFace::mincho ? Face::mincho : Face::gothic;
    const bool bold = look ? look->bold : true;
    w->setFont(design_font(face, bold, scaled(bairitu_, box.font)));
    if (box.part == Part::lblten) {
      for (QLabel* mark : lblten) mark->setFont(w->font());
    }
  }
  cmdtugi->setFont(design_font(Face::gothic, true, cmdtugi_points));
  for (int k = 0; k < tool_count; ++k)
    la2[static_cast<std::size_t>(k)]->setText(QString::fromUtf8(tool_commands[static_cast<std::size_t>(k)].caption));
}

bool frmbunsu::pausing() const { return pause_->isActive(); }

void frmbunsu::start_drill() {
  Timer2->stop();
  const auto entry = exercise(ctx_.syurui);
  const std::string file = entry ? std::string(entry->file) : std::string();
  ReadResult read = read_problem_file(file);
  if (read.error != ReadError::none) {
    ctx_.services->message(this, to_qstring(read_error_message(read.error, file)), QStringLiteral("お知らせ"));
    if (closed_) return;
    back_to_menu();
    return;
  }
  lblkeisan->setText(entry ? to_qstring(entry->sign) : QString());
  mondai_ = std::move(read.problems);
  junban_ = mazeru(ctx_.make_random());

  pictokuten->show();
  for (QLabel* l : lblmon) l->show();
  for (QLabel* l : lblkotae) l->show();
  lblkeisan->show();
  lblha->show();
  pichajime->hide();
  mondai_hyoji();
  state_.begin();
  pictool->show();
  pickeisan->show();
}

void frmbunsu::mondai_hyoji() {
  const std::string& line =
      mondai_.lines[static_cast<std::size_t>(junban_[static_cast<std::size_t>(state_.mondaino())])];
  const TwoTermProblem p = decode_two_term(line, ctx_.syurui);
  for (std::size_t k = 0; k < 6; ++k) lblmon[k]->setText(to_qstring(p.mon[k]));
  hide_unused();
  answer_ = p.answer;
  if (has_cancelling(ctx_.syurui)) {
    hojo1_ = p.hojo1;
    hojo2_ = p.hojo2;
  }
  lblhinto1->show();
  lblhinto2->show();
}

void frmbunsu::hide_unused() {
  for (QLabel* l : lblmon)
    if (l->text() == QStringLiteral("0")) l->hide();
  if (lblmon[1]->text() == QStringLiteral("0")) line1->hide();
  if (lblmon[4]->text() == QStringLiteral("0")) Line2->hide();
}

void frmbunsu::keypad(int digit) {
  entry_.digit(digit);
  show_slots();
  cmdtasikame->setFocus();
}

void frmbunsu::next_slot() {
  entry_.next_slot();
  show_slots();
  cmdtasikame->setFocus();
}

void frmbunsu::show_slots() {
  for (int i = 0; i < 3; ++i) {
    ClickLabel* slot = lblkotae[static_cast<std::size_t>(i)];
    const QString text = QString::fromStdString(entry_.slot(i));
    if (slot->text() != text) slot->setText(text);
    set_slot_look(slot, entry_.colour(i));
  }
}

void frmbunsu::tasikame() {
  if (closed_ || !state_.started()) return;
  if (!state_.press_check()) {
    ctx_.services->beep();
    return;
  }
  saiten();
  if (closed_) return;
  pichinto->hide();
  imghinto1->hide();
  la2[1]->hide();
  pause_->start(ctx_.timings.pause_ms);
}

void frmbunsu::saiten() {
  const Judgement j = bunsu::saiten(entry_.texts(), answer_);
  if (j.correct) {
    maru_syori();
    return;
  }
  batu_syori();
  if (j.advice) ctx_.services->message(this, to_qstring(j.advice->text), to_qstring(j.advice->title));
}

void frmbunsu::maru_syori() {
  lblmaru->show();
  if (ctx_.otonasi == 0) ctx_.services->play(Sound::seikai);
  if (const auto mark = state_.award_point()) {
    lblten[static_cast<std::size_t>(*mark)]->show();
    ctx_.tokuten = state_.tokuten();
  }
}

void frmbunsu::batu_syori() {
  lblbatu->show();
  if (ctx_.otonasi == 0) ctx_.services->play(Sound::matigai);
}

void frmbunsu::tugi_junbi() {
  for (QLabel* l : lblmon) l->show();
  entry_.reset();
  show_slots();
  line1->show();
  Line2->show();
  lblmaru->hide();
  lblbatu->hide();
}

void frmbunsu::after_pause() {
  if (closed_) return;
  tugi_junbi();
  if (state_.advance() == DrillState::Next::problem) {
    lblmondaisu->setText(to_qstring(state_.caption()));
    mondai_hyoji();
    return;
  }
  ctx_.tokuten = state_.tokuten();
  if (ctx_.hand_over->show(Screen::score)) {
    handed_over_ = true;
    close();
  }
}

void frmbunsu::first_hint() {
  if (closed_ || !state_.commands_open()) return;
  imghinto1->show();
  la2[1]->show();
}

void frmbunsu::further_hint() {
  if (closed_ || !state_.commands_open()) return;
}

void frmbunsu::once_more() {
  if (closed_ || !state_.started()) return;
  const DrillState::OnceMore step = state_.once_more();
  if (step == DrillState::OnceMore::ignored) return;
  tugi_junbi();
  if (step == DrillState::OnceMore::previous_problem) {
    mondai_hyoji();
    lblmondaisu->setText(to_qstring(state_.caption()));
    pichinto->hide();
  }
  imghinto1->hide();
  la2[1]->hide();
  hide_unused();
}

void frmbunsu::back_to_menu() {
  if (closed_) return;
  pause_->stop();
  if (ctx_.hand_over->show(Screen::menu)) {
    handed_over_ = true;
    close();
  }
}

void frmbunsu::end_program() {
  if (closed_ || !state_.started()) return;
  ctx_.hand_over->end_program();
}

bool frmbunsu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || closed_) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);

  switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
      // A key held down acts once.
      if (key->isAutoRepeat() || !state_.started()) return true;
      switch (key->key()) {
        case Qt::Key_Shift: next_slot(); break;
        case Qt::Key_F1: first_hint(); break;
        case Qt::Key_F2: further_hint(); break;
        case Qt::Key_F3: once_more(); break;
        case Qt::Key_F4: back_to_menu(); break;
        default: end_program(); break;
      }
      return true;
    }
    case Qt::Key_Backspace:
      entry_.clear_active();
      show_slots();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses the focused button, as Space does.
      if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
          button && button->window() == this && button->isVisible()) {
        if (!key->isAutoRepeat()) button->click();
        return true;
      }
      return false;
    default:
      break;
  }
  const QString text = key->text();
  if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
    entry_.digit(text[0].unicode() - '0');
    show_slots();
    return true;
  }
  return false;
}

void frmbunsu::closeEvent(QCloseEvent* event) {
  closed_ = true;
  Timer1->stop();
  Timer2->stop();
  pause_->stop();
  qApp->removeEventFilter(this);
  QWidget::closeEvent(event);
  // Closed from outside (a window manager's close key, say), the drill window
  // is the last window: the program ends rather than run on unseen.
  if (!handed_over_) {
    handed_over_ = true;
    ctx_.hand_over->end_program();
  }
}

}  // namespace bunsu
