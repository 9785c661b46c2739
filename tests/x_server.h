// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of the test's own (Xvfb), driven with xdotool, for what only a
// real display shows: windows that come and go, keys from outside.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

namespace bunsu::testing {

// Not running when Xvfb or xdotool is missing. The server picks a free
// display number itself, so tests running side by side never share one.
class XServer {
 public:
  explicit XServer(const QString& size = QStringLiteral("800x600x24")) {
    xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb_.isEmpty() || xdotool_.isEmpty()) return;
    server_.start(xvfb_, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), size});
    if (!server_.waitForStarted(10000)) return;
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    if (number.isEmpty()) return;
    display_ = QLatin1Char(':') + number;
    running_ = true;
  }
  ~XServer() {
    server_.terminate();
    server_.waitForFinished(10000);
  }
  bool running() const { return running_; }
  // `env` made to reach this server instead of the offscreen platform.
  QProcessEnvironment on_screen(QProcessEnvironment env) const {
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
  }
  QString xdo(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(xdotool_, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  // The first mapped window whose title is exactly `title`, waited for up to
  // `seconds`.
  QString find_window(const QString& title, int seconds = 10) const {
    QElapsedTimer clock;
    clock.start();
    do {
      const QString found = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^%1$").arg(title)});
      if (!found.isEmpty()) return found.split(QLatin1Char('\n')).first();
      QThread::msleep(100);
    } while (clock.elapsed() < seconds * 1000LL);
    return {};
  }

 private:
  QString xvfb_, xdotool_, display_;
  QProcess server_;
  bool running_ = false;
};

}  // namespace bunsu::testing
