// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over between windows: one main window at a time, each new one
// created afresh so its load step runs again. It shows the next window, then
// closes the one that asked; a window closed any other way (its close box, a
// window manager) is the last one, and the program ends.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "base/app_context.h"

namespace bunsu {

class RecordStore;
class ServerSender;

class App : public QObject, public HandOver {
  Q_OBJECT
 public:
  explicit App(AppContext& context);
  ~App() override;
  bool show(Screen next, QWidget* from, DrillResult result = {}) override;
  void end_program() override;
  void show_record(QWidget* over) override;
  bool start_practice(QWidget* asking) override;

  // The learning record, once it is made (after the menu's first paint).
  void set_record(RecordStore* record) { record_ = record; }
  // The sender to the school's server, when one is named: the record window says how far it got.
  void set_sender(const ServerSender* sender) { sender_ = sender; }
  // Where the record window's CSV goes, in place of the file dialog (tests).
  void set_csv_chooser(std::function<QString(QWidget*, const QString&)> choose) { csv_chooser_ = std::move(choose); }

  // How the end commands end the program; without one they leave the event
  // loop.
  void set_ending(std::function<void()> ending) { ending_ = std::move(ending); }

  // The window shown last (null once it is gone).
  QWidget* current() const { return current_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AppContext& ctx_;
  QPointer<QWidget> current_;
  QPointer<QWidget> leaving_;  // the window being closed by a hand-over
  std::function<void()> ending_;
  RecordStore* record_ = nullptr;
  const ServerSender* sender_ = nullptr;
  std::function<QString(QWidget*, const QString&)> csv_chooser_;
};

}  // namespace bunsu
