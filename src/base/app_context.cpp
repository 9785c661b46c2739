// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/app_context.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "base/data_folders.h"

namespace bunsu {

// Settles the screen size, taking the set value, the primary screen's or 800 x 600 in that order,
// and finds data files by passing the context's folders to choose_data_file.
QSize AppContext::screen_size() const {
  if (!screen.isEmpty()) return screen;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return primary->geometry().size();
  return {800, 600};
}

QString AppContext::data_path(std::string_view name) const {
  return choose_data_file(own_dirs, program_dir, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace bunsu
