// SPDX-License-Identifier: GPL-3.0-or-later
#include "score/frmtokuten.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "bank/catalogue.h"
#include "score/review_panel.h"
#include "teacher/worksheet_dialog.h"

namespace bunsu {

namespace {

// Shows the score of a finished drill and leads on from it. The constructor makes the labels, the
// buttons and the hidden review panel, and the three ways on go through ctx_.hand_over. lay_out
// places the widgets, first at the end of the constructor and later from resizeEvent when the size
// has changed, so they must exist before it runs. keyPressEvent lets Enter press the button that
// has the focus. Names given to colour and words are looked up while compiling.
consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::score, name); }
consteval std::string_view words(std::string_view name) { return text_named(window_texts::score, name); }

constexpr std::uint32_t heading_blue = colour("heading");
constexpr std::uint32_t score_red = colour("score");
constexpr std::uint32_t unit_green = colour("unit");
constexpr std::uint32_t again_cyan = colour("again.back");
constexpr std::uint32_t other_green = colour("other.back");
constexpr std::uint32_t end_magenta = colour("end.back");
constexpr std::uint32_t print_white = colour("print.back");

void place(QWidget* w, const ScoreBox& b) {
  w->setGeometry(qRound(b.left), qRound(b.top), qRound(b.width), qRound(b.height));
}

}  // namespace

// Qt::Window makes this a window of its own even with a parent. The context is kept by reference
// and must outlive the window; the widgets made here are its children and are deleted with it.
frmtokuten::frmtokuten(AppContext& context, DrillResult result, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(context) {
  setWindowTitle(to_qstring(words("title")));
  setAccessibleDescription(QStringLiteral("分数ドリル：とくてんの画面"));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(system_window));
  setPalette(back);

  background = new SvgPicture(QStringLiteral(":/art/score_boy.svg"), this);
  background->setAttribute(Qt::WA_TransparentForMouseEvents);
  background->setAccessibleName(to_qstring(text_named(window_texts::pictures, "score")));

  Label1 = make_label(this, QStringLiteral("Label1"), {.text = heading_blue, .transparent = true},
                      to_qstring(words("Label1")));
  Label2 = make_label(this, QStringLiteral("Label2"), {.text = score_red, .transparent = true},
                      QString::number(result.tokuten * 10));
  Label3 = make_label(this, QStringLiteral("Label3"), {.text = unit_green, .transparent = true}, to_qstring(words("Label3")));
  // The focus starts on the heading, which a screen reader says with the
  // score; Enter and Space there press the first way on, as they did.
  Label1->setAccessibleName(QStringLiteral("あなたのとくてんは %1 てん").arg(result.tokuten * 10));
  // ClickFocus leaves the heading out of the Tab order, while a click or setFocus can still put
  // the focus on it.
  Label1->setFocusPolicy(Qt::ClickFocus);

  Command1 = new QPushButton(to_qstring(words("Command1")), this);
  Command1->setStyleSheet(button_style(again_cyan));
  Command2 = new QPushButton(to_qstring(words("Command2")), this);
  Command2->setStyleSheet(button_style(other_green));
  Command3 = new QPushButton(to_qstring(words("Command3")), this);
  Command3->setStyleSheet(button_style(end_magenta));

  // The learning record: left of the three ways on, below the score.
  cmdkiroku = new QPushButton(to_qstring(words("cmdkiroku")), this);
  cmdkiroku->setObjectName(QStringLiteral("cmdkiroku"));
  cmdkiroku->setStyleSheet(button_style(colour("record.back")));
  connect(cmdkiroku, &QPushButton::clicked, this, [this] { ctx_.hand_over->show_record(this); });

  // The type is read from the context at the click, not when the window is built. With this as the
  // context object the connection ends with the window, so the lambda cannot run on a deleted one.
  connect(Command1, &QPushButton::clicked, this, [this] {
    ctx_.hand_over->show(drill_screen(ctx_.syurui), this);
  });
  connect(Command2, &QPushButton::clicked, this, [this] { ctx_.hand_over->show(Screen::menu, this); });
  connect(Command3, &QPushButton::clicked, this, [this] { ctx_.hand_over->end_program(); });
  cmdprint = new QPushButton(QStringLiteral("プリントする"), this);
  cmdprint->setObjectName(QStringLiteral("cmdprint"));
  cmdprint->setStyleSheet(button_style(print_white));
  cmdprint->setToolTip(QStringLiteral("この問題の10問のプリントをつくります"));
  connect(cmdprint, &QPushButton::clicked, this, [this] { open_drill_worksheet(ctx_, this); });

  // The drill's wrong answers, looked back at over the score; the score
  // and its three ways on stay as they are.
  cmdminaosi = new QPushButton(QStringLiteral("見なおし"), this);
  cmdminaosi->setObjectName(QStringLiteral("cmdminaosi"));
  cmdminaosi->setStyleSheet(button_style(0x00C0FFFF));
  cmdminaosi->setVisible(!result.review.empty());
  cmdrensyu = new QPushButton(QStringLiteral("このまちがいをれんしゅうする"), this);
  cmdrensyu->setObjectName(QStringLiteral("cmdrensyu"));
  cmdrensyu->setStyleSheet(button_style(0x00C0E0FF));
  cmdrensyu->setToolTip(QStringLiteral("いちばん多いまちがいが出やすい問題を10問します"));
  connect(cmdrensyu, &QPushButton::clicked, this, [this] { ctx_.hand_over->start_practice(this); });
  minaosi = new ReviewPanel(result.review, this);
  // A child that is not hidden outright appears with its parent, and the panel would cover the
  // score at once.
  minaosi->hide();
  connect(cmdminaosi, &QPushButton::clicked, this, [this] {
    minaosi->setGeometry(rect());
    minaosi->show();
    minaosi->raise();
    minaosi->cmdtojiru->setFocus();
  });
  // The panel connected its own hide first, and Qt runs slots in the order of connection: the
  // panel goes, then the focus returns to the button that opened it.
  connect(minaosi->cmdtojiru, &QPushButton::clicked, this, [this] { cmdminaosi->setFocus(); });

  const QSize screen = ctx_.screen_size();
  setGeometry(0, 0, screen.width(), screen.height());
  // Qt holds back the resize event of a window not yet shown, so the first layout is asked for
  // here. If the event that comes with showing finds the size unchanged, it does not repeat the
  // work.
  lay_out();
  Label1->setFocus();
}

