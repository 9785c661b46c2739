// The real sounds, message boxes and beep behind the windows' seams.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "base/app_context.h"

class QSoundEffect;

namespace bunsu {

class DesktopServices : public Services {
 public:
  // The sounds come from `program_dir` unless one of `own_dirs` holds a file
  // of the same name, as the problem files do.
  explicit DesktopServices(QString program_dir, QStringList own_dirs = {});
  ~DesktopServices() override;

  // Starts the audio system and loads both sounds. Start-up leaves this until
  // the menu is on screen (it is most of what a bare window does not do);
  // a drill's first mark comes seconds later, so it still sounds at once.
  // A sound asked for before this loads itself.
  void prepare();

  void play(Sound sound) override;
  void message(QWidget* over, const QString& text, const QString& title) override;
  void beep() override;

  // Whether the sound's file passed its check and was handed to the player.
  bool will_play(Sound sound);
  // Silences whatever plays, before the program leaves.
  void stop_all();
  // Whether the sound is loaded, so that asking for it sounds at once.
  bool ready(Sound sound) const;

 private:
  QSoundEffect* effect(Sound sound);

  QString program_dir_;
  QStringList own_dirs_;
  std::unique_ptr<QSoundEffect> seikai_;
  std::unique_ptr<QSoundEffect> matigai_;
};

// A modal box with a text, a title and OK only, in the program's look.
void show_message(QWidget* over, const QString& text, const QString& title);

// The file name of each sound, in the program folder.
QString sound_file(Sound sound);

}  // namespace bunsu
