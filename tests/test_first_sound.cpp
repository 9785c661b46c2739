// SPDX-License-Identifier: GPL-3.0-or-later
// The sounds load after the menu's first paint, not before it; the first
// mark of a drill must still find them loaded, so it sounds at once.
#include <QProcess>

#include "audio_server.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

QString run_probe(const AudioServer& audio, const QString& mode) {
  QProcess probe;
  QProcessEnvironment env = audio.environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/first_sound_probe"), {QStringLiteral(BUNSU_DATA_DIR), mode});
  EXPECT_TRUE(probe.waitForFinished(20000));
  EXPECT_EQ(probe.exitCode(), 0);
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

TEST(FirstSound, IsLoadedBeforeTheFirstJudgement) {
  AudioServer audio;
  if (!audio.running()) GTEST_SKIP() << "needs pulseaudio";
  EXPECT_EQ(run_probe(audio, QStringLiteral("prepared")), QStringLiteral("ready"));
  // Without the step after the first paint nothing would be loaded yet.
  EXPECT_EQ(run_probe(audio, QStringLiteral("cold")), QStringLiteral("not ready"));
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
