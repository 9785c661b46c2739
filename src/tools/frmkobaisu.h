// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple finder: a child types two numbers from 1 to 99 and asks for
// their first ten multiples, then for their least common multiple. Opened
// window-modal over the two-term drill with the problem's two denominators.
#pragma once

#include <QString>

#include "tools/tool_dialog.h"

namespace bunsu {

class frmkobaisu : public ToolDialog {
  Q_OBJECT
 public:
  // `first` and `second` go into the boxes as they are (the denominators'
  // captions). The caller opens the finder with open(); it deletes itself
  // when closed.
  frmkobaisu(QWidget* parent, QString first, QString second);

  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLabel* Label1 = nullptr;  // multiples of the first number
  QLabel* Label2 = nullptr;  // multiples of the second number
  QLabel* Label3 = nullptr;  // the least common multiple
  QLabel* Label4 = nullptr;  // the prompt
  QLabel* Label5 = nullptr;  // the range note
  QPushButton* Command3 = nullptr;  // "倍数"
  QPushButton* Command1 = nullptr;  // "公倍数"
  QPushButton* Command2 = nullptr;  // "おわり"

 private:
  void baisu_hyoji();
};

}  // namespace bunsu
