// SPDX-License-Identifier: GPL-3.0-or-later
// The two sounds, played on a thread of their own through a sound output:
// a hung sound server may stall that thread for good, and it then costs the
// sounds and nothing else. A request never waits; the thread takes the
// latest when it is free, and drops one it only reaches a second or more
// late, which would come long after its mark.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "base/app_context.h"
#include "sound/sound_output.h"

class QThread;

namespace bunsu {

// A request the sound thread reaches this late is dropped.
inline constexpr std::chrono::milliseconds stale_sound_after{1000};

// Makes the output, on the sound thread, the first time a sound is loaded;
// null, with the reason in `why`, leaves the sounds silent.
using SoundOutputMaker = std::function<std::unique_ptr<SoundOutput>(QString* why)>;

// The output of the sound module, found beside or below `program_dir`.
SoundOutputMaker module_output(const QString& program_dir);

class SoundPlayer {
 public:
  // The sounds come from `program_dir` unless one of `own_dirs` holds a file
  // of the same name, as the problem files do.
  SoundPlayer(QString program_dir, QStringList own_dirs, SoundOutputMaker make_output);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Makes the output and loads both sounds, on the sound thread. A sound
  // asked for before this loads itself.
  void prepare();
  // Never waits.
  void play(Sound sound);
  // Asks for silence; does not wait for it.
  void stop_all();
  // Whether the sound's file passed its check, so the output gets it. Reads
  // the file's header on first use; never touches the output.
  bool will_play(Sound sound);
  // Whether the output has the sound loaded, so that asking for it sounds
  // at once.
  bool ready(Sound sound) const;

  struct Board;
  class Thread;

 private:
  std::shared_ptr<Board> board_;
  std::unique_ptr<QThread> thread_;
  Thread* player_;  // lives on thread_, which deletes it when it ends
};

// The file name of each sound, in the program folder.
QString sound_file(Sound sound);

}  // namespace bunsu
