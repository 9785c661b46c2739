// SPDX-License-Identifier: GPL-3.0-or-later
// Plays both answer sounds of FOLDER through the program's real sound
// service, as two judgements would, then says "played" and ends normally.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/desktop_services.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  bunsu::DesktopServices services(QString::fromLocal8Bit(argv[1]));
  QTimer::singleShot(300, [&] { services.play(bunsu::Sound::seikai); });
  QTimer::singleShot(900, [&] { services.play(bunsu::Sound::matigai); });
  QTimer::singleShot(1500, [] { QCoreApplication::quit(); });
  const int code = QApplication::exec();
  std::printf("played\n");
  return code;
}
