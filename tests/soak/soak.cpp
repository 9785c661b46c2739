// SPDX-License-Identifier: GPL-3.0-or-later
// The random-event soak: the real program (menu, both drill windows, hints,
// number tools, multiples window, score window, real message boxes and real
// sounds) driven by seeded random sequences of keys, clicks, window
// switches and time passing (the waits last as many events as the sequence
// says, on the soak's own clock), and every rule of soak_checks.h checked
// after every event. The end commands are replaced by a check that
// they would end the program (they come from the window on screen), and the
// sequence goes on; every few sequences a copy of the program of its own
// ends for real in the middle of a sound.
//
//   soak [--first N] [--count N] [--events N] [--ending-every K] [--no-audio] [--log]
//   soak --seed N [--log]             replays one sequence, printing its events
//
// A sequence that breaks a rule or hangs prints its seed and ends the soak
// with status 1.
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/desktop_services.h"
#include "app/ending.h"
#include "app/single_copy.h"
#include "audio_server.h"
#include "base/qt_look.h"
#include "record/record_store.h"
#include "drill/drill_window.h"
#include "menu/frmhyosi.h"
#include "score/frmtokuten.h"
#include "soak/soak_checks.h"
#include "soak/soak_events.h"
#include "soak/ticker.h"

// Outside any namespace, as the resource system wants it.
static void init_art() { Q_INIT_RESOURCE(art); }

namespace bunsu::soak {

using testing::AudioServer;

namespace {

struct Options {
  std::uint64_t first = 1;
  int count = 20;
  int events = 400;
  int ending_every = 0;  // 0: no real endings
  bool audio = true;
  bool log = false;
  std::optional<std::uint64_t> end_for_real;  // the copy that ends for real
};

std::optional<Options> read_options(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const auto number = [&]() -> std::optional<qulonglong> {
      bool ok = false;
      const qulonglong v = i + 1 < args.size() ? args[++i].toULongLong(&ok) : 0;
      return ok ? std::optional<qulonglong>(v) : std::nullopt;
    };
    std::optional<qulonglong> v;
    if (a == QLatin1String("--first") && (v = number())) o.first = *v;
    else if (a == QLatin1String("--count") && (v = number())) o.count = static_cast<int>(*v);
    else if (a == QLatin1String("--events") && (v = number())) o.events = static_cast<int>(*v);
    else if (a == QLatin1String("--ending-every") && (v = number())) o.ending_every = static_cast<int>(*v);
    else if (a == QLatin1String("--seed") && (v = number())) o.first = *v, o.count = 1, o.log = true;
    else if (a == QLatin1String("--end-for-real") && (v = number())) o.end_for_real = *v;
    else if (a == QLatin1String("--no-audio")) o.audio = false;
    else if (a == QLatin1String("--log")) o.log = true;
    else return std::nullopt;
  }
  return o;
}

// Short waits, for the copy that runs on real time.
Timings shortened(std::mt19937_64& random) {
  std::uniform_int_distribution<int> ms(2, 40);
  return {ms(random), ms(random), 10 + ms(random)};
}

// Waits that never run out by themselves: the soak's "time passes" events
// end them, as many events after their start as the sequence says.
constexpr Timings on_the_soaks_clock{3'600'000, 3'600'000, 3'600'000};

QSize screen_of(std::mt19937_64& random) {
  static constexpr std::array<QSize, 4> sizes{{{800, 600}, {640, 480}, {1024, 768}, {1920, 1080}}};
  return sizes[std::uniform_int_distribution<std::size_t>(0, sizes.size() - 1)(random)];
}

// Problem orders drawn from the sequence's seed, so that a replay draws the same.
std::function<UnitRandom()> orders_of(std::uint64_t seed) {
  auto draws = std::make_shared<std::uint64_t>(seed);
  return [draws] {
    auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>((*draws)++ * 2654435761u));
    return UnitRandom([engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine) * 0.9999999f; });
  };
}

