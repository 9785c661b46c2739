// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise menu: the 22 exercise types, the sound option and the start.
#pragma once

#include <QMainWindow>

#include "base/app_context.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFrame;
class QAction;

namespace bunsu {

class SvgPicture;

class frmhyosi : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmhyosi(AppContext& context, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QListWidget* List1 = nullptr;
  SvgPicture* Image1 = nullptr;
  QPushButton* Command1 = nullptr;
  QFrame* picoto = nullptr;
  QRadioButton* opotoari = nullptr;
  QRadioButton* opotonasi = nullptr;
  QAction* mnuhajime = nullptr;
  QAction* mnuend = nullptr;
  QPushButton* cmdkiroku = nullptr;  // opens the learning record

  float bairitu() const { return bairitu_; }
  // Pixels left of the 800-unit grid when it is centred on a wide screen.
  int grid_left() const { return left_; }

  // The start command: Command1, mnuhajime (Ctrl+S), Enter, a double click.
  void start();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void lay_out();

  AppContext& ctx_;
  float bairitu_ = 1.0f;
  int left_ = 0;
  QSize laid_out_for_;
};

}  // namespace bunsu
