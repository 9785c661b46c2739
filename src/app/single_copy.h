// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a second copy of the program from running. The lock names the process
// that holds it, so a lock left by a copy that crashed or was killed is taken
// over at the next start. A lock that cannot be made at all (no runtime
// folder, a folder in the lock's place) keeps nobody out: the program then
// runs without one rather than claim that another copy is running.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace bunsu {

// The lock in the user's runtime folder; empty when there is no such folder.
QString default_lock_path();

enum class LockResult { acquired, held_elsewhere, unavailable };

class SingleCopy {
 public:
  explicit SingleCopy(const QString& path = default_lock_path());
  LockResult acquire();
  // Why the lock could not be made, after acquire() said unavailable.
  QString why() const { return why_; }
  // Gives the lock up, removing its file; nothing when this copy holds none.
  void release();

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  QString why_;
};

}  // namespace bunsu
