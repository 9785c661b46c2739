// SPDX-License-Identifier: GPL-3.0-or-later
// The real sounds, message boxes and beep behind the windows' seams.
#pragma once

#include <QString>
#include <QStringList>

#include "base/app_context.h"
#include "sound/sound_player.h"

namespace bunsu {

class DesktopServices : public Services {
 public:
  // The sounds come from `program_dir` unless one of `own_dirs` holds a file
  // of the same name, as the problem files do.
  explicit DesktopServices(QString program_dir, QStringList own_dirs = {});
  ~DesktopServices() override;

  // Starts the audio system and loads both sounds, on the sound thread.
  // Start-up leaves this until the menu is on screen (it is most of what a
  // bare window does not do); a drill's first mark comes seconds later, so
  // it still sounds at once. A sound asked for before this loads itself.
  void prepare();

  // Never waits: the sound thread takes the latest request when it is free,
  // and drops one that it only reaches a second or more late.
  void play(Sound sound) override;
  void message(QWidget* over, const QString& text, const QString& title) override;
  void beep() override;

  // Whether the sound's file passed its check, so the player gets it. Reads
  // the file's header on first use; never touches the audio system.
  bool will_play(Sound sound);
  // Asks for silence before the program leaves; does not wait for it.
  void stop_all();
  // Whether the sound is loaded, so that asking for it sounds at once.
  bool ready(Sound sound) const;

 private:
  SoundPlayer sounds_;  // through the sound module
};

// A modal box with a text, a title and OK only, in the program's look.
void show_message(QWidget* over, const QString& text, const QString& title);

}  // namespace bunsu
