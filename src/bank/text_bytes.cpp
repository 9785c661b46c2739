// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/text_bytes.h"

#include <algorithm>

namespace bunsu {

namespace {

// Tests whether bytes are text in UTF-8 or Shift_JIS, and measures single characters. The
// validators step from lead byte to lead byte and look at the bytes between, while char_length
// goes by the lead alone.
unsigned byte(std::string_view s, std::size_t at) { return static_cast<unsigned char>(s[at]); }

// Gives 0 for a byte that cannot begin a character: a continuation byte, 0xC0 or 0xC1, or one
// above 0xF4.
std::size_t utf8_length(unsigned lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool shift_jis_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool shift_jis_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace

bool valid_utf8(std::string_view s, bool cut) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = utf8_length(byte(s, i));
    if (n == 0) return false;
    if (i + n > s.size()) return cut;
    for (std::size_t k = 1; k < n; ++k)
      if ((byte(s, i + k) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

bool valid_shift_jis(std::string_view s, bool cut) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned b = byte(s, i);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      ++i;
    } else if (shift_jis_lead(b)) {
      if (i + 1 == s.size()) return cut;
      if (!shift_jis_trail(byte(s, i + 1))) return false;
      i += 2;
    } else {
      // Left over are 0x80, 0xA0 and 0xFD to 0xFF, which neither stand alone nor lead a pair.
      return false;
    }
  }
  return true;
}

std::size_t char_length(std::string_view s, std::size_t at, bool utf8) {
  const unsigned b = byte(s, at);
  std::size_t n = 1;
  // A length of 0 becomes 1, so a caller stepping through bad bytes still moves on.
  if (utf8) n = std::max<std::size_t>(1, utf8_length(b));
  else if (shift_jis_lead(b)) n = 2;
  return std::min(n, s.size() - at);
}

}  // namespace bunsu
