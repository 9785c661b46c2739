// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does with a school's record server at its start: the
// sender beside the child's record, the class window for a teacher, and the
// administrator's one-time set-up of the server's tables.
#pragma once

#include <memory>

#include "app/command_line.h"
#include "rules/drill_events.h"

namespace bunsu {

class RecordStore;
class ServerSender;

// A sender to the server named by the command line or the setting files;
// none when no server is named.
std::unique_ptr<ServerSender> start_sender(RecordStore& record, const StartOptions& options);

// Tells the record every event, then wakes the sender when an answer or a
// drill's end has been told (the sender waits for the record's file itself,
// on its own thread).
class SendingObserver : public DrillObserver {
 public:
  SendingObserver(DrillObserver& record, ServerSender& sender) : record_(record), sender_(sender) {}
  void drill_started(int syurui) override { record_.drill_started(syurui); }
  void problem_shown(int position, bool redo) override { record_.problem_shown(position, redo); }
  void help_opened(Command command) override { record_.help_opened(command); }
  void answer_judged(const JudgedAnswer& answer) override;
  void drill_ended(DrillEnd how, int score) override;

 private:
  DrillObserver& record_;
  ServerSender& sender_;
};

// 「クラスのきろく」 as the program's only window; needs the application object.
int run_class_window(const StartOptions& options);

// Prepares the server's tables and rights as its owner, says how it went on
// the terminal and returns the exit status; needs no display.
int set_up_record_server(int argc, char** argv, const StartOptions& options);

}  // namespace bunsu
