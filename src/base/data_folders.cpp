#include "base/data_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bunsu {

QString user_data_folder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString choose_data_file(const QStringList& own_folders, const QString& shipped_folder, const QString& name) {
  for (const QString& folder : own_folders) {
    if (folder.isEmpty()) continue;
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo::exists(path)) return path;
  }
  return QDir(shipped_folder).filePath(name);
}

}  // namespace bunsu
