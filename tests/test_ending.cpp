// SPDX-License-Identifier: GPL-3.0-or-later
// The end commands of the real program on a real display, with a real audio
// device when pulseaudio is at hand, and the desktop's SIGTERM: the process
// is gone at once, even in the middle of a sound, it leaves no lock behind,
// and nothing of the audio system is torn down on the way out while its
// threads may still run.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <csignal>
#include <gtest/gtest.h>

#include "app/end_on_signal.h"
#include "audio_server.h"
#include "process_report.h"
#include "x_server.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

const QString program = QStringLiteral(BUNSU_BIN_DIR "/bunsu");

struct Ending {
  const char* name;
  bool in_a_drill;  // else from the menu
  QStringList end_keys;  // none: the desktop's SIGTERM instead
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EndCommand : public ::testing::TestWithParam<Ending> {
 protected:
  XServer x;
  AudioServer audio;
  QTemporaryDir runtime;
  QTemporaryDir data;  // the user's data folder, where the record is kept

  QProcessEnvironment environment() {
    QProcessEnvironment env = x.on_screen(audio.environment());
    if (!audio.running()) {
      QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    // Qt's sample store says when it is torn down.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.multimedia.samplecache.debug=true\n"
                                                                  "qt.multimedia.soundeffect.debug=true"));
    return env;
  }
  QString lock_file(const QProcessEnvironment& env) const {
    return QDir(env.value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(QStringLiteral("bunsu-drill.lock"));
  }
};

TEST_P(EndCommand, LeavesAtOnceWithoutTearingTheAudioDown) {
  if (!x.running()) GTEST_SKIP() << "needs Xvfb and xdotool";
  const QProcessEnvironment env = environment();
  QProcess copy;
  copy.setProcessEnvironment(env);
  copy.start(program, {});
  ASSERT_TRUE(copy.waitForStarted(10000));
  // How fast it starts is not this test's business: a busy machine is given
  // time for the first window.
  ASSERT_FALSE(x.find_window(QStringLiteral("ルミタス ver 2"), 30).isEmpty())
      << "no menu\n" + where_it_stands(copy).toStdString();
  ASSERT_TRUE(QFile::exists(lock_file(env)));
  // With no window manager the keys go to the window under the pointer.
  x.xdo({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
  if (GetParam().in_a_drill) {
    x.xdo({QStringLiteral("key"), QStringLiteral("Return")});  // starts the first exercise
    ASSERT_FALSE(x.find_window(QStringLiteral("ポムロ")).isEmpty())
        << "no drill\n" + where_it_stands(copy).toStdString();
    QThread::msleep(2000);  // the start banner
    // "たしかめる" at 800x600, with empty slots: a wrong answer and its sound.
    x.xdo({QStringLiteral("mousemove"), QStringLiteral("125"), QStringLiteral("525"), QStringLiteral("click"),
           QStringLiteral("1")});
    QThread::msleep(50);
  }
  QElapsedTimer clock;
  clock.start();
  if (GetParam().end_keys.isEmpty())
    copy.terminate();
  else
    x.xdo(QStringList{QStringLiteral("key")} + GetParam().end_keys);
  ASSERT_TRUE(copy.waitForFinished(5000));
  const qint64 took = clock.elapsed();
  const QString said = QString::fromUtf8(copy.readAllStandardError());
  std::printf("[ figure   ] %s: end command to exit %lld ms\n", GetParam().name, static_cast<long long>(took));
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 0);
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(QFile::exists(lock_file(env)));
  if (GetParam().in_a_drill && audio.running()) {
    EXPECT_TRUE(said.contains(QStringLiteral("setPlaying( true )"))) << "no sound was playing";
  }
  EXPECT_FALSE(said.contains(QStringLiteral("~QSample"))) << said.toStdString();
  // The record's journal is folded into the file on the way out: the file
  // alone holds the answer, and no journal is left beside it.
  if (GetParam().in_a_drill) {
    const QString record = data.filePath(QStringLiteral("bunsu-drill/record.sqlite"));
    EXPECT_TRUE(QFile::exists(record));
    EXPECT_EQ(QFileInfo(record + QStringLiteral("-wal")).size(), 0) << "the journal was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(RealProgram, EndCommand,
                         ::testing::Values(Ending{"MenuCtrlX", false, {QStringLiteral("ctrl+x")}},
                                           Ending{"DrillF5DuringASound", true, {QStringLiteral("F5")}},
                                           Ending{"MenuSigterm", false, {}},
                                           Ending{"DrillSigtermDuringASound", true, {}}),
                         [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

// The signal only wakes the event loop; the ending runs there. A signal the
// starter chose to ignore stays ignored, and the handling before comes back.
TEST(EndOnSignal, EachSignalEndsFromTheEventLoopAndTheHandlingBeforeComesBack) {
  int argc = 1;
  char name[] = "test_ending";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const auto handler_of = [](int number) {
    struct sigaction now {};
    ::sigaction(number, nullptr, &now);
    return now.sa_handler;
  };
  const auto ends_within = [](const int& ends, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (ends == 0 && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ends;
  };
  // As a desktop starts the program; a test run in the background may have
  // been started with some of them ignored.
  std::array<struct sigaction, ending_signals.size()> before{};
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &by_default, &before[i]);
  for (const int number : ending_signals) {
    int ends = 0;
    {
      const EndOnSignal listener([&] { ++ends; });
      ASSERT_TRUE(listener.listening());
      EXPECT_FALSE(EndOnSignal([] {}).listening()) << "a second listener";
      ::raise(number);
      EXPECT_EQ(ends, 0) << number << ": the ending ran inside the handler";
      EXPECT_EQ(ends_within(ends, 5000), 1) << number;
    }
    EXPECT_EQ(handler_of(number), SIG_DFL) << number;
  }
  ::signal(SIGHUP, SIG_IGN);
  {
    int ends = 0;
    const EndOnSignal listener([&] { ++ends; });
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    ::raise(SIGHUP);
    EXPECT_EQ(ends_within(ends, 200), 0);
    ::raise(SIGTERM);
    EXPECT_EQ(ends_within(ends, 5000), 1);
  }
  for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &before[i], nullptr);
}

}  // namespace
}  // namespace bunsu
