#include "app/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QSoundEffect>
#include <QUrl>

#include "base/qt_look.h"

namespace bunsu {

QString sound_file(Sound sound) {
  return sound == Sound::seikai ? QStringLiteral("seikai.wav") : QStringLiteral("matigai.wav");
}

DesktopServices::DesktopServices(QString program_dir) : program_dir_(std::move(program_dir)) {}

void DesktopServices::prepare() {
  effect(Sound::seikai);
  effect(Sound::matigai);
}

DesktopServices::~DesktopServices() = default;

QSoundEffect* DesktopServices::effect(Sound sound) {
  auto& slot = sound == Sound::seikai ? seikai_ : matigai_;
  if (!slot) {
    slot = std::make_unique<QSoundEffect>();
    // A missing file or no audio device leaves the effect silent; nothing is
    // reported and playing never waits.
    slot->setSource(QUrl::fromLocalFile(QDir(program_dir_).absoluteFilePath(sound_file(sound))));
  }
  return slot.get();
}

void DesktopServices::play(Sound sound) {
  QSoundEffect* other = sound == Sound::seikai ? matigai_.get() : seikai_.get();
  if (other) other->stop();
  QSoundEffect* e = effect(sound);
  e->stop();
  e->play();
}

void show_message(QWidget* over, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, over);
  // Large enough for a child to read; no picture on the button either.
  box.setFont(design_font(Face::gothic, false, 14));
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
  box.exec();
}

void DesktopServices::message(QWidget* over, const QString& text, const QString& title) {
  show_message(over, text, title);
}

void DesktopServices::beep() { QApplication::beep(); }

}  // namespace bunsu