// The hand-over of the program with the end replaced by a check.
class SoakApp : public App {
 public:
  SoakApp(AppContext& context, Invariants& checks) : App(context), checks_(checks) {}

  int ends = 0;

  bool show(Screen next, QWidget* from, DrillResult result = {}) override {
    if (from && from != current()) checks_.led_on_from_gone(from);
    return App::show(next, from, result);
  }
  // An end command: the program would end here, from the window on screen.
  // It does not, so that the sequence goes on through more windows.
  void end_program() override {
    if (!current() || !current()->isVisible()) checks_.broke(QStringLiteral("an end command from no window on screen"));
    ++ends;
  }

 private:
  Invariants& checks_;
};

// What the watchdog prints when the program stops answering.
struct Progress {
  std::mutex mutex;
  std::uint64_t seed = 0;
  QString last_event;
  std::atomic<std::int64_t> ticks{0};
};

struct Sequence {
  explicit Sequence(std::uint64_t s, const QString& data_dir, Services& services)
      : seed(s), random(s),
        record(RecordWriter::Options{record_dir.filePath(QStringLiteral("record.sqlite"))}),
        events(random, [this] { return app ? app->current() : nullptr; }) {
    ctx.timings = on_the_soaks_clock;
    ctx.screen = screen_of(random);
    ctx.program_dir = data_dir;
    ctx.make_random = orders_of(seed);
    ctx.services = &services;
    ctx.observer = &record;
    checks = std::make_unique<Invariants>(ctx);
    ctx.observer = checks.get();
    app = std::make_unique<SoakApp>(ctx, *checks);
    app->set_record(&record);
    // The CSV goes beside the record, with no file dialog to answer.
    app->set_csv_chooser([this](QWidget*, const QString&) { return record_dir.filePath(QStringLiteral("kiroku.csv")); });
  }
  std::uint64_t seed;
  std::mt19937_64 random;
  QTemporaryDir record_dir;
  RecordStore record;
  AppContext ctx;
  std::unique_ptr<Invariants> checks;
  std::unique_ptr<SoakApp> app;
  EventSource events;
  int delivered = 0;
  std::deque<QString> recent;  // the last events, for a failure's report
};

