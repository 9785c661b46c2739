#include "score/frmtokuten.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "base/qt_look.h"
#include "base/widgets.h"
#include "start/catalogue.h"

namespace bunsu {

namespace {

constexpr std::uint32_t heading_blue = 0x00FF0000;
constexpr std::uint32_t score_red = 0x000000FF;
constexpr std::uint32_t unit_green = 0x00008000;
constexpr std::uint32_t again_cyan = 0x00FFFF00;
constexpr std::uint32_t other_green = 0x0000FF00;
constexpr std::uint32_t end_magenta = 0x00FF00FF;

// The picture is drawn at its own size, about 3.2 x 5.7 inches.
constexpr double picture_width_inches = 3.2;
constexpr double picture_height_inches = 5.7;

void place(QWidget* w, const ScoreBox& b) {
  w->setGeometry(qRound(b.left), qRound(b.top), qRound(b.width), qRound(b.height));
}

}  // namespace

frmtokuten::frmtokuten(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(context) {
  setWindowTitle(QStringLiteral("ポムロ　得点"));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(system_window));
  setPalette(back);

  background = new SvgPicture(QStringLiteral(":/art/score_boy.svg"), this);
  background->setAttribute(Qt::WA_TransparentForMouseEvents);

  Label1 = new DesignLabel(QStringLiteral("あなたのとくてんは"), this);
  apply_look(Label1, {.text = heading_blue, .transparent = true});
  Label2 = new DesignLabel(QString::number(ctx_.tokuten * 10), this);
  apply_look(Label2, {.text = score_red, .transparent = true});
  Label3 = new DesignLabel(QStringLiteral("てん"), this);
  apply_look(Label3, {.text = unit_green, .transparent = true});

  Command1 = new QPushButton(QStringLiteral("もう一度する"), this);
  Command1->setStyleSheet(button_style(again_cyan));
  Command2 = new QPushButton(QStringLiteral("別の問題をする"), this);
  Command2->setStyleSheet(button_style(other_green));
  Command3 = new QPushButton(QStringLiteral("終わりにする"), this);
  Command3->setStyleSheet(button_style(end_magenta));

  connect(Command1, &QPushButton::clicked, this, [this] {
    const auto entry = exercise(ctx_.syurui);
    leave(entry && entry->window == DrillWindow::ThreeTerm ? Screen::three_term : Screen::two_term);
  });
  connect(Command2, &QPushButton::clicked, this, [this] { leave(Screen::menu); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    handed_over_ = true;
    ctx_.hand_over->end_program();
  });

  const QSize screen = ctx_.screen_size();
  setGeometry(0, 0, screen.width(), screen.height());
  lay_out();
}

void frmtokuten::lay_out() {
  laid_out_for_ = size();
  layout_ = score_layout(static_cast<float>(width()), static_cast<float>(height()));
  place(Label1, layout_.label1);
  place(Label2, layout_.label2);
  place(Label3, layout_.label3);
  place(Command1, layout_.command1);
  place(Command2, layout_.command2);
  place(Command3, layout_.command3);
  Label1->setFont(design_font(Face::gothic, true, layout_.label1_points));
  Label2->setFont(design_font(Face::gothic, true, layout_.label2_points));
  Label3->setFont(design_font(Face::gothic, true, layout_.label3_points));
  Command1->setFont(design_font(Face::gothic, true, layout_.button_points));
  QFont plain = QWidget::font();
  if (layout_.button_points > 0) plain.setPointSize(layout_.button_points);
  Command2->setFont(plain);
  Command3->setFont(design_font(Face::gothic, true, layout_.button_points));
  background->setGeometry(0, 0, qRound(picture_width_inches * logicalDpiX()),
                          qRound(picture_height_inches * logicalDpiY()));
  background->lower();
}

void frmtokuten::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (size() != laid_out_for_) lay_out();
}

void frmtokuten::leave(Screen next) {
  if (handed_over_) return;
  if (!ctx_.hand_over->show(next)) return;
  handed_over_ = true;
  close();
}

void frmtokuten::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Its close box ends the program: no other window is open.
  if (!handed_over_) {
    handed_over_ = true;
    ctx_.hand_over->end_program();
  }
}

}  // namespace bunsu
