// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy, seen with real processes: the program itself, a probe
// that takes the same lock, and a kill -9 that leaves a stale lock behind.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

#include "app/single_copy.h"
#include "x_server.h"

namespace {

using bunsu::LockResult;
using bunsu::testing::XServer;

const QString program = QStringLiteral(BUNSU_BIN_DIR "/bunsu");
const QString probe = QStringLiteral(BUNSU_BIN_DIR "/tests/single_copy_probe");

class SingleCopy : public ::testing::Test {
 protected:
  QTemporaryDir runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  QString run_probe() {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(probe, {});
    EXPECT_TRUE(p.waitForFinished(10000));
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
  }
  // Starts the program and waits until it holds the lock.
  void start_program(QProcess& p) {
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    for (int i = 0; i < 100 && !QFile::exists(runtime.filePath(QStringLiteral("bunsu-drill.lock"))); ++i)
      QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("bunsu-drill.lock"))));
  }
};

TEST_F(SingleCopy, ARunningProgramKeepsASecondCopyOut) {
  QProcess first;
  start_program(first);
  EXPECT_EQ(run_probe(), QStringLiteral("busy"));
  EXPECT_EQ(first.state(), QProcess::Running);  // the running copy is not touched
  first.kill();  // SIGKILL: the lock stays behind, naming a dead process
  first.waitForFinished(10000);
  EXPECT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("bunsu-drill.lock"))));
  EXPECT_EQ(run_probe(), QStringLiteral("got"));
}

TEST_F(SingleCopy, AStaleLockDoesNotBlockTheProgram) {
  QProcess holder;
  holder.setProcessEnvironment(env);
  holder.start(probe, {QStringLiteral("hold")});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  EXPECT_EQ(QString::fromLatin1(holder.readAllStandardOutput()).trimmed(), QStringLiteral("got"));
  EXPECT_EQ(run_probe(), QStringLiteral("busy"));
  ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
  holder.waitForFinished(10000);

  // The program starts over the dead holder's lock and keeps running.
  QProcess program_run;
  program_run.setProcessEnvironment(env);
  program_run.start(program, {});
  ASSERT_TRUE(program_run.waitForStarted(10000));
  EXPECT_FALSE(program_run.waitForFinished(1500));
  EXPECT_EQ(run_probe(), QStringLiteral("busy"));
  program_run.kill();
  program_run.waitForFinished(10000);
}

// The second copy's warning, seen on a real X server when one is at hand.
TEST_F(SingleCopy, ASecondStartShowsTheWarningAndEnds) {
  XServer x;
  if (!x.running()) GTEST_SKIP() << "needs Xvfb and xdotool";
  QProcessEnvironment x_env = x.on_screen(env);

  QProcess first;
  start_program(first);
  QProcess second;
  second.setProcessEnvironment(x_env);
  second.start(program, {});
  ASSERT_TRUE(second.waitForStarted(10000));

  const auto xdo = [&](const QStringList& args) { return x.xdo(args); };
  const QString box = x.find_window(QStringLiteral("警告"));
  ASSERT_FALSE(box.isEmpty()) << "no window titled 警告";
  EXPECT_EQ(second.state(), QProcess::Running);  // waits for OK
  const QString id = box;
  // The box may still be settling on screen: OK is pressed until it goes.
  for (int i = 0; i < 40 && second.state() == QProcess::Running; ++i) {
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("10"), QStringLiteral("10")});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    second.waitForFinished(250);
  }
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(10000);
}

// A lock path that cannot be used is no second copy: the program says so on
// stderr and shows its menu, not 「下にあるよ」.
TEST_F(SingleCopy, ALockThatCannotBeMadeIsNoSecondCopy) {
  ASSERT_TRUE(QDir(runtime.path()).mkdir(QStringLiteral("bunsu-drill.lock")));
  EXPECT_EQ(run_probe(), QStringLiteral("none"));

  XServer x;
  if (!x.running()) GTEST_SKIP() << "needs Xvfb and xdotool";
  QProcess copy;
  copy.setProcessEnvironment(x.on_screen(env));
  copy.start(program, {});
  ASSERT_TRUE(copy.waitForStarted(10000));
  EXPECT_FALSE(x.find_window(QStringLiteral("ルミタス ver 2")).isEmpty()) << "no menu";
  EXPECT_TRUE(x.xdo({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^警告$")}).isEmpty());
  copy.kill();
  copy.waitForFinished(10000);
  // One line of its own among whatever the audio system says.
  const QStringList said = QString::fromUtf8(copy.readAllStandardError()).split(QLatin1Char('\n'));
  const QString path = runtime.filePath(QStringLiteral("bunsu-drill.lock"));
  EXPECT_EQ(said.filter(path).size(), 1) << said.join(QLatin1Char('\n')).toStdString();
}

TEST(SingleCopyLock, TellsAHeldLockFromOneThatCannotBeMade) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bunsu-drill.lock"));
  bunsu::SingleCopy first(path);
  ASSERT_EQ(first.acquire(), LockResult::acquired);
  EXPECT_EQ(bunsu::SingleCopy(path).acquire(), LockResult::held_elsewhere);
  first.release();
  EXPECT_FALSE(QFile::exists(path));  // released, the file goes
  EXPECT_EQ(bunsu::SingleCopy(path).acquire(), LockResult::acquired);

  const QString folder = dir.filePath(QStringLiteral("folder.lock"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.lock")));
  for (const QString& bad : {folder, dir.filePath(QStringLiteral("no/such/folder.lock")), QString()}) {
    bunsu::SingleCopy lock(bad);
    EXPECT_EQ(lock.acquire(), LockResult::unavailable) << bad.toStdString();
    EXPECT_FALSE(lock.why().isEmpty());
    lock.release();  // holds nothing: touches nothing
  }
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
