// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark: runs the program, the content floor (the menu's
// text in its faces, painted by a bare program) and a bare Qt Widgets window,
// in turns, several times each, and prints one table of medians: exec to the
// menu's first paint and the CPU spent by then, menu -> drill window painted,
// drill -> score window, idle CPU while a problem waits, the memory at the
// menu complete and the peak. BENCH_MENU_ONLY=1 measures the start-up alone.
// Usage: startup_bench PROGRAM BARE [RUNS [EARLIER_PROGRAM]]
// (BARE --content is the floor; an earlier build gets a column of its own)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "marks.h"

extern char** environ;

namespace {

struct Run {
  std::map<std::string, double> marks;
  double exec_to_menu_ms = 0;
  double exec_to_complete_ms = 0;
  double exec_to_done_ms = 0;
  double exec_to_begun_ms = 0;
  double peak_mib = 0;
  bool ok = false;
};

// A fresh runtime folder (the program's single-copy lock lives there) and an
// empty data home (no teacher's files) for each run. The runtime folder is
// in memory, as a desktop session's is (/run/user/UID): on a disk, the lock
// file's flush to it would be counted as start-up.
std::vector<std::string> environment(const std::string& runtime, const std::string& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  return env;
}

Run run_once(const std::string& program, const char* option) {
  Run run;
  char scratch[] = "/tmp/startup_bench_XXXXXX";
  if (!mkdtemp(scratch)) return run;
  char in_memory[] = "/dev/shm/startup_bench_XXXXXX";
  const bool has_memory = access("/dev/shm", W_OK) == 0 && mkdtemp(in_memory);
  const std::string runtime = has_memory ? std::string(in_memory) : std::string(scratch) + "/runtime";
  if (!has_memory) mkdir(runtime.c_str(), 0700);
  std::vector<std::string> env_strings = environment(runtime, scratch);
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
  // The CPU and memory marks are newer than some earlier builds a run is
  // compared with.
  bool all_marks = true;
  for (const char* name : {"menu_painted", "menu_complete", "drill_ms", "score_ms", "idle_cpu_percent"}) {
    if (bunsu::bench::menu_only() && name != std::string("menu_painted") && name != std::string("menu_complete"))
      continue;
    all_marks = all_marks && run.marks.count(name) == 1;
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && all_marks;
  run.exec_to_menu_ms = (run.marks["menu_painted"] - static_cast<double>(started) / 1e9) * 1000.0;
  run.exec_to_complete_ms = (run.marks["menu_complete"] - static_cast<double>(started) / 1e9) * 1000.0;
  run.exec_to_begun_ms = run.marks.count("menu_begun")
                             ? (run.marks["menu_begun"] - static_cast<double>(started) / 1e9) * 1000.0
                             : std::nan("");
  run.exec_to_done_ms = run.marks.count("menu_done")
                            ? (run.marks["menu_done"] - static_cast<double>(started) / 1e9) * 1000.0
                            : std::nan("");
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::string cleanup = std::string("rm -rf '") + scratch + "'" + (has_memory ? std::string(" '") + in_memory + "'" : "");
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", scratch);
  return run;
}

bool has_nan(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); });
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  if (has_nan(v)) return std::nan("");
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The spread of the rounds: the quartiles, by the nearest rank.
std::pair<double, double> quartiles(std::vector<double> v) {
  if (v.empty() || has_nan(v)) return {std::nan(""), std::nan("")};
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) { return v[static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)))]; };
  return {at(0.25), at(0.75)};
}

double mark_or_nan(const Run& r, const char* name) {
  const auto found = r.marks.find(name);
  return found == r.marks.end() ? std::nan("") : found->second;
}

