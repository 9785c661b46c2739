#include "tools/frmkobaisu2.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <utility>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

namespace {

constexpr std::uint32_t window_yellow = 0x0080FFFF;
constexpr std::uint32_t first_yellow = 0x00C0FFFF;
constexpr std::uint32_t second_green = 0x00C0FFC0;
constexpr std::uint32_t third_cyan = 0x00FFFFC0;
constexpr std::uint32_t end_button = 0x0000FF00;

constexpr QSize kobaisu2_inner(7965, 2475);
constexpr std::array<ToolDialog::Box, 4> kobaisu2_boxes{{
    {"Label1", 30, 60, 7890, 660},
    {"Label2", 30, 720, 7890, 660},
    {"Label3", 30, 1410, 7875, 660},
    {"Command2", 5760, 2100, 2175, 300},
}};

void set_box(QLabel* label, std::uint32_t fill) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, qcolour(fill));
  label->setPalette(p);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setLineWidth(1);
}

}  // namespace

frmkobaisu2::frmkobaisu2(QWidget* parent, Denominators denominators)
    : ToolDialog(parent, kobaisu2_boxes, kobaisu2_inner, window_yellow, system_window_text),
      denominators_(std::move(denominators)) {
  setObjectName(QStringLiteral("frmkobaisu2"));
  setWindowTitle(QStringLiteral("最小公倍数をみつけよう"));

  const QFont list_font = design_font(Face::gothic, true, 12);
  Label1 = make_label("Label1", "1つめの分母の倍数", system_button_text, list_font);
  Label2 = make_label("Label2", "2つめの分母の倍数", system_window_text, list_font);
  Label3 = make_label("Label3", "3つめの分母の倍数", system_window_text, list_font);
  set_box(Label1, first_yellow);
  set_box(Label2, second_green);
  set_box(Label3, third_cyan);
  Command2 = make_button("Command2", "お わ り", end_button, design_font(Face::gothic, true, 11.25));
  Command2->setAccessibleName(QStringLiteral("おわり"));
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);

  lay_out();
}

void frmkobaisu2::show_or_raise() {
  if (isHidden()) {
    show();
  } else {
    raise();
    // Activation reads the denominators as well, but a window manager may
    // refuse it; the lines must follow the problem all the same.
    baisu3_hyoji();
  }
  activateWindow();
}

bool frmkobaisu2::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) baisu3_hyoji();
  return ToolDialog::event(event);
}

void frmkobaisu2::showEvent(QShowEvent* event) {
  baisu3_hyoji();
  ToolDialog::showEvent(event);
}

void frmkobaisu2::baisu3_hyoji() {
  const std::array<QString, 3> captions = denominators_ ? denominators_() : std::array<QString, 3>{};
  const std::array<std::string, 3> utf8{captions[0].toStdString(), captions[1].toStdString(),
                                        captions[2].toStdString()};
  const std::array<std::string, 3> lines = bunsu::baisu3_hyoji({utf8[0], utf8[1], utf8[2]});
  Label1->setText(to_qstring(lines[0]));
  Label2->setText(to_qstring(lines[1]));
  Label3->setText(to_qstring(lines[2]));
  lay_out();
}

}  // namespace bunsu
