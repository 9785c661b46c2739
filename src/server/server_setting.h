// SPDX-License-Identifier: GPL-3.0-or-later
// Where the school's record server is named. An administrator names it for
// every user of a machine in the system-wide file
//   /etc/xdg/bunsu-drill/bunsu-drill.conf     [record] server=...
// (the folders of XDG_CONFIG_DIRS, /etc/xdg when unset), which a user's own
// file (~/.config/bunsu-drill/bunsu-drill.conf) may not override; the user's
// file counts only where no system file names one. --record-server names one
// for a try. Nothing named: the record stays on this machine only.
#pragma once

#include <QString>
#include <QStringList>

namespace bunsu {

struct ServerSetting {
  QString value;  // a libpq connection string or a service name; empty: none
  QString from;   // where it was found: the file, or "--record-server"
};

// The setting files, the system-wide ones first.
QStringList server_setting_files();

ServerSetting record_server_setting(const QString& from_command_line);

}  // namespace bunsu
