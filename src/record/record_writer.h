// SPDX-License-Identifier: GPL-3.0-or-later
// The record's own thread: rows are queued by the drill's thread, which never
// waits for a file, and written here one transaction each. When the file
// cannot be written for now (full, locked, not writable) the rows wait in
// memory and are tried again, each time on a connection opened afresh to a
// file checked again; nothing queued is dropped while the program runs, up
// to a bound far above a day's practice, except a row the file itself
// refuses, and those are counted for the record window.
#pragma once

#include <QString>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "record/record_file.h"
#include "record/record_rows.h"

namespace bunsu {

struct RecordStatus {
  FileProblem problem = FileProblem::none;
  bool opened = false;   // the file has been opened at least once
  QString path;
  QString moved_to;      // the last file moved aside in this session
  std::vector<FileNote> notes;  // what was found in the record's place and done
  QString detail;
  std::size_t waiting = 0;  // rows not yet written
  std::size_t dropped = 0;  // rows given up (refused by the file, a newer file, the bound passed)
  std::size_t failed_writes = 0;  // tries of a row that did not get into the file
  long long written = 0;
};

// A parent's words for the status: empty when all is well.
QString status_text(const RecordStatus& status);

class RecordWriter {
 public:
  struct Options {
    QString path;
    int retry_ms = 2000;
    std::size_t max_waiting = 50'000;
  };
  explicit RecordWriter(Options options);
  // Writes what is queued unless the file is failing, then stops.
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void push(RecordJob job);
  // Waits until every row pushed so far is written or can't be for now;
  // true when all are written.
  bool flush(int timeout_ms);
  RecordStatus status() const;
  // Tries a failing file again at once (the record window asks on opening).
  void retry_now();
  // At the program's end: writes what waits (unless the file is failing),
  // folds the journal into the file, empties it and closes the file; true
  // when done within the time. Rows pushed after it open the file again.
  bool finish(int timeout_ms);

 private:
  void run();
  // Both with the lock held, let go while the file works. True: the file
  // was taken away, to be opened again at once.
  bool open_file(RecordFile& file, std::unique_lock<std::mutex>& lock);
  enum class Wrote { written, failed, taken_away };
  Wrote write_front(RecordFile& file, std::unique_lock<std::mutex>& lock);

  // Tries of a row the file refuses before it is given up.
  static constexpr int tries_a_row = 3;

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<RecordJob> queue_;
  bool stop_ = false;
  bool busy_ = false;  // a row is being written
  bool retry_ = false;
  bool finish_ = false;      // asked to finish
  long long finished_ = 0;   // how many times it finished
  int front_tries_ = 0;
  RecordStatus status_;
  std::thread thread_;
};

}  // namespace bunsu
