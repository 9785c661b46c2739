// SPDX-License-Identifier: GPL-3.0-or-later
// The score window after ten problems: the score and the three ways on.
#pragma once

#include <QWidget>

#include "base/app_context.h"
#include "layout/score_layout.h"

class QLabel;
class QPushButton;

namespace bunsu {

class ReviewPanel;
class SvgPicture;

class frmtokuten : public QWidget {
  Q_OBJECT
 public:
  frmtokuten(AppContext& context, DrillResult result, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* cmdkiroku = nullptr;  // opens the learning record
  QPushButton* cmdprint = nullptr;  // a worksheet of this type, for the teacher
  QPushButton* cmdrensyu = nullptr;   // a drill made for the most frequent mistake
  QPushButton* cmdminaosi = nullptr;  // the wrong answers looked back at; hidden when there are none
  ReviewPanel* minaosi = nullptr;      // shown over the score by cmdminaosi
  SvgPicture* background = nullptr;

  const ScoreLayout& layout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void lay_out();

  AppContext& ctx_;
  ScoreLayout layout_;
  QSize laid_out_for_;
};

}  // namespace bunsu
