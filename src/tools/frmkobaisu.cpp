#include "tools/frmkobaisu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

namespace {

constexpr std::uint32_t window_green = 0x00C0FFC0;
constexpr std::uint32_t prompt_red = 0x000000FF;
constexpr std::uint32_t note_blue = 0x00FF0000;
constexpr std::uint32_t least_blue = 0x00FF0000;
constexpr std::uint32_t multiples_button = 0x008080FF;
constexpr std::uint32_t common_button = 0x000000FF;
constexpr std::uint32_t end_button = 0x00FF00FF;

constexpr QSize kobaisu_inner(7965, 2295);
constexpr std::array<ToolDialog::Box, 10> kobaisu_boxes{{
    {"Text1", 120, 120, 1215, 630},
    {"Text2", 120, 840, 1215, 630},
    {"Label4", 1800, 120, 5775, 615},
    {"Label5", 1920, 600, 3975, 255},
    {"Label1", 1440, 120, 0, 0},
    {"Label2", 1440, 600, 0, 0},
    {"Label3", 1440, 1080, 0, 0},
    {"Command3", 1080, 1560, 1455, 615},
    {"Command1", 2880, 1560, 1575, 615},
    {"Command2", 4800, 1560, 1815, 615},
}};

}  // namespace

frmkobaisu::frmkobaisu(QWidget* parent, QString first, QString second)
    : ToolDialog(parent, kobaisu_boxes, kobaisu_inner, window_green, system_window_text) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmkobaisu"));
  setWindowTitle(QStringLiteral("最小公倍数をみつけよう"));

  // Made in the order a child moves through them with Tab.
  Text1 = make_box("Text1", "1つめの数", first, 24, 2);
  Text2 = make_box("Text2", "2つめの数", second, 24, 2);
  const QFont button_font = design_font(Face::gothic, true, 18);
  Command3 = make_button("Command3", "倍数", multiples_button, button_font);
  Command1 = make_button("Command1", "公倍数", common_button, button_font);
  Command2 = make_button("Command2", "おわり", end_button, button_font);
  // No default button: Enter in a box leaves the lists as they are.
  for (QPushButton* b : {Command3, Command1, Command2}) b->setAutoDefault(false);
  Command1->hide();

  const QFont list_font = design_font(Face::gothic, true, 12);
  Label1 = make_label("Label1", "1つめの数の倍数", system_window_text, list_font);
  Label2 = make_label("Label2", "2つめの数の倍数", system_window_text, list_font);
  Label3 = make_label("Label3", "最小公倍数", least_blue, design_font(Face::gothic, true, 18));
  // Made last, so that they stand over the two lists while those are empty.
  Label4 = make_label("Label4", "せつめい", prompt_red, design_font(Face::gothic, false, 18));
  Label4->setAutoFillBackground(false);
  Label4->setText(QStringLiteral("数字を書いて倍数をおしてね。"));
  Label5 = make_label("Label5", "数のはんい", note_blue, design_font(Face::gothic, false, 13.5));
  Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label5->setText(QStringLiteral("（１～９９まで）"));

  connect(Command3, &QPushButton::clicked, this, [this] {
    Label4->hide();
    Label5->hide();
    baisu_hyoji();
    Label3->hide();
    Command1->show();
    lay_out();
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    Label4->hide();
    Label5->hide();
    baisu_hyoji();
    Label3->show();
    lay_out();
  });
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);

  lay_out();
  Text1->setFocus();
}

void frmkobaisu::baisu_hyoji() {
  const MultipleLines lines = bunsu::baisu_hyoji(Text1->text().toStdString(), Text2->text().toStdString());
  Label1->setText(to_qstring(lines.first));
  Label2->setText(to_qstring(lines.second));
  Label3->setText(to_qstring(lines.least));
}

}  // namespace bunsu
