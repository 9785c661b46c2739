// SPDX-License-Identifier: GPL-3.0-or-later
// Which encodings a problem file may be written in. Only digits and blanks
// carry meaning, but a teacher's editor may save words beside them as UTF-8
// or, on older Windows machines, as Shift_JIS; both are text to the drill.
#pragma once

#include <cstddef>
#include <string_view>

namespace bunsu {

// Whether `s` is well-formed UTF-8. With `cut`, a sequence broken off at the
// very end is allowed (the line was cut at a length limit).
bool valid_utf8(std::string_view s, bool cut = false);

// The same for Shift_JIS (JIS X 0208 lead and trail bytes, half-width kana).
bool valid_shift_jis(std::string_view s, bool cut = false);

// Bytes of the character that begins at s[at], read as UTF-8 when `utf8`,
// else as Shift_JIS; at least 1, never past the end of `s`.
std::size_t char_length(std::string_view s, std::size_t at, bool utf8);

}  // namespace bunsu
