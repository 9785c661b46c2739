#include "tools/frmyakusu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

namespace {

constexpr std::uint32_t window_yellow = 0x0080FFFF;
constexpr std::uint32_t window_blue_text = 0x00FF0000;
constexpr std::uint32_t prompt_blue = 0x00FF0000;
constexpr std::uint32_t second_list_blue = 0x00C00000;
constexpr std::uint32_t common_red = 0x000000FF;
constexpr std::uint32_t divisors_button = 0x00FF8080;
constexpr std::uint32_t common_button = 0x00FF0000;
constexpr std::uint32_t end_button = 0x00FF00FF;

constexpr QSize yakusu_inner(7320, 2280);
constexpr std::array<ToolDialog::Box, 9> yakusu_boxes{{
    {"Text1", 120, 120, 975, 615},
    {"Text2", 120, 840, 975, 615},
    {"Label4", 1200, 120, 5895, 1095},
    {"Label2", 1320, 120, 5895, 495},
    {"Label3", 1320, 720, 5895, 495},
    {"Label1", 1320, 1320, 0, 0},
    {"Command1", 480, 1680, 1335, 495},
    {"Command2", 1920, 1680, 1575, 495},
    {"Command3", 3600, 1680, 1215, 495},
}};

}  // namespace

frmyakusu::frmyakusu(QWidget* parent, QString first, QString second)
    : ToolDialog(parent, yakusu_boxes, yakusu_inner, window_yellow, window_blue_text) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmyakusu"));
  setWindowTitle(QStringLiteral("公約数をみつけよう"));
  setFont(design_font(Face::gothic, true, 18));

  // Made in the order a child moves through them with Tab.
  Text1 = make_box("Text1", "1つめの数", first, 18, 3);
  Text2 = make_box("Text2", "2つめの数", second, 18, 3);
  const QFont button_font = design_font(Face::system, true, 13.5);
  Command1 = make_button("Command1", "約数", divisors_button, button_font);
  Command2 = make_button("Command2", "公約数", common_button, button_font);
  Command3 = make_button("Command3", "おわり", end_button, button_font);
  Command1->setDefault(true);
  Command2->hide();

  const QFont list_font = design_font(Face::gothic, true, 13.5);
  Label2 = make_label("Label2", "1つめの数の約数", system_window_text, list_font);
  Label3 = make_label("Label3", "2つめの数の約数", second_list_blue, list_font);
  Label1 = make_label("Label1", "公約数", common_red, font());
  // Made last, so that it stands over the two lists while they are empty.
  Label4 = make_label("Label4", "せつめい", prompt_blue, design_font(Face::gothic, true, 15));
  Label4->setText(QStringLiteral("２つの数字を入れて、約数をおしてね。"));

  connect(Command1, &QPushButton::clicked, this, [this] {
    yakusu_hyoji();
    Command2->show();
    Label4->hide();
    lay_out();
  });
  connect(Command2, &QPushButton::clicked, this, [this] {
    koyakusu_hyoji();
    lay_out();
  });
  connect(Command3, &QPushButton::clicked, this, &QWidget::close);

  lay_out();
  Text1->setFocus();
}

void frmyakusu::yakusu_hyoji() {
  const DivisorLines lines = bunsu::yakusu_hyoji(Text1->text().toStdString(), Text2->text().toStdString());
  Label2->setText(to_qstring(lines.first));
  Label3->setText(to_qstring(lines.second));
}

void frmyakusu::koyakusu_hyoji() {
  Label1->setText(to_qstring(bunsu::koyakusu_hyoji(Text1->text().toStdString(), Text2->text().toStdString())));
}

}  // namespace bunsu
