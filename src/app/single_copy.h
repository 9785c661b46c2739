// Keeps a second copy of the program from running. The lock names the process
// that holds it, so a lock left by a copy that crashed or was killed is taken
// over at the next start.
#pragma once

#include <QLockFile>
#include <QString>

namespace bunsu {

QString default_lock_path();

class SingleCopy {
 public:
  explicit SingleCopy(const QString& path = default_lock_path());
  // True when this process now holds the lock.
  bool acquire();
 private:
  QLockFile lock_;
};

}  // namespace bunsu
