// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_output.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace bunsu {

// Finds the sound module on disk and makes an output from it. The candidate paths are tried in
// order, and the first module whose entry point resolves wins. One that is there but fails adds
// its error to the reasons, and the search goes on.
QStringList sound_module_paths(const QString& program_dir) {
  const QDir program(program_dir);
  return {QDir::cleanPath(program.filePath(QStringLiteral(BUNSU_SOUND_MODULE_FROM_PROGRAM "/") +
                                           QString::fromLatin1(sound_module_file))),
          program.filePath(QString::fromLatin1(sound_module_file))};
}

SoundOutput* load_sound_output(const QStringList& paths, QString* why) {
  QString reasons;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    // Never unloaded: the effects it made may still be on their way out when
    // the program ends.
    QLibrary module(path);
    // Set before resolve(), which loads the library if it is not loaded yet.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto make = reinterpret_cast<MakeSoundOutput>(module.resolve(make_sound_output_name));
    if (make) return make();
    if (!reasons.isEmpty()) reasons += QStringLiteral("; ");
    reasons += module.errorString();
  }
  // With no reasons gathered, no path held a file, so the message lists the paths tried.
  if (why)
    *why = reasons.isEmpty()
               ? QStringLiteral("見つかりません: %1").arg(QDir::toNativeSeparators(paths.join(QStringLiteral("、"))))
               : reasons;
  return nullptr;
}

}  // namespace bunsu
