// SPDX-License-Identifier: GPL-3.0-or-later
// 見なおし: the drill's wrong answers laid over the score window, each with
// its problem, what the child wrote, the right answer and the line its
// mistake has for the child. It closes back to the score.
#pragma once

#include <QWidget>
#include <vector>

#include "base/domain.h"

class QLabel;
class QPushButton;

namespace bunsu {

class ReviewPanel : public QWidget {
  Q_OBJECT
 public:
  ReviewPanel(const std::vector<ReviewLine>& lines, QWidget* parent);

  QLabel* lblminaosi = nullptr;
  QPushButton* cmdtojiru = nullptr;
  struct Band {
    QLabel* problem = nullptr;
    QLabel* written = nullptr;
    QLabel* answer = nullptr;
    QLabel* advice = nullptr;
  };
  std::vector<Band> bands;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void lay_out();
};

}  // namespace bunsu
