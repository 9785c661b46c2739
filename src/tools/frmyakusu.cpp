// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/frmyakusu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

// Shows two numbers in editable boxes and lists their divisors, then their common divisors, as the
// buttons are pressed. Pressing Command1 also shows Command2 and hides the prompt. Both handlers
// end in settle(), since new label text can change the height the layout needs.
frmyakusu::frmyakusu(QWidget* parent, QString first, QString second) : ToolDialog(parent, tool_design::frmyakusu) {
  setAttribute(Qt::WA_DeleteOnClose);
  Text1 = box("Text1");
  Text2 = box("Text2");
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  Label4 = label("Label4");
  Command1 = button("Command1");
  Command2 = button("Command2");
  Command3 = button("Command3");
  Text1->setText(first);
  Text2->setText(second);

  connect(Command1, &QPushButton::clicked, this, [this] {
    yakusu_hyoji();
    Command2->show();
    Label4->hide();
    settle();
  });
  connect(Command2, &QPushButton::clicked, this, [this] {
    koyakusu_hyoji();
    settle();
  });
  connect(Command3, &QPushButton::clicked, this, &QWidget::close);

  Text1->setFocus();
}

void frmyakusu::yakusu_hyoji() {
  // The bunsu:: prefix is needed: unqualified, the name would find this member, which takes no
  // arguments, and hide the free function.
  const DivisorLines lines = bunsu::yakusu_hyoji(Text1->text().toStdString(), Text2->text().toStdString());
  Label2->setText(to_qstring(lines.first));
  Label3->setText(to_qstring(lines.second));
}

void frmyakusu::koyakusu_hyoji() {
  Label1->setText(to_qstring(bunsu::koyakusu_hyoji(Text1->text().toStdString(), Text2->text().toStdString())));
}

}  // namespace bunsu
