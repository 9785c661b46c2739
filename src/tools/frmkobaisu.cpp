// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/frmkobaisu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

// Shows the multiples of two typed numbers and, on a second button, their least common multiple.
// Both buttons hide the prompt and range note, then recalculate from the boxes, so edited numbers
// count at once.
frmkobaisu::frmkobaisu(QWidget* parent, QString first, QString second)
    : ToolDialog(parent, tool_design::frmkobaisu) {
  setAttribute(Qt::WA_DeleteOnClose);
  Text1 = box("Text1");
  Text2 = box("Text2");
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  Label4 = label("Label4");
  Label5 = label("Label5");
  Command3 = button("Command3");
  Command1 = button("Command1");
  Command2 = button("Command2");
  Text1->setText(first);
  Text2->setText(second);

  connect(Command3, &QPushButton::clicked, this, [this] {
    Label4->hide();
    Label5->hide();
    baisu_hyoji();
    // The least common multiple is already filled in by now; it stays hidden until Command1,
    // revealed here, is pressed.
    Label3->hide();
    Command1->show();
    settle();
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    Label4->hide();
    Label5->hide();
    baisu_hyoji();
    Label3->show();
    settle();
  });
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);

  Text1->setFocus();
}

// The qualified call reaches the free function; unqualified, the name would mean this method.
void frmkobaisu::baisu_hyoji() {
  const MultipleLines lines = bunsu::baisu_hyoji(Text1->text().toStdString(), Text2->text().toStdString());
  Label1->setText(to_qstring(lines.first));
  Label2->setText(to_qstring(lines.second));
  Label3->setText(to_qstring(lines.least));
}

}  // namespace bunsu