void print(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class Runner : public QObject {
 public:
  Runner(const Options& options, Services& services, QString data_dir, AudioServer* audio)
      : options_(options), services_(services), data_dir_(std::move(data_dir)), audio_(audio), ticker_([this] { tick(); }) {}

  void start() {
    clock_.start();
    watchdog_ = std::thread([this] { watch(); });
    ticker_.start();
  }
  ~Runner() override {
    stop_watch_ = true;
    if (watchdog_.joinable()) watchdog_.join();
  }

 private:
  void tick() {
    ++progress_.ticks;
    if (!sequence_) {
      if (next_ < options_.count) {
        begin(options_.first + static_cast<std::uint64_t>(next_++));
      } else {
        report();
        leave(0);
      }
      return;
    }
    Sequence& s = *sequence_;
    // A message box runs a loop of its own, inside the event that opened it.
    const bool in_a_box = QThread::currentThread()->loopLevel() > 1;
    const bool over = s.delivered >= options_.events;
    if (over && !in_a_box) {
      finish();
      return;
    }
    if (over) {
      // Done, but a box still waits for its answer.
      if (++answering_ > 100) fail(s, QStringLiteral("a message box does not go when answered"));
      s.events.answer_box();
      return;
    }
    const QString what = s.events.deliver();
    record(s, what);
    if (const auto broken = s.checks->check()) fail(s, *broken);
  }

  void begin(std::uint64_t seed) {
    sequence_ = std::make_unique<Sequence>(seed, data_dir_, services_);
    {
      const std::lock_guard lock(progress_.mutex);
      progress_.seed = seed;
    }
    sequence_->app->show(Screen::menu, nullptr);
    if (options_.log)
      print(QStringLiteral("seed %1: screen %2x%3")
                .arg(seed)
                .arg(sequence_->ctx.screen.width())
                .arg(sequence_->ctx.screen.height()));
    if (const auto broken = sequence_->checks->check()) fail(*sequence_, *broken);
  }

  void record(Sequence& s, const QString& what) {
    ++s.delivered;
    ++events_;
    s.recent.push_back(what);
    if (s.recent.size() > 30) s.recent.pop_front();
    if (options_.log) print(QStringLiteral("  %1 %2").arg(s.delivered).arg(what));
    const std::lock_guard lock(progress_.mutex);
    progress_.last_event = what;
  }

  void finish() {
    Sequence& s = *sequence_;
    const auto& reached = s.checks->reached();
    for (std::size_t i = 0; i < reached_count; ++i) reached_[i] += reached[i];
    ++furthest_[static_cast<std::size_t>(s.checks->furthest())];
    ends_ += s.app->ends;
    if (s.app->ends > 0) reached_[static_cast<std::size_t>(Reached::end)] += 1;
    // The program ends here: its windows go as a process's would, and none
    // may be left behind.
    std::vector<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets()) left.emplace_back(w);
    for (const QPointer<QWidget>& w : left) delete w.data();
    const std::uint64_t seed = s.seed;
    sequence_.reset();
    answering_ = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ++sequences_;
    if (options_.ending_every > 0 && seed % static_cast<std::uint64_t>(options_.ending_every) == 0)
      end_for_real(seed);
  }

  // A copy of the program of its own, with the real end, ends in the middle
  // of a sound: it must leave at once, cleanly, and leave no lock behind.
  void end_for_real(std::uint64_t seed) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = audio_ ? audio_->environment() : QProcessEnvironment::systemEnvironment();
    if (audio_) env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + audio_->runtime_dir() + "/pulse/native");
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-for-real"), QString::number(seed)});
    // Waited for a second at a time, so that the watchdog sees the soak alive.
    QElapsedTimer waited;
    waited.start();
    bool done = false;
    while (!done && waited.elapsed() < 60000) {
      done = copy.waitForFinished(1000);
      ++progress_.ticks;
    }
    const QString out = QString::fromUtf8(copy.readAllStandardOutput());
    const QString err = QString::fromUtf8(copy.readAllStandardError());
    QString broken;
    if (!done) broken = QStringLiteral("did not end within 60 s");
    else if (copy.exitStatus() != QProcess::NormalExit) broken = QStringLiteral("crashed");
    else if (copy.exitCode() != 0) broken = QStringLiteral("ended with status %1").arg(copy.exitCode());
    else if (QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("bunsu-drill.lock"))))
      broken = QStringLiteral("left its lock behind");
    else if (!out.contains(QLatin1String("ending")))
      broken = QStringLiteral("ended without an end command");
    if (!done) copy.kill();
    if (!broken.isEmpty()) {
      print(QStringLiteral("soak: the real ending of seed %1 %2\n%3%4\nreplay: %5 --end-for-real %1")
                .arg(seed)
                .arg(broken, out, err, QCoreApplication::applicationFilePath()));
      leave(1);
    }
    ++real_ends_;
    real_ends_in_sound_ += out.contains(QLatin1String("during a sound"));
  }

  [[noreturn]] void fail(const Sequence& s, const QString& broken) {
    print(QStringLiteral("soak: seed %1 broke a rule at event %2: %3").arg(s.seed).arg(s.delivered).arg(broken));
    print(QStringLiteral("last events:"));
    for (const QString& e : s.recent) print(QStringLiteral("  ") + e);
    print(QStringLiteral("replay: %1 --seed %2").arg(QCoreApplication::applicationFilePath()).arg(s.seed));
    leave(1);
  }

  // The soak leaves as the program does, without tearing the audio system
  // down, and takes its sound server with it.
  [[noreturn]] void leave(int code) {
    // What the audio system says of its server going is no news.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (audio_) audio_->stop();
    std::fflush(stdout);
    std::_Exit(code);
  }

  void watch() {
    std::int64_t seen = -1;
    int still = 0;
    while (!stop_watch_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const std::int64_t now = progress_.ticks.load();
      still = now == seen ? still + 1 : 0;
      seen = now;
      if (still >= 60) {  // 30 s without a turn of the event loop
        const std::lock_guard lock(progress_.mutex);
        std::fprintf(stderr, "soak: seed %llu hangs after \"%s\"\nreplay: --seed %llu\n",
                     static_cast<unsigned long long>(progress_.seed), qPrintable(progress_.last_event),
                     static_cast<unsigned long long>(progress_.seed));
        std::fflush(stderr);
        if (audio_) ::kill(static_cast<pid_t>(audio_->pid()), SIGKILL);
        std::_Exit(1);
      }
    }
  }

  void report() {
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    print(QStringLiteral("soak: seeds %1 to %2, at most %3 events each, %4")
              .arg(options_.first)
              .arg(options_.first + static_cast<std::uint64_t>(options_.count) - 1)
              .arg(options_.events)
              .arg(audio_ ? QStringLiteral("with an audio device (pulseaudio null sink)")
                          : QStringLiteral("without an audio device")));
    print(QStringLiteral("  %1 sequences, %2 events in %3 s (%4 events/s)")
              .arg(sequences_)
              .arg(events_)
              .arg(seconds, 0, 'f', 1)
              .arg(seconds > 0 ? static_cast<double>(events_) / seconds : 0.0, 0, 'f', 0));
    QString reached;
    for (std::size_t i = 0; i < reached_count; ++i)
      reached += QStringLiteral("%1%2 %3").arg(i ? QStringLiteral(", ") : QString(), QString::fromLatin1(reached_name(static_cast<Reached>(i)))).arg(reached_[i]);
    print(QStringLiteral("  sequences that reached: ") + reached);
    QString furthest;
    for (std::size_t i = 1; i < furthest_.size(); ++i)
      furthest += QStringLiteral(" %1: %2").arg(i).arg(furthest_[i]);
    print(QStringLiteral("  furthest problem of a drill, sequences:") + furthest);
    print(QStringLiteral("  end commands checked (the program would have ended): %1").arg(ends_));
    print(QStringLiteral("  real endings of a copy of their own: %1 (%2 right after a judgement, during its sound)")
              .arg(real_ends_)
              .arg(real_ends_in_sound_));
    print(QStringLiteral("  every rule held after every event"));
    // The same once more in one line, for tests/soak/run.sh to add up.
    QString counts;
    for (std::size_t i = 0; i < reached_count; ++i) counts += QStringLiteral(" %1").arg(reached_[i]);
    QString furthest_counts;
    for (std::size_t i = 1; i < furthest_.size(); ++i) furthest_counts += QStringLiteral(" %1").arg(furthest_[i]);
    print(QStringLiteral("figures: %1 %2 %3 %4 %5 %6 |%7 |%8")
              .arg(sequences_)
              .arg(events_)
              .arg(seconds, 0, 'f', 1)
              .arg(ends_)
              .arg(real_ends_)
              .arg(real_ends_in_sound_)
              .arg(counts, furthest_counts));
  }

  Options options_;
  Services& services_;
  QString data_dir_;
  AudioServer* audio_;
  Ticker ticker_;
  QElapsedTimer clock_;
  std::unique_ptr<Sequence> sequence_;
  int next_ = 0;
  int answering_ = 0;
  long long events_ = 0;
  int sequences_ = 0;
  int ends_ = 0;
  int real_ends_ = 0;
  int real_ends_in_sound_ = 0;
  std::array<int, reached_count> reached_{};
  std::array<int, 11> furthest_{};
  Progress progress_;
  std::atomic<bool> stop_watch_{false};
  std::thread watchdog_;
};

