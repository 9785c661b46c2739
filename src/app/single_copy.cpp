// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_copy.h"

#include <QStandardPaths>

namespace bunsu {

QString default_lock_path() {
  // Qt falls back to a private folder of its own when XDG_RUNTIME_DIR is
  // unusable. A folder shared by every user would let another user's copy
  // pass for this user's, so there is no further fallback.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) return {};
  return dir + QStringLiteral("/bunsu-drill.lock");
}

SingleCopy::SingleCopy(const QString& path) : path_(path) {
  if (path_.isEmpty()) return;
  lock_ = std::make_unique<QLockFile>(path_);
  // Never treat a live holder's lock as stale by its age; a dead holder's lock
  // is recognised by its process id.
  lock_->setStaleLockTime(0);
}

LockResult SingleCopy::acquire() {
  if (!lock_) {
    why_ = QStringLiteral("ランタイムフォルダがありません");
    return LockResult::unavailable;
  }
  if (lock_->tryLock(0)) return LockResult::acquired;
  if (lock_->error() == QLockFile::LockFailedError) {
    // Something is in the lock's place. A lock names its holder; a copy
    // starting this very moment may not have written its name yet, so the
    // name is looked for a little longer before the thing counts as no lock.
    qint64 pid = 0;
    QString host, app;
    for (int attempt = 0; attempt < 5 && !lock_->getLockInfo(&pid, &host, &app); ++attempt) {
      if (lock_->tryLock(20)) return LockResult::acquired;
    }
    if (lock_->getLockInfo(&pid, &host, &app)) {
      // The holder may have died without a trace Qt can see at once (a reused
      // pid, for one); removeStaleLockFile only removes a lock whose holder is gone.
      if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return LockResult::acquired;
      return LockResult::held_elsewhere;
    }
    why_ = QStringLiteral("そこにあるものは印のファイルではありません");
    return LockResult::unavailable;
  }
  why_ = lock_->error() == QLockFile::PermissionError ? QStringLiteral("ファイルを作る権限がありません")
                                                       : QStringLiteral("ファイルを作れません");
  return LockResult::unavailable;
}

void SingleCopy::release() {
  if (lock_) lock_->unlock();
}

}  // namespace bunsu