struct Column {
  std::vector<double> begun, exec, complete, done, cpu, drill, score, idle, menu_rss, settled_rss, peak;
  void add(const Run& r) {
    begun.push_back(r.exec_to_begun_ms);
    exec.push_back(r.exec_to_menu_ms);
    cpu.push_back(mark_or_nan(r, "menu_cpu") * 1000.0);
    complete.push_back(r.exec_to_complete_ms);
    done.push_back(r.exec_to_done_ms);
    drill.push_back(mark_or_nan(r, "drill_ms"));
    score.push_back(mark_or_nan(r, "score_ms"));
    idle.push_back(mark_or_nan(r, "idle_cpu_percent"));
    menu_rss.push_back(mark_or_nan(r, "menu_rss"));
    settled_rss.push_back(mark_or_nan(r, "settled_rss"));
    peak.push_back(r.peak_mib);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench PROGRAM BARE [RUNS [EARLIER_PROGRAM]]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  // An earlier build of the program, run in the same turns, shows what a
  // change bought without the machine's mood between two runs.
  const char* earlier_path = argc > 4 && *argv[4] ? argv[4] : nullptr;
  Column program, earlier, floor, bare;
  struct Subject {
    const char* path;
    const char* option;
    Column* column;
  };
  std::vector<Subject> subjects = {{argv[2], nullptr, &bare}, {argv[2], "--content", &floor}, {argv[1], nullptr, &program}};
  if (earlier_path) subjects.push_back({earlier_path, nullptr, &earlier});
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
  const double rss_p = median(program.menu_rss), rss_f = median(floor.menu_rss), rss_b = median(bare.menu_rss);
  std::printf("medians of %d interleaved rounds, the quartiles in brackets%s\n\n", runs,
              bunsu::bench::menu_only() ? " (start-up only)" : "");
  const std::string dashes = std::string(12, '-');
  std::printf("| %-36s | %10s |", "", "program");
  if (earlier_path) std::printf(" %10s |", "earlier");
  std::printf(" %10s | %10s | %9s |", "content", "bare Qt", "/ content");
  if (earlier_path) std::printf(" %9s |", "earlier /");
  std::printf("\n|%s|%s|", std::string(38, '-').c_str(), dashes.c_str());
  if (earlier_path) std::printf("%s|", dashes.c_str());
  std::printf("%s|%s|%s|", dashes.c_str(), dashes.c_str(), std::string(11, '-').c_str());
  if (earlier_path) std::printf("%s|", std::string(11, '-').c_str());
  std::printf("\n");
  auto row = [&](const char* what, const std::vector<double> Column::*values, const char* unit, bool percent) {
    const double p = median(program.*values), e = median(earlier.*values), f = median(floor.*values),
                 b = median(bare.*values);
    const char* form = percent ? " %8.2f %s |" : " %6.1f %-3s |";
    if (has_nan(program.*values) && has_nan(floor.*values)) return;  // not measured this time
    std::printf("| %-36s |", what);
    std::printf(form, p, unit);
    if (earlier_path && std::isnan(e)) std::printf(" %10s |", "n/a");
    else if (earlier_path) std::printf(form, e, unit);
    std::printf(form, f, unit);
    std::printf(form, b, unit);
    if (percent) {
      std::printf(" %9s |", "");
      if (earlier_path) std::printf(" %9s |", "");
    } else {
      std::printf(" %9.2f |", f > 0 ? p / f : 0.0);
      if (earlier_path && std::isnan(e)) std::printf(" %9s |", "n/a");
      else if (earlier_path) std::printf(" %9.2f |", f > 0 ? e / f : 0.0);
    }
    std::printf("\n");
    if (percent) return;
    std::printf("| %-36s |", "");
    const auto spread = [&](const Column& c) {
      const auto [low, high] = quartiles(c.*values);
      if (std::isnan(low)) std::printf(" %10s |", "");
      else std::printf(" [%3.0f-%3.0f]  |", low, high);
    };
    spread(program);
    if (earlier_path) spread(earlier);
    spread(floor);
    spread(bare);
    std::printf(" %9s |", "");
    if (earlier_path) std::printf(" %9s |", "");
    std::printf("\n");
  };
  row("exec to the menu's first paint begun", &Column::begun, "ms", false);
  row("exec to first paint of the menu", &Column::exec, "ms", false);
  row("exec to the menu visually complete", &Column::complete, "ms", false);
  row("exec to the menu's last paint done", &Column::done, "ms", false);
  row("CPU by the menu's first paint", &Column::cpu, "ms", false);
  row("menu -> drill window painted", &Column::drill, "ms", false);
  row("drill -> score window painted", &Column::score, "ms", false);
  row("idle CPU while a problem waits", &Column::idle, "%", true);
  row("memory at the last paint done (RSS)", &Column::menu_rss, "MiB", false);
  row("memory 0.5 s after the first paint", &Column::settled_rss, "MiB", false);
  row("peak memory (max RSS)", &Column::peak, "MiB", false);
  const double done_p = median(program.done), done_f = median(floor.done);
  std::printf("\nstart-up %.2fx the content floor (goal 1.3x; to the last paint done %.2fx), %.2fx the bare window; "
              "memory at the last paint done %+.1f MiB over the content floor (goal 10 MB), %+.1f MiB over the bare window\n",
              exec_f > 0 ? exec_p / exec_f : 0.0, done_f > 0 ? done_p / done_f : 0.0, exec_b > 0 ? exec_p / exec_b : 0.0,
              rss_p - rss_f, rss_p - rss_b);
  if (earlier_path)
    std::printf("the earlier build: start-up %.2fx the content floor, memory %+.1f MiB over it\n",
                exec_f > 0 ? median(earlier.complete) / exec_f : 0.0, median(earlier.menu_rss) - rss_f);
  return 0;
}
