// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <chrono>

namespace bunsu {

namespace {

// Each writer's connection has a name of its own.
QString connection_name() {
  // Qt keeps its connections in one table by name, and adding a name already there replaces the
  // earlier connection; a random id keeps two writers in one process apart.
  return QStringLiteral("bunsu-record-writer-") + QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

// Puts together what the window tells the child: first what was found at the file's place, then
// the present problem, then the counts of rows waiting and lost. Empty when the file is open and
// there is nothing to tell.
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
    case FileProblem::in_the_way:
      text = QStringLiteral("きろくのファイルのそばに、SQLite が使うファイルと同じ名前のもの「%1」（ふつうのファイルではないもの）が"
                            "あるので、きろくを書きこめません。れんしゅうはいつもどおりできます。それがなくなりしだい書きこみますが、"
                            "それまでにプログラムを終わると、そのあいだの答えは残りません。")
                 .arg(QDir::toNativeSeparators(s.detail));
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
  QStringList found;
  for (const FileNote& n : s.notes) {
    const QString aside = QFileInfo(n.moved_to).fileName();
    switch (n.found) {
      case Found::corrupt:
        found << QStringLiteral("きろくのファイルがこわれていたので、「%1」という名前でとっておき、"
                                "新しいきろくを始めました。").arg(aside);
        break;
      case Found::not_a_record:
        found << QStringLiteral("きろくの場所にあったのは、このプログラムのきろくではないファイルでした。"
                                "手をつけずに「%1」という名前でとっておき、新しいきろくを始めました。").arg(aside);
        break;
      case Found::link:
        found << QStringLiteral("きろくの場所にあったのは、ほかのファイルへのリンクでした。リンク先には書きこまず、"
                                "リンクを「%1」という名前でとっておき、新しいきろくを始めました。").arg(aside);
        break;
      case Found::gone:
        found << QStringLiteral("きろくのファイルが、プログラムを使っているあいだに消されたか動かされたので、"
                                "新しいきろくを始めました。");
        break;
    }
  }
  found.removeDuplicates();
  if (!found.isEmpty()) text = text.isEmpty() ? found.join(QLatin1Char('\n')) : found.join(QLatin1Char('\n')) + QLatin1Char('\n') + text;
  // Rows waiting without a problem are just about to be written, so they are not mentioned. With a
  // problem, the switch above has already put a sentence in front of this line break.
  if (s.waiting > 0 && s.problem != FileProblem::none)
    text += QStringLiteral("\nまだ書きこめていない答えなどが %1 件あります。").arg(s.waiting);
  if (s.dropped > 0)
    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
            QStringLiteral("きろくに残せなかった答えなどが %1 件あります。").arg(s.dropped);
  return text;
}

// The thread starts in the body, when every member is ready and the path is set; from then on the
// state it shares is touched under mutex_.
RecordWriter::RecordWriter(Options options) : options_(std::move(options)) {
  status_.path = options_.path;
  thread_ = std::thread([this] { run(); });
}

// Waits without a limit until run() has written what it can. stop_ is set under the mutex so that
// it cannot slip in between the thread's check and its sleep.
RecordWriter::~RecordWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Called from the window's thread, and holds the lock only to queue the row. When the queue is
// full the new row is the one refused, and those already waiting keep their order.
void RecordWriter::push(RecordJob job) {
  {
    std::lock_guard lock(mutex_);
    // After these two problems run() does not open the file again, so a row taken now would wait
    // for nothing.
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

// Stops waiting early when a problem stands and the thread is not busy: with a full disk and 3
// rows waiting it gives false at once. True means that nothing waits any longer; rows that were
// dropped have left the queue too.
bool RecordWriter::flush(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // Until the file is first opened (or found wanting) the writer counts as
  // busy even before its thread has begun, so that a reader waiting here
  // never reads a file still being made.
  const auto idle = [this] {
    return !busy_ && (status_.opened || status_.problem != FileProblem::none);
  };
  idle_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                 [&] { return (queue_.empty() && idle()) || (status_.problem != FileProblem::none && !busy_); });
  return queue_.empty() && idle();
}

RecordStatus RecordWriter::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// Cuts short the pause between tries. The flag stays set if the thread is busy just then, so its
// next wait ends at once.
void RecordWriter::retry_now() {
  {
    std::lock_guard lock(mutex_);
    retry_ = true;
  }
  wake_.notify_one();
}

// True says that run() has ended its work on the file, not that every row is written: a failing
// file is finished with rows still waiting. After a timeout the request stands and is carried out
// later.
bool RecordWriter::finish(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // A count, not a flag, shows that a finish came after this call and not before it.
  const long long before = finished_;
  finish_ = true;
  wake_.notify_one();
  return idle_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return finished_ != before; });
}

// Entered and left with the lock held, but the file is worked on without it, so push() need not
// wait for the disk. busy_ tells flush() that work is going on meanwhile.
bool RecordWriter::open_file(RecordFile& file, std::unique_lock<std::mutex>& lock) {
  busy_ = true;
  lock.unlock();
  const FileOutcome opened = file.open();
  lock.lock();
  busy_ = false;
  status_.problem = opened.problem;
  status_.detail = opened.detail;
  status_.moved_to = file.moved_to();
  status_.notes = file.notes();
  // Once true it stays true, even when a later opening fails.
  status_.opened = status_.opened || opened.problem == FileProblem::none;
  if (opened.problem == FileProblem::none && queue_.empty()) {
    lock.unlock();
    file.fold_journal(false, true);
    lock.lock();
  }
  // For a problem that passing() does not count as one that passes, the waiting rows are given up
  // and counted as dropped.
  if (!passing(opened.problem) && opened.problem != FileProblem::none) {
    status_.dropped += queue_.size();
    queue_.clear();
    status_.waiting = 0;
  }
  return opened.at_once;
}

// Writes a copy of the first row and takes the row off the queue only once it is written, so a
// failure loses nothing. push() adds only at the back and only this thread removes, so the front
// is still the same row after the lock is taken again.
RecordWriter::Wrote RecordWriter::write_front(RecordFile& file, std::unique_lock<std::mutex>& lock) {
  RecordJob job = queue_.front();
  busy_ = true;
  lock.unlock();
  const FileOutcome wrote = file.write(job);
  lock.lock();
  // The row just handled is still in the queue, so a size of 1 means that no other waits.
  const bool quiet = queue_.size() <= 1;
  lock.unlock();
  if (wrote.problem == FileProblem::none) file.fold_journal(std::holds_alternative<EndRow>(job), quiet);
  lock.lock();
  busy_ = false;
  status_.moved_to = file.moved_to();
  status_.notes = file.notes();
  if (wrote.problem == FileProblem::none) {
    queue_.pop_front();
    front_tries_ = 0;
    ++status_.written;
    status_.waiting = queue_.size();
    status_.problem = FileProblem::none;
    status_.detail.clear();
    if (queue_.empty()) idle_.notify_all();
    return Wrote::written;
  }
  ++status_.failed_writes;
  // When the file can be opened anew at once, no problem is shown, as the next turn of run() deals
  // with it.
  if (!wrote.at_once) {
    status_.problem = wrote.problem;
    status_.detail = wrote.detail;
  }
  // The connection is closed now; the file is opened and checked again
  // before the row is tried once more. A row that such a file still
  // refuses, for a reason of its own, would hold up every row behind
  // it: after a few tries it is given up and counted.
  if (wrote.problem == FileProblem::failed && !wrote.at_once && ++front_tries_ >= tries_a_row) {
    // Only FileProblem::failed uses up tries: the condition stops before the count for a full disk
    // or a locked file, and such a row goes on waiting.
    queue_.pop_front();
    ++status_.dropped;
    status_.waiting = queue_.size();
    front_tries_ = 0;
  }
  return wrote.at_once ? Wrote::taken_away : Wrote::failed;
}

// The thread's loop: open the file if need be, write the first row, see to a finish or a stop,
// then sleep. RecordFile lives here because a Qt database connection may be used only on the
// thread that made it.
void RecordWriter::run() {
  RecordFile file(options_.path, connection_name());
  std::unique_lock lock(mutex_);
  bool last_try = false;  // at the stop, a failing file is opened once more
  int at_once_run = 0;
  for (;;) {
    const bool for_good = status_.problem == FileProblem::newer || status_.problem == FileProblem::no_driver ||
                          status_.problem == FileProblem::corrupt;
    bool at_once = false;
    // A finish with nothing waiting does not open a file merely to end it.
    if (!file.is_open() && !for_good && !(finish_ && queue_.empty())) at_once = open_file(file, lock);
    if (file.is_open() && !queue_.empty()) {
      const Wrote wrote = write_front(file, lock);
      if (wrote == Wrote::written) continue;
      at_once = wrote == Wrote::taken_away;
    }
    // Taken away: a new file at once, but not over and over.
    if (at_once && !stop_ && ++at_once_run <= 3) continue;
    // Three such turns go straight round again; the fourth comes here, so that a finish asked for
    // meanwhile is seen to.
    at_once_run = 0;
    const bool failing = status_.problem != FileProblem::none;
    // A failing file does not hold up finish(); what waits stays in the queue.
    if (finish_ && (queue_.empty() || failing)) {
      busy_ = true;
      lock.unlock();
      file.finish();
      lock.lock();
      busy_ = false;
      finish_ = false;
      ++finished_;
    }
    idle_.notify_all();
    if (stop_) {
      // With a full disk at the stop, the first pass sets last_try and opens the file again. If
      // that works, the rows are written one after another; at the next failure the loop ends and
      // the rest is lost.
      if (queue_.empty() || !failing || last_try || for_good) break;
      // One more try on a file opened afresh before what waits is lost.
      last_try = true;
      file.close();
      continue;
    }
    if (failing) {
      // A new row is no reason to wake here, so answers given while the disk is full do not each
      // set off another try.
      wake_.wait_for(lock, std::chrono::milliseconds(options_.retry_ms), [this] { return stop_ || retry_ || finish_; });
      retry_ = false;
    } else {
      // The condition is checked under the lock before sleeping, so a row pushed during the last
      // write is not missed.
      wake_.wait(lock, [this] { return stop_ || !queue_.empty() || retry_ || finish_; });
      retry_ = false;
    }
  }
  lock.unlock();
  file.finish();
}

}  // namespace bunsu
