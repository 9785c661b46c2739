// SPDX-License-Identifier: GPL-3.0-or-later
// The multiples window: the first nineteen multiples of each of the three
// denominators of a three-term problem. It stays open beside the drill and
// reads the denominators again each time it becomes the active window.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "tools/tool_dialog.h"

namespace bunsu {

class frmkobaisu2 : public ToolDialog {
  Q_OBJECT
 public:
  // Gives the captions of the three denominators now on screen.
  using Denominators = std::function<std::array<QString, 3>()>;

  // A child window of `parent`, so it closes with it. Closing it only hides
  // it: show_or_raise brings the same window back, its lines read anew.
  frmkobaisu2(QWidget* parent, Denominators denominators);

  // Shows it when hidden, else brings it to the front and makes it active;
  // either way it shows the denominators on screen now.
  void show_or_raise();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Command2 = nullptr;  // "お わ り"

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void baisu3_hyoji();

  Denominators denominators_;
};

}  // namespace bunsu
