// The hand-over between windows: one main window at a time, each new one
// created afresh so its load step runs again.
#pragma once

#include <QPointer>
#include <QWidget>

#include "start/app_context.h"

namespace bunsu {

class App : public HandOver {
 public:
  explicit App(AppContext& context);
  bool show(Screen screen) override;
  void end_program() override;

  // The window shown last (null once it is gone).
  QWidget* current() const { return current_; }

 private:
  AppContext& ctx_;
  QPointer<QWidget> current_;
};

}  // namespace bunsu
