// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound service: which files reach the audio output, and what the
// output does with a bad file when a real audio device is there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/desktop_services.h"
#include "sound/sound_output.h"
#include "audio_server.h"
#include "wav_bytes.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// What the code under test writes on stderr meanwhile.
template <class Run>
std::string stderr_of(Run run) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

class SoundFolder : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  void put(const char* name, const std::string& bytes) {
    std::ofstream(QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary) << bytes;
  }
};

TEST_F(SoundFolder, ABadHeaderIsSilenceWithOneLineOnStderr) {
  put("seikai.wav", wav_bytes(WavSpec().rate(1)));
  put("matigai.wav", wav_bytes());
  std::string said = stderr_of([&] {
    DesktopServices services(folder.path());
    EXPECT_FALSE(services.will_play(Sound::seikai));
    EXPECT_TRUE(services.will_play(Sound::matigai));
    services.play(Sound::seikai);  // nothing, and nothing breaks
  });
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
  EXPECT_NE(said.find("seikai.wav"), std::string::npos) << said;
  EXPECT_NE(said.find("サンプリング周波数が 1 Hz です"), std::string::npos) << said;
}

TEST_F(SoundFolder, AMissingFileIsSilenceWithoutAWord) {
  put("matigai.wav", wav_bytes());
  const std::string said = stderr_of([&] {
    DesktopServices services(folder.path());
    EXPECT_FALSE(services.will_play(Sound::seikai));
    EXPECT_TRUE(services.will_play(Sound::matigai));
  });
  EXPECT_EQ(said, "");
}

// With a real audio device the output divides by the header's rate; the
// files of a few hertz used to end the program with SIGFPE at the first mark.
TEST_F(SoundFolder, AbsurdRatesDoNotReachARealAudioDevice) {
  AudioServer audio;
  if (!audio.running()) GTEST_SKIP() << "needs pulseaudio";
  for (const std::uint32_t rate : {1u, 2u, 10u}) {
    SCOPED_TRACE(rate);
    put("seikai.wav", wav_bytes(WavSpec().rate(rate).frames(4000)));
    put("matigai.wav", wav_bytes(WavSpec().channels(2).rate(rate).frames(4000)));
    QProcess probe;
    QProcessEnvironment env = audio.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/sound_probe"), {folder.path()});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("played"));
  }
}

// The sound module: looked for where it is installed, then beside the
// program; a missing or broken one is silence with a reason, never a crash.
TEST(SoundModule, IsFoundOrRefusedWithAReason) {
  const QStringList paths = sound_module_paths(QStringLiteral("/opt/x/bin"));
  ASSERT_EQ(paths.size(), 2);
  EXPECT_TRUE(paths[0].endsWith(QStringLiteral("/bunsu-drill/libbunsu_sound.so"))) << paths[0].toStdString();
  EXPECT_EQ(paths[1], QStringLiteral("/opt/x/bin/libbunsu_sound.so"));

  QTemporaryDir folder;
  const QString not_a_library = QDir(folder.path()).filePath(QStringLiteral("libbunsu_sound.so"));
  std::ofstream(not_a_library.toStdString()) << "not a library";
  const QString nowhere = QDir(folder.path()).filePath(QStringLiteral("none/libbunsu_sound.so"));
  struct Case {
    QStringList paths;
    const char* reason;  // part of the reason given
  };
  for (const Case& c : {Case{{nowhere}, "見つかりません"}, Case{{nowhere, not_a_library}, "libbunsu_sound.so"}}) {
    SCOPED_TRACE(c.paths.join(u' ').toStdString());
    QString why;
    EXPECT_EQ(load_sound_output(c.paths, &why), nullptr);
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
  }

  // The real one, built beside the tests; unloaded slots and a slot out of
  // range are ignored.
  QString why;
  std::unique_ptr<SoundOutput> real(
      load_sound_output({nowhere, QStringLiteral(BUNSU_BIN_DIR "/tests/libbunsu_sound.so")}, &why));
  ASSERT_NE(real, nullptr) << why.toStdString();
  real->play(0);
  real->stop(1);
  real->load(7, QStringLiteral("/nonexistent.wav"), [](bool) { ADD_FAILURE() << "no such slot"; });
  real->play(7);
}

// Without the module the program plays nothing and says so once.
TEST(SoundModule, MissingMeansSilenceWithOneLineOnStderr) {
  QTemporaryDir program;
  ASSERT_TRUE(QFile::copy(QStringLiteral(BUNSU_BIN_DIR "/tests/sound_probe"),
                          QDir(program.path()).filePath(QStringLiteral("sound_probe"))));
  QFile::setPermissions(QDir(program.path()).filePath(QStringLiteral("sound_probe")),
                        QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  probe.setProcessEnvironment(env);
  probe.start(QDir(program.path()).filePath(QStringLiteral("sound_probe")), {QStringLiteral(BUNSU_DATA_DIR)});
  ASSERT_TRUE(probe.waitForFinished(20000));
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("played"));
  const QString said = QString::fromUtf8(probe.readAllStandardError());
  EXPECT_EQ(said.count(QStringLiteral("音を鳴らす部品を読み込めない")), 1) << said.toStdString();
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
