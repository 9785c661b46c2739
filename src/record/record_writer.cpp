// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_writer.h"

#include <QString>
#include <QUuid>
#include <chrono>

namespace bunsu {

namespace {

// Each writer's connection has a name of its own.
QString connection_name() {
  return QStringLiteral("bunsu-record-writer-") + QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

QString status_text(const RecordStatus& s) {
  QString text;
  switch (s.problem) {
    case FileProblem::none:
      if (!s.opened) text = QStringLiteral("きろくのファイルをひらいています。");
      break;
    case FileProblem::cannot_write:
      text = QStringLiteral("きろくのファイル「%1」に書きこめません（フォルダに書きこむことができないようです）。"
                            "れんしゅうはいつもどおりできます。書きこめるようになりしだい書きこみますが、"
                            "それまでにプログラムを終わると、そのあいだの答えは残りません。")
                 .arg(s.path);
      break;
    case FileProblem::disk_full:
      text = QStringLiteral("ディスクがいっぱいで、きろくを書きこめません。れんしゅうはいつもどおりできます。"
                            "ディスクにあきができしだい書きこみますが、それまでにプログラムを終わると、"
                            "そのあいだの答えは残りません。");
      break;
    case FileProblem::locked:
      text = QStringLiteral("ほかのプログラムがきろくのファイルを使っているので、いまは書きこめません。"
                            "そのプログラムが使い終わりしだい書きこみます。");
      break;
    case FileProblem::corrupt:
      text = QStringLiteral("きろくのファイル「%1」がこわれていて、読むことも、わきへよけることもできません。").arg(s.path);
      break;
    case FileProblem::newer:
      text = QStringLiteral("このきろくは、もっと新しい版のプログラムで書かれています。"
                            "こわさないように、この版では読みも書きもしません（ファイルはそのままです）。");
      break;
    case FileProblem::no_driver:
      text = QStringLiteral("きろくに使う部品（Qt の SQLite ドライバー）が入っていないので、きろくをつけられません。");
      break;
    case FileProblem::failed:
      text = QStringLiteral("きろくを書きこめません（%1）。").arg(s.detail);
      break;
  }
  if (!s.moved_to.isEmpty()) {
    const QString moved = QStringLiteral("きろくのファイルがこわれていたので、「%1」という名前でとっておき、"
                                         "新しいきろくを始めました。")
                              .arg(s.moved_to);
    text = text.isEmpty() ? moved : moved + QLatin1Char('\n') + text;
  }
  if (s.waiting > 0 && s.problem != FileProblem::none)
    text += QStringLiteral("\nまだ書きこめていない答えなどが %1 件あります。").arg(s.waiting);
  return text;
}

RecordWriter::RecordWriter(Options options) : options_(std::move(options)) {
  status_.path = options_.path;
  thread_ = std::thread([this] { run(); });
}

RecordWriter::~RecordWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RecordWriter::push(RecordJob job) {
  {
    std::lock_guard lock(mutex_);
    if (status_.problem == FileProblem::newer || status_.problem == FileProblem::no_driver ||
        queue_.size() >= options_.max_waiting) {
      ++status_.dropped;
      return;
    }
    queue_.push_back(std::move(job));
    status_.waiting = queue_.size();
  }
  wake_.notify_one();
}

bool RecordWriter::flush(int timeout_ms) {
  std::unique_lock lock(mutex_);
  idle_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                 [this] { return (queue_.empty() && !busy_) || (status_.problem != FileProblem::none && !busy_); });
  return queue_.empty() && !busy_;
}

RecordStatus RecordWriter::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void RecordWriter::retry_now() {
  {
    std::lock_guard lock(mutex_);
    retry_ = true;
  }
  wake_.notify_one();
}

void RecordWriter::run() {
  RecordFile file(options_.path, connection_name());
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool for_good = status_.problem == FileProblem::newer || status_.problem == FileProblem::no_driver ||
                          status_.problem == FileProblem::corrupt;
    if (!file.is_open() && !for_good) {
      busy_ = true;
      lock.unlock();
      const FileOutcome opened = file.open();
      lock.lock();
      busy_ = false;
      status_.problem = opened.problem;
      status_.detail = opened.detail;
      status_.moved_to = file.moved_to();
      status_.opened = status_.opened || opened.problem == FileProblem::none;
      if (!passing(opened.problem) && opened.problem != FileProblem::none) {
        status_.dropped += queue_.size();
        queue_.clear();
        status_.waiting = 0;
      }
    }
    if (file.is_open() && !queue_.empty()) {
      RecordJob job = queue_.front();
      busy_ = true;
      lock.unlock();
      FileOutcome wrote = file.write(job);
      if (wrote.problem == FileProblem::corrupt) {
        // Broken while open: set aside and begun again, then the row once more.
        wrote = file.open();
        if (wrote.problem == FileProblem::none) wrote = file.write(job);
      }
      // A drill's end is a quiet moment (the score window is up, no answer
      // waits) to fold the journal back into the file.
      if (wrote.problem == FileProblem::none && std::holds_alternative<EndRow>(job)) file.checkpoint();
      lock.lock();
      busy_ = false;
      status_.moved_to = file.moved_to();
      if (wrote.problem == FileProblem::none) {
        queue_.pop_front();
        front_tries_ = 0;
        ++status_.written;
        status_.waiting = queue_.size();
        status_.problem = FileProblem::none;
        status_.detail.clear();
        if (queue_.empty()) idle_.notify_all();
        continue;
      }
      status_.problem = wrote.problem;
      status_.detail = wrote.detail;
      // A row the file refuses for a reason of its own would hold up every
      // row behind it: after a few tries it is given up.
      if (wrote.problem == FileProblem::failed && ++front_tries_ >= 3) {
        queue_.pop_front();
        ++status_.dropped;
        status_.waiting = queue_.size();
        front_tries_ = 0;
      }
    }
    idle_.notify_all();
    if (stop_ && (queue_.empty() || status_.problem != FileProblem::none)) break;
    const bool failing = status_.problem != FileProblem::none;
    if (failing) {
      wake_.wait_for(lock, std::chrono::milliseconds(options_.retry_ms), [this] { return stop_ || retry_; });
      retry_ = false;
      // A file that could not be opened is tried afresh.
      if (!file.is_open()) continue;
    } else {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty() || retry_; });
      retry_ = false;
    }
  }
}

}  // namespace bunsu
