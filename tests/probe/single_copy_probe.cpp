// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the program's single-copy lock the way the program does and says
// whether it got it ("got"), found it held ("busy") or could not make it
// ("none"); with "hold" it keeps the lock until it is killed.
#include <QCoreApplication>
#include <cstdio>
#include <thread>

#include "app/single_copy.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  bunsu::SingleCopy lock;
  const bunsu::LockResult result = lock.acquire();
  const bool got = result == bunsu::LockResult::acquired;
  std::printf("%s\n", got ? "got" : result == bunsu::LockResult::held_elsewhere ? "busy" : "none");
  std::fflush(stdout);
  if (got && argc > 1 && std::string(argv[1]) == "hold") {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
  }
  return got ? 0 : 1;
}
