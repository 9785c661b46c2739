// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program on a real X server under a real window
// manager (openbox), at the screen sizes schools have: each fits the
// screen's free area frame and all, and the lowest control of each stands
// on the screen as the window paints it, its bottom border included.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "window_fixture.h"
#include "x_server.h"

namespace bunsu {
namespace {

using testing::XServer;

struct Seen {
  QRect frame, free;
};

TEST(WindowManager, EveryWindowFitsTheScreenWithItsFrame) {
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
  for (const char* size : {"800x600", "1024x768", "1366x768", "1920x1080"}) {
    SCOPED_TRACE(size);
    XServer x(QString::fromLatin1(size) + QStringLiteral("x24"));
    if (!x.running()) GTEST_SKIP() << "no Xvfb or xdotool";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
    QProcessEnvironment env = x.on_screen(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess wm;
    wm.setProcessEnvironment(env);
    // Unread, its messages would fill the pipe and stop it.
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(wm.waitForStarted(10000));
    // Managing the screen once it says how many desktops there are
    // (xdotool fails while no window manager does).
    const auto managed = [&] {
      QProcess ask;
      ask.setProcessEnvironment(env);
      ask.start(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")});
      return ask.waitForFinished(10000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0;
    };
    QElapsedTimer clock;
    clock.start();
    while (!managed() && clock.elapsed() < 30000) {
      // One that gave up while the new display was settling starts again.
      if (wm.state() == QProcess::NotRunning) wm.start(openbox, {QStringLiteral("--sm-disable")});
      QThread::msleep(100);
    }
    ASSERT_TRUE(managed()) << "openbox did not start; its state " << wm.state() << ", exit " << wm.exitCode();

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setStandardErrorFile(home.filePath(QStringLiteral("probe.err")));
    // The pictures of the screen stay in the folder for a look when a case fails.
    QDir(home.path()).mkpath(QStringLiteral("shots"));
    probe.start(QStringLiteral(BUNSU_BIN_DIR "/tests/window_fit_probe"), {home.filePath(QStringLiteral("shots"))});
    ASSERT_TRUE(probe.waitForFinished(240'000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0);

    QMap<QString, Seen> windows;
    int edges = 0;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList f = line.split(QLatin1Char(' '));
      if (f[0] == QLatin1String("window") && f.size() == 12) {
        const auto n = [&](int i) { return f[i].toInt(); };
        windows[f[1]] = {QRect(n(3), n(4), n(5), n(6)), QRect(n(8), n(9), n(10), n(11))};
      } else if (f[0] == QLatin1String("edge") && f.size() == 7) {
        ++edges;
        const QString what = f[1] + QLatin1Char(' ') + f[2] + QLatin1Char(' ') + f[3];
        const int room = f[4].toInt(), different = f[5].toInt(), of = f[6].toInt();
        EXPECT_GE(room, 0) << what.toStdString() << " goes past the screen's free area";
        if (f[3] == QLatin1String("bottom")) {
          // On the screen as the window paints it: no frame, panel or edge over it.
          EXPECT_GT(of, 0) << what.toStdString();
          EXPECT_LE(different, of / 20) << what.toStdString();
        }
        // The start button's border keeps clear of the screen's edge.
        if (f[1] == QLatin1String("menu") && f[3] == QLatin1String("bottom")) {
          EXPECT_GE(room, 4) << what.toStdString();
        }
      } else {
        ADD_FAILURE() << "unread: " << line.toStdString();
      }
    }
    for (const char* name : {"menu", "record", "drill", "score", "record_over_score", "drill3", "maker"}) {
      ASSERT_TRUE(windows.contains(QString::fromLatin1(name))) << name << "\n" << out.toStdString();
      const Seen& s = windows[QString::fromLatin1(name)];
      EXPECT_TRUE(s.free.contains(s.frame)) << name << " frame " << s.frame.x() << "," << s.frame.y() << " "
                                            << s.frame.width() << "x" << s.frame.height();
    }
    EXPECT_GE(edges, 14);
    wm.terminate();
    wm.waitForFinished(10000);
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
