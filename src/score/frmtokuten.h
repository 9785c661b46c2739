// The score window after ten problems: the score and the three ways on.
#pragma once

#include <QWidget>

#include "score/score_layout.h"
#include "start/app_context.h"

class QLabel;
class QPushButton;

namespace bunsu {

class SvgPicture;

class frmtokuten : public QWidget {
  Q_OBJECT
 public:
  explicit frmtokuten(AppContext& context, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  SvgPicture* background = nullptr;

  const ScoreLayout& layout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void lay_out();
  void leave(Screen next);

  AppContext& ctx_;
  ScoreLayout layout_;
  QSize laid_out_for_;
  bool handed_over_ = false;
};

}  // namespace bunsu
