#include "app/single_copy.h"

#include <QDir>
#include <QStandardPaths>

namespace bunsu {

QString default_lock_path() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + QStringLiteral("/bunsu-drill.lock");
}

SingleCopy::SingleCopy(const QString& path) : lock_(path) {
  // Never treat a live holder's lock as stale by its age; a dead holder's lock
  // is recognised by its process id.
  lock_.setStaleLockTime(0);
}

bool SingleCopy::acquire() {
  if (lock_.tryLock(0)) return true;
  if (lock_.error() == QLockFile::LockFailedError) {
    // The holder may have died without a trace Qt can see at once (a reused
    // pid, for one); removeStaleLockFile only removes a lock whose holder is gone.
    if (lock_.removeStaleLockFile()) return lock_.tryLock(0);
  }
  return false;
}

}  // namespace bunsu
