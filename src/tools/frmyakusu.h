// SPDX-License-Identifier: GPL-3.0-or-later
// The divisor finder: a child types two numbers and asks for their divisors,
// then for their common divisors. Opened window-modal over the two-term drill
// with the problem's two denominators in its boxes.
#pragma once

#include <QString>

#include "tools/tool_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace bunsu {

class frmyakusu : public ToolDialog {
  Q_OBJECT
 public:
  // `first` and `second` go into the boxes as they are (the denominators'
  // captions). The caller opens the finder with open(); it deletes itself
  // when closed.
  frmyakusu(QWidget* parent, QString first, QString second);

  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLabel* Label1 = nullptr;  // common divisors
  QLabel* Label2 = nullptr;  // divisors of the first number
  QLabel* Label3 = nullptr;  // divisors of the second number
  QLabel* Label4 = nullptr;  // the prompt
  QPushButton* Command1 = nullptr;  // "約数"
  QPushButton* Command2 = nullptr;  // "公約数"
  QPushButton* Command3 = nullptr;  // "おわり"

 private:
  void yakusu_hyoji();
  void koyakusu_hyoji();
};

}  // namespace bunsu
