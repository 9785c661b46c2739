// SPDX-License-Identifier: GPL-3.0-or-later
// A drill's listener at full speed, to be killed: tells the record one drill
// after another through the real store and its writer thread, and prints
// "judged N T" once the answer numbered N has been handed over (N is written
// into its whole-part slot; T is the steady clock in milliseconds). Never
// ends by itself.
//   record_kill_probe RECORD_PATH FIRST_NUMBER
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bank/problem_line.h"
#include "record/record_store.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  bunsu::RecordStore store(bunsu::RecordWriter::Options{QString::fromLocal8Bit(argv[1])});
  long n = std::atol(argv[2]);
  const std::string line = "00 04 01 00 07 03 00 28 19 00 00";
  for (;;) {
    store.drill_started(3);
    for (int pos = 1; pos <= 10; ++pos) {
      store.problem_shown(pos, false);
      bunsu::JudgedAnswer a;
      a.syurui = 3;
      a.position = pos;
      a.line = line;
      a.problem = bunsu::decode_problem(line, 3);
      a.written = {std::to_string(n), "28", "19"};
      a.verdict = bunsu::Verdict::wrong;
      store.answer_judged(a);
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::printf("judged %ld %lld\n", n++,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
      std::fflush(stdout);
      // Far quicker than a child, who has a one-second pause after each.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    store.drill_ended(bunsu::DrillEnd::finished, 0);
  }
}
