// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/problem_file_save.h"

#include <QSaveFile>

#include "bank/problem_maker.h"
#include "base/data_folders.h"

namespace bunsu {

QString save_problem_file(const QString& path, const std::vector<std::string>& lines) {
  QSaveFile file(path);
  const std::string text = problem_file_text(lines);
  // The chain stops at the first failure, so commit() replaces the old file only after open and
  // write succeed; without QIODevice::Text, line ends stay as problem_file_text made them.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    return could_not_write(path);
  return {};
}

}  // namespace bunsu
