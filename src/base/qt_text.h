// SPDX-License-Identifier: GPL-3.0-or-later
// The plain floors hold their words as UTF-8; Qt wants a QString.
#pragma once

#include <QString>
#include <string_view>

namespace bunsu {

inline QString to_qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace bunsu
