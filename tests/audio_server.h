// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server of the test's own with a null sink, so that the real audio
// output runs (and can fail) as it does on a desktop. Without pulseaudio on
// the machine the server is simply not there and such tests skip. Should the
// test die without stopping it, the server goes by itself once idle.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace bunsu::testing {

class AudioServer {
 public:
  AudioServer() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() || !home_.isValid()) return;
    QFile::setPermissions(home_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    server_.setProcessEnvironment(environment());
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(pulseaudio, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=10"),
                               QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                               QStringLiteral("--load=module-native-protocol-unix"),
                               QStringLiteral("--load=module-null-sink")});
    if (!server_.waitForStarted(10000)) return;
    const QString socket = home_.filePath(QStringLiteral("pulse/native"));
    for (int i = 0; i < 200 && !QFile::exists(socket) && server_.state() == QProcess::Running; ++i)
      QThread::msleep(25);
    running_ = QFile::exists(socket) && server_.state() == QProcess::Running;
  }
  ~AudioServer() { stop(); }
  void stop() {
    server_.kill();
    server_.waitForFinished(10000);
  }
  qint64 pid() const { return server_.processId(); }
  AudioServer(const AudioServer&) = delete;
  AudioServer& operator=(const AudioServer&) = delete;

  bool running() const { return running_; }
  QString runtime_dir() const { return home_.path(); }

  // What a client needs to find this server (and nothing else).
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    return env;
  }

 private:
  QTemporaryDir home_;
  QProcess server_;
  bool running_ = false;
};

}  // namespace bunsu::testing
