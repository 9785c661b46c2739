// SPDX-License-Identifier: GPL-3.0-or-later
// Whether both answer sounds are loaded by the earliest moment a child can be
// judged (the drill's 1.5 s banner after the menu), through the real sound
// service: prepared as start-up prepares it, after the menu's first paint, or
// with "cold" not at all. Prints "ready" or "not ready", then plays the mark.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/desktop_services.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const bool cold = argc > 2 && QByteArray(argv[2]) == "cold";
  bunsu::DesktopServices services(QString::fromLocal8Bit(argv[1]));
  if (!cold) QTimer::singleShot(0, [&] { services.prepare(); });
  QTimer::singleShot(1500, [&] {
    const bool ready = services.ready(bunsu::Sound::seikai) && services.ready(bunsu::Sound::matigai);
    std::printf("%s\n", ready ? "ready" : "not ready");
    std::fflush(stdout);
    services.play(bunsu::Sound::seikai);
  });
  QTimer::singleShot(2000, [] { QCoreApplication::quit(); });
  return QApplication::exec();
}
