// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's problem file written to disk: whole, or not at all, so a file
// the drill reads is never half of one.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace bunsu {

// Writes the lines at `path`, each ended as the drill's files are; an error
// in Japanese, or empty.
QString save_problem_file(const QString& path, const std::vector<std::string>& lines);

}  // namespace bunsu
