// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace bunsu {

namespace {

const QString file_name = QStringLiteral("bunsu-drill/bunsu-drill.conf");
const QString key = QStringLiteral("record/server");

}  // namespace

QStringList server_setting_files() {
  QStringList files;
  QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
  if (dirs.trimmed().isEmpty()) dirs = QStringLiteral("/etc/xdg");
  for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) files << QDir(d).filePath(file_name);
  QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (home.trimmed().isEmpty()) home = QDir::homePath() + QStringLiteral("/.config");
  files << QDir(home).filePath(file_name);
  return files;
}

ServerSetting record_server_setting(const QString& from_command_line) {
  if (!from_command_line.trimmed().isEmpty()) return {from_command_line.trimmed(), QStringLiteral("--record-server")};
  // The first file that has the key wins, the system's before the user's;
  // a system file's empty value keeps the record on the machine for good.
  for (const QString& file : server_setting_files()) {
    if (!QFileInfo(file).isFile()) continue;
    const QSettings settings(file, QSettings::IniFormat);
    if (settings.contains(key)) return {settings.value(key).toString().trimmed(), file};
  }
  return {};
}

}  // namespace bunsu
