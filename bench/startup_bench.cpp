// The start-up benchmark: runs the program and a bare Qt Widgets window built
// beside it, in turns, several times each, and prints one table of medians:
// exec to the menu's first paint, menu -> drill window painted, drill ->
// score window, idle CPU while a problem waits, and peak memory.
// Usage: startup_bench PROGRAM BARE [RUNS]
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

Run run_once(const std::string& program) {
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
  char* argv[] = {path.data(), nullptr};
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
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.marks.size() == 4;
  run.exec_to_menu_ms = (run.marks["menu_painted"] - static_cast<double>(started) / 1e9) * 1000.0;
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
  std::vector<double> exec, drill, score, idle, peak;
  void add(const Run& r) {
    exec.push_back(r.exec_to_menu_ms);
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
  Column program, bare;
  for (int i = 0; i < runs; ++i) {
    // In turns, so a slow moment of the machine falls on both.
    for (auto [path, column] : {std::pair{argv[2], &bare}, std::pair{argv[1], &program}}) {
      const Run r = run_once(path);
      if (!r.ok) {
        std::fprintf(stderr, "run %d of %s failed (%zu marks)\n", i + 1, path, r.marks.size());
        return 1;
      }
      column->add(r);
    }
  }
  const double exec_p = median(program.exec), exec_b = median(bare.exec);
  const double peak_p = median(program.peak), peak_b = median(bare.peak);
  std::printf("medians of %d runs each\n\n", runs);
  std::printf("| %-36s | %10s | %10s | %14s |\n", "", "program", "bare Qt", "program / bare");
  std::printf("|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(12, '-').c_str(),
              std::string(12, '-').c_str(), std::string(16, '-').c_str());
  auto row = [](const char* what, double p, double b, const char* unit) {
    std::printf("| %-36s | %6.1f %-3s | %6.1f %-3s | %14.2f |\n", what, p, unit, b, unit, b > 0 ? p / b : 0.0);
  };
  row("exec to first paint of the menu", exec_p, exec_b, "ms");
  row("menu -> drill window painted", median(program.drill), median(bare.drill), "ms");
  row("drill -> score window painted", median(program.score), median(bare.score), "ms");
  std::printf("| %-36s | %8.2f %% | %8.2f %% | %14s |\n", "idle CPU while a problem waits", median(program.idle),
              median(bare.idle), "");
  row("peak memory (max RSS)", peak_p, peak_b, "MiB");
  std::printf("\nstart-up %.2fx the bare window (goal 1.2x); memory %+.1f MiB over it (goal 12 MB)\n",
              exec_b > 0 ? exec_p / exec_b : 0.0, peak_p - peak_b);
  return 0;
}
