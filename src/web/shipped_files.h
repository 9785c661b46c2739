// SPDX-License-Identifier: GPL-3.0-or-later
// The problem files of the catalogue as they ship in data/, embedded in the
// browser's module (the build writes the table from the files themselves).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/domain.h"

namespace bunsu {

struct ShippedFile {
  std::string_view name;   // "mon1"
  std::string_view bytes;  // the file as it is, line ends and all
};

extern const std::array<ShippedFile, exercise_count> shipped_files;

inline std::optional<std::string_view> shipped_file(std::string_view name) {
  for (const ShippedFile& f : shipped_files)
    if (f.name == name) return f.bytes;
  return std::nullopt;
}

}  // namespace bunsu
