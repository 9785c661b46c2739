// SPDX-License-Identifier: GPL-3.0-or-later
// The audio system as the sound thread sees it. It lives in a module of its
// own, the only part of the program that links the multimedia libraries:
// they and what they pull in (the sound server's client, its codecs, the
// network library) take several milliseconds to load, which the menu's first
// showing need not wait for. The sound thread loads the module when the
// sounds are first asked for.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

namespace bunsu {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts loading `path` into `slot` (0 or 1); `ready` is called on the
  // calling thread each time the slot becomes playable or stops being so.
  virtual void load(std::size_t slot, const QString& path, std::function<void(bool ready)> ready) = 0;
  // Both do nothing for a slot that was never loaded.
  virtual void play(std::size_t slot) = 0;
  virtual void stop(std::size_t slot) = 0;
};

// The module's one entry point, looked up by this name.
using MakeSoundOutput = SoundOutput* (*)();
inline constexpr char make_sound_output_name[] = "bunsu_make_sound_output";

// The module's file name, and the folders it is looked for in, in order:
// where it is installed, relative to the program, then beside the program
// (the build tree).
inline constexpr char sound_module_file[] = "libbunsu_sound.so";
QStringList sound_module_paths(const QString& program_dir);

// Loads the module from the first of `paths` that holds it and makes an
// output; null, with the reason in `why`, when none does.
SoundOutput* load_sound_output(const QStringList& paths, QString* why);

}  // namespace bunsu