void frmtokuten::lay_out() {
  laid_out_for_ = size();
  // Drawn for a 4:3 screen: on a wider one the design stands in the middle.
  const float design_width = static_cast<float>(ctx_.screen_size().height()) * 4.0f / 3.0f;
  // The design width follows the screen's height, not the window's: 1080 gives 1440, which leaves
  // 480 over on a screen 1920 wide.
  layout_ = score_layout(static_cast<float>(width()), static_cast<float>(height()), design_width);
  place(Label1, layout_.label1);
  place(Label2, layout_.label2);
  place(Label3, layout_.label3);
  place(Command1, layout_.command1);
  place(Command2, layout_.command2);
  place(Command3, layout_.command3);
  // Bottom left, in the row of the last button, where the window has nothing.
  place(cmdprint, {layout_.left + 0.1f * layout_.u, layout_.command3.top, layout_.command3.width, layout_.command3.height});
  Label1->setFont(design_font(Face::gothic, true, layout_.label1_points));
  Label2->setFont(design_font(Face::gothic, true, layout_.label2_points));
  Label3->setFont(design_font(Face::gothic, true, layout_.label3_points));
  Command1->setFont(design_font(Face::gothic, true, layout_.button_points));
  QFont plain = QWidget::font();
  // QFont takes only point sizes above 0; otherwise the widget's own size stays.
  if (layout_.button_points > 0) plain.setPointSize(layout_.button_points);
  Command2->setFont(plain);
  Command3->setFont(design_font(Face::gothic, true, layout_.button_points));
  // It starts 2.1 units left of the last button and is 1.9 wide, which leaves a gap of 0.2: with u
  // at 100, 20 pixels.
  place(cmdkiroku, {layout_.command3.left - 2.1f * layout_.u, layout_.command3.top, 1.9f * layout_.u, 0.25f * layout_.u});
  cmdkiroku->setFont(design_font(Face::gothic, true, layout_.button_points));
  const ScoreExtras extras = score_extras(layout_);
  place(cmdminaosi, extras.review);
  cmdminaosi->setFont(design_font(Face::gothic, true, layout_.button_points));
  place(cmdrensyu, extras.practice);
  cmdrensyu->setFont(design_font(Face::gothic, true, layout_.button_points));
  minaosi->setGeometry(rect());
  place(background, layout_.picture);
  cmdprint->setFont(design_font(Face::gothic, true, layout_.button_points));
  background->lower();
}

void frmtokuten::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as Space does.
  const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if ((press || event->key() == Qt::Key_Space) && focusWidget() == Label1) {
    // A held key is swallowed without a click, so holding Enter down does not click again and
    // again.
    if (!event->isAutoRepeat()) Command1->click();
    return;
  }
  if (press) {
    // The cast gives null for no focus as well as for a widget that is no button; both fall
    // through to QWidget.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button && button->isVisible() && button->isEnabled()) {
      if (!event->isAutoRepeat()) button->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void frmtokuten::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (size() != laid_out_for_) lay_out();
}

}  // namespace bunsu
