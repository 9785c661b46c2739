// SPDX-License-Identifier: GPL-3.0-or-later
// The child's own record read for its window, on a thread of its own that
// keeps one read-only connection from look to look (with the file mapped
// into memory), so that opening the window costs the reading of what it
// shows and nothing more. A file replaced or moved aside meanwhile is opened
// afresh.
#pragma once

#include <QDate>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/types.h>

#include "record/record_reader.h"

namespace bunsu {

class NamedConnection;

class RecordReading {
 public:
  explicit RecordReading(QString path);
  // Waits for a read under way and closes the connection on its thread.
  ~RecordReading();
  RecordReading(const RecordReading&) = delete;
  RecordReading& operator=(const RecordReading&) = delete;

  // Where the reads run, one at a time (give it to read_in_background).
  QThreadPool* thread() { return &pool_; }

  // On thread() only: the record as of `today`; nothing, with the reason,
  // when it cannot be read, and with none when there is no record yet.
  std::optional<RecordView> read(QDate today, QString* error);
  // On thread() only: one type's days, for a view read without them.
  std::optional<std::vector<DayScore>> read_days(int syurui, QString* error);

  // How many connections have been opened so far.
  int connections_opened() const { return opened_; }

 private:
  bool connect(QString* error);

  QString path_;
  QThreadPool pool_;
  // Touched on the pool's thread only.
  std::unique_ptr<NamedConnection> connection_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool no_file_ = false;
  std::atomic<int> opened_{0};
};

}  // namespace bunsu
