// SPDX-License-Identifier: GPL-3.0-or-later
// Sends the answers kept on this machine to the school's server, on a thread
// and connections of its own, so a drill never waits for the network. The
// local record is written first (every row with an id made here); the sender
// reads what is new in it, in the order it was written, and sends drills and
// answers in one server transaction at a time. A row already there is left
// as it is (the id makes a resend harmless), so every answer arrives once
// however often the network or the server goes away: the rows wait on the
// machine and go when it is back. How far it got is kept beside the record.
#pragma once

#include <QDateTime>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace bunsu {

struct SenderStatus {
  bool reachable = false;    // the last try reached the server
  QString problem;           // why answers wait, in the server's words; empty: none
  QDateTime last_reached;    // when an answer last reached the server; invalid: never
  long long waiting = -1;    // answers on this machine not yet on the server; -1: not yet looked
  long long sent = 0;        // answers sent since the program began
  // Answers the server refused since the program began (they stay in this
  // machine's record), and the server's words for the last.
  long long refused = 0;
  QString refusal;
  bool no_driver = false;    // Qt's PostgreSQL driver is not installed
};

// A child's and a parent's words for the record window.
QString sender_text(const SenderStatus& status);

class ServerSender {
 public:
  struct Options {
    QString record_path;
    QString setting;        // a libpq connection string or service name
    QString marks_path;     // empty: beside the record
    int poll_ms = 2000;     // a look at the record when nothing wakes it
    int retry_min_ms = 1000;
    int retry_max_ms = 30'000;
    int batch = 500;        // answers a transaction
    // A connection with nothing to send for this long is closed (a school's
    // server serves many machines) and made again for the next answer.
    int idle_close_ms = 60'000;
    // How far it got is written down at most this often (and when it stops):
    // marks that lag only send a few rows again, which the server keeps once.
    int marks_every_ms = 5000;
    // Run on the sender's thread before each look (the record's writer
    // flushed, so an answer just judged is in the file); false when the
    // writer still holds answers, so a look then cannot tell all was sent.
    std::function<bool()> before_look;
    // Run on the sender's thread as soon as the server has acknowledged the
    // commit of answers: how many it took, in the order they were judged.
    std::function<void(long long answers)> acknowledged;
  };
  explicit ServerSender(Options options);
  ~ServerSender();
  ServerSender(const ServerSender&) = delete;
  ServerSender& operator=(const ServerSender&) = delete;

  // Something new was written: look soon, and try a waiting server at once.
  void wake();
  // Until every answer in the record has reached the server, or the time is
  // up; true when all have.
  bool wait_sent(int timeout_ms);
  SenderStatus status() const;

 private:
  void run();

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool woken_ = false;
  bool flushed_ = false;  // the last look saw every answer judged before it
  std::uint64_t looks_begun_ = 0;  // looks at the record, counted as they begin
  std::uint64_t looks_done_ = 0;   // the number of the last look whose figures are in status_
  SenderStatus status_;
  std::thread thread_;
};

// The two statements the sender sends, a ? for each value, in the order of
// the local record's columns: drill (uuid, syurui, started_at, day,
// ended_at, ending, score, machine) and answer (uuid, drill_uuid, syurui,
// judged_at, position, redo, problem_line, problem, correct_whole,
// correct_den, correct_num, written_whole, written_den, written_num,
// verdict, mistake, help, think_ms, tokuten).
QString insert_drill_sql();
QString insert_answer_sql();

// Where the sender keeps how far it got, for a record file.
QString default_marks_path(const QString& record_path);

}  // namespace bunsu
