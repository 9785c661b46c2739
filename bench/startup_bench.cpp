// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark: runs the program, the content floor (the menu's
// text in its faces, painted by a bare program) and a bare Qt Widgets window,
// in turns, several times each, and prints one table of medians: exec to the
// menu's first paint, menu -> drill window painted, drill -> score window,
// idle CPU while a problem waits, and peak memory.
// Usage: startup_bench PROGRAM BARE [RUNS]   (BARE --content is the floor)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "marks.h"

extern char** environ;

namespace {

struct Run {
  std::map<std::string, double> marks;
  double exec_to_menu_ms = 0;
  double exec_to_complete_ms = 0;
  double peak_mib = 0;
  bool ok = false;
};

// A fresh runtime folder (the program's single-copy lock lives there) and an
// empty data home (no teacher's files) for each run.
std::vector<std::string> environment(const std::string& scratch) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("XDG_RUNTIME_DIR=" + scratch);
  env.push_back("XDG_DATA_HOME=" + scratch + "/data");
  return env;
}

Run run_once(const std::string& program, const char* option) {
  Run run;
  char scratch[] = "/tmp/startup_bench_XXXXXX";
  if (!mkdtemp(scratch)) return run;
  std::vector<std::string> env_strings = environment(scratch);
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string path = program;
  std::string argument = option ? option : "";
  char* argv[] = {path.data(), option ? argument.data() : nullptr, nullptr};
  pid_t pid = 0;
  const long long started = bunsu::bench::monotonic_ns();
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::istringstream lines(text);
  for (std::string word, name; lines >> word;) {
    if (word != "mark") continue;
    double value = 0;
    lines >> name >> value;
    run.marks[name] = value;
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.marks.size() == 5;
  run.exec_to_menu_ms = (run.marks["menu_painted"] - static_cast<double>(started) / 1e9) * 1000.0;
  run.exec_to_complete_ms = (run.marks["menu_complete"] - static_cast<double>(started) / 1e9) * 1000.0;
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::string cleanup = std::string("rm -rf '") + scratch + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", scratch);
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Column {
  std::vector<double> exec, complete, drill, score, idle, peak;
  void add(const Run& r) {
    exec.push_back(r.exec_to_menu_ms);
    complete.push_back(r.exec_to_complete_ms);
    drill.push_back(r.marks.at("drill_ms"));
    score.push_back(r.marks.at("score_ms"));
    idle.push_back(r.marks.at("idle_cpu_percent"));
    peak.push_back(r.peak_mib);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench PROGRAM BARE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  Column program, floor, bare;
  struct Subject {
    const char* path;
    const char* option;
    Column* column;
  };
  const Subject subjects[] = {{argv[2], nullptr, &bare}, {argv[2], "--content", &floor}, {argv[1], nullptr, &program}};
  for (int i = 0; i < runs; ++i) {
    // In turns, so a slow moment of the machine falls on all of them.
    for (const Subject& s : subjects) {
      const Run r = run_once(s.path, s.option);
      if (!r.ok) {
        std::fprintf(stderr, "run %d of %s %s failed (%zu marks)\n", i + 1, s.path, s.option ? s.option : "",
                     r.marks.size());
        return 1;
      }
      s.column->add(r);
    }
  }
  // Visually complete: the menu's last drawing before the benchmark's quiet.
  const double exec_p = median(program.complete), exec_f = median(floor.complete), exec_b = median(bare.complete);
  const double peak_p = median(program.peak), peak_f = median(floor.peak), peak_b = median(bare.peak);
  std::printf("medians of %d runs each\n\n", runs);
  std::printf("| %-36s | %10s | %10s | %10s | %9s |\n", "", "program", "content", "bare Qt", "/ content");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(12, '-').c_str(),
              std::string(12, '-').c_str(), std::string(12, '-').c_str(), std::string(11, '-').c_str());
  auto row = [](const char* what, double p, double f, double b, const char* unit) {
    std::printf("| %-36s | %6.1f %-3s | %6.1f %-3s | %6.1f %-3s | %9.2f |\n", what, p, unit, f, unit, b, unit,
                f > 0 ? p / f : 0.0);
  };
  row("exec to first paint of the menu", median(program.exec), median(floor.exec), median(bare.exec), "ms");
  row("exec to the menu visually complete", exec_p, exec_f, exec_b, "ms");
  row("menu -> drill window painted", median(program.drill), median(floor.drill), median(bare.drill), "ms");
  row("drill -> score window painted", median(program.score), median(floor.score), median(bare.score), "ms");
  std::printf("| %-36s | %8.2f %% | %8.2f %% | %8.2f %% | %9s |\n", "idle CPU while a problem waits",
              median(program.idle), median(floor.idle), median(bare.idle), "");
  row("peak memory (max RSS)", peak_p, peak_f, peak_b, "MiB");
  std::printf("\nstart-up %.2fx the content floor (goal 1.3x), %.2fx the bare window; "
              "memory %+.1f MiB over the content floor (goal 10 MB), %+.1f MiB over the bare window\n",
              exec_f > 0 ? exec_p / exec_f : 0.0, exec_b > 0 ? exec_p / exec_b : 0.0, peak_p - peak_f, peak_p - peak_b);
  return 0;
}