// The copy that ends for real: random events for a while, then a judgement
// and, while its sound plays, F5; the real end of the program follows.
int end_for_real(std::uint64_t seed, const QString& data_dir) {
  DesktopServices services(data_dir);
  SingleCopy lock;
  if (lock.acquire() != LockResult::acquired) return 4;
  std::mt19937_64 random(seed);
  AppContext ctx;
  ctx.timings = shortened(random);
  ctx.screen = screen_of(random);
  ctx.program_dir = data_dir;
  ctx.make_random = orders_of(seed);
  ctx.services = &services;
  App app(ctx);
  QElapsedTimer since_judgement;
  app.set_ending([&] {
    print(since_judgement.isValid() && since_judgement.elapsed() < 400 ? QStringLiteral("ending during a sound")
                                                                        : QStringLiteral("ending"));
    leave_at_once(services, lock);
  });
  app.show(Screen::menu, nullptr);
  EventSource events(random, [&] { return app.current(); });
  const int free_events = std::uniform_int_distribution<int>(20, 300)(random);
  int delivered = 0;
  Ticker tick([&] {
    if (QThread::currentThread()->loopLevel() > 1) {
      events.answer_box();
      return;
    }
    if (delivered++ < free_events) {
      events.deliver();
      return;
    }
    // The way to the end, whatever window is on screen: number tools and
    // the multiples window are put away first.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && qobject_cast<QDialog*>(top)) top->close();
    QWidget* w = app.current();
    if (auto* drill = qobject_cast<DrillWindow*>(w)) {
      drill->activateWindow();
      if (!drill->state().started()) return;
      if (!since_judgement.isValid()) {
        if (drill->pausing()) return;
        events.click(drill->cmdtasikame, drill->cmdtasikame->rect().center());
        since_judgement.start();
        QTimer::singleShot(std::uniform_int_distribution<int>(0, 200)(random), [&] { events.key(Qt::Key_F5); });
      } else if (since_judgement.elapsed() > 250) {
        events.key(Qt::Key_F5);  // the first one met a box
      }
    } else if (qobject_cast<frmhyosi*>(w)) {
      w->activateWindow();
      events.key(Qt::Key_Return);
    } else if (auto* score = qobject_cast<frmtokuten*>(w)) {
      events.click(score->Command3, score->Command3->rect().center());
    }
  });
  tick.start();
  QTimer::singleShot(40000, [] { std::_Exit(3); });
  QApplication::exec();
  return 5;  // the real end never returns here
}

}  // namespace

