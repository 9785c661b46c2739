// The real sounds, message boxes and beep behind the windows' seams.
#pragma once

#include <QString>
#include <memory>

#include "base/app_context.h"

class QSoundEffect;

namespace bunsu {

class DesktopServices : public Services {
 public:
  explicit DesktopServices(QString program_dir);
  ~DesktopServices() override;

  void play(Sound sound) override;
  void message(QWidget* over, const QString& text, const QString& title) override;
  void beep() override;

  // Whether the sound's file passed its check and was handed to the player.
  bool will_play(Sound sound);

 private:
  QSoundEffect* effect(Sound sound);

  QString program_dir_;
  std::unique_ptr<QSoundEffect> seikai_;
  std::unique_ptr<QSoundEffect> matigai_;
};

// A modal box with a text, a title and OK only, in the program's look.
void show_message(QWidget* over, const QString& text, const QString& title);

// The file name of each sound, in the program folder.
QString sound_file(Sound sound);

}  // namespace bunsu
