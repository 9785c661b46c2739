// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server that hangs (stopped with SIGSTOP, as a hung server looks to
// its clients) costs the real program its sounds and nothing more: the menu,
// a judged answer, the way back to the menu and the end command all still
// act at once, whether the server hung before the start or in a drill.
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

#include "audio_server.h"
#include "x_server.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

const QString program = QStringLiteral(BUNSU_BIN_DIR "/bunsu");
const QString menu_title = QStringLiteral("ルミタス ver 2");
const QString drill_title = QStringLiteral("ポムロ");

class StalledAudio : public ::testing::TestWithParam<bool> {
 protected:
  XServer x;
  AudioServer audio;

  void SetUp() override {
    if (!x.running()) GTEST_SKIP() << "needs Xvfb and xdotool";
    if (!audio.running()) GTEST_SKIP() << "needs pulseaudio";
  }
  void TearDown() override {
    if (audio.running()) ::kill(static_cast<pid_t>(audio.pid()), SIGCONT);
  }
  void stall() { ASSERT_EQ(::kill(static_cast<pid_t>(audio.pid()), SIGSTOP), 0); }

  // How long until a window of `title` is on screen, or -1 after 10 s.
  qint64 until_shown(const QString& title) {
    QElapsedTimer clock;
    clock.start();
    return x.find_window(title).isEmpty() ? -1 : clock.elapsed();
  }
  void key(const QString& name) { x.xdo({QStringLiteral("key"), name}); }
  // Starts the first exercise from the menu.
  void start_drill() {
    key(QStringLiteral("Return"));
    const qint64 shown = until_shown(drill_title);
    ASSERT_GE(shown, 0) << "the menu did not start the drill";
    EXPECT_LT(shown, 2000);
    QThread::msleep(2000);  // the start banner
  }
  // Judges the problem on screen with empty slots: a wrong answer, whose
  // sound is asked for at once. "たしかめる" sits there at 800x600.
  void judge() {
    x.xdo({QStringLiteral("mousemove"), QStringLiteral("125"), QStringLiteral("525"), QStringLiteral("click"),
           QStringLiteral("1")});
    QThread::msleep(1500);  // the mark's pause
    x.xdo({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
  }
};

TEST_P(StalledAudio, CostsOnlyTheSound) {
  const bool before_start = GetParam();
  if (before_start) stall();
  QProcess copy;
  copy.setProcessEnvironment(x.on_screen(audio.environment()));
  copy.start(program, {});
  ASSERT_TRUE(copy.waitForStarted(10000));
  ASSERT_GE(until_shown(menu_title), 0);
  // With no window manager the keys go to the window under the pointer.
  x.xdo({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
  QThread::msleep(500);  // the sounds load after the menu's first paint
  ASSERT_NO_FATAL_FAILURE(start_drill());
  judge();
  if (!before_start) {
    stall();
    judge();
  }
  // Keys still act after the stuck sound: back to the menu, a new drill, a
  // second stuck sound, then the end.
  key(QStringLiteral("F4"));
  const qint64 back = until_shown(menu_title);
  ASSERT_GE(back, 0) << "F4 did not bring the menu back";
  EXPECT_LT(back, 2000);
  ASSERT_NO_FATAL_FAILURE(start_drill());
  judge();
  QElapsedTimer clock;
  clock.start();
  key(QStringLiteral("F5"));
  ASSERT_TRUE(copy.waitForFinished(5000)) << "F5 did not end the program";
  const qint64 took = clock.elapsed();
  std::printf("[ figure   ] server stopped %s: F5 to exit %lld ms\n", before_start ? "before the start" : "in a drill",
              static_cast<long long>(took));
  EXPECT_LT(took, 1000);
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealProgram, StalledAudio, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& name) {
                           return std::string(name.param ? "StoppedBeforeTheStart" : "StoppedInADrill");
                         });

}  // namespace
}  // namespace bunsu