int run(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const std::optional<Options> options = read_options(args);
  if (!options) {
    std::fputs("usage: soak [--first N] [--count N] [--events N] [--ending-every K] [--no-audio] [--log]\n"
               "       soak --seed N\n",
               stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform says so at every raise() and the like, thousands
  // of times a run.
  static const QtMessageHandler qt_handler = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support "))) qt_handler(type, where, text);
  });
  // A sound server of the soak's own, found before the audio system starts.
  std::unique_ptr<AudioServer> audio;
  if (options->audio && !options->end_for_real) {
    audio = std::make_unique<AudioServer>();
    if (audio->running()) {
      qputenv("HOME", audio->runtime_dir().toLocal8Bit());
      qputenv("XDG_RUNTIME_DIR", audio->runtime_dir().toLocal8Bit());
    } else {
      audio.reset();
    }
  }
  QApplication application(argc, argv);
  // As in the program: windows close as they hand over, and a sequence's
  // end takes every window away.
  QApplication::setQuitOnLastWindowClosed(false);
  init_art();
  install_font_substitutes();
  const QString data_dir = QStringLiteral(BUNSU_DATA_DIR);
  if (options->end_for_real) return end_for_real(*options->end_for_real, data_dir);

  DesktopServices services(data_dir);
  Runner runner(*options, services, data_dir, audio.get());
  runner.start();
  return QApplication::exec();  // the runner leaves the process itself
}

}  // namespace bunsu::soak

int main(int argc, char** argv) { return bunsu::soak::run(argc, argv); }
