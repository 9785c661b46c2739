// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a fuzz input written as readable text, so that the seeds can be
// the worked examples as a person writes them: lines, and numbers on a line.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace bunsu::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The lines of `text`, the last one possibly empty; at most `most`, the
// last of which keeps the rest.
inline std::vector<std::string_view> lines_of(std::string_view text, std::size_t most) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < most) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    out.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  out.push_back(text);
  return out;
}

// The numbers written on a line, read as C reads them (so "nan", "inf" and
// "1e40" reach the code under test as such).
inline std::vector<double> numbers_of(std::string_view line) {
  const std::string s(line);
  std::vector<double> out;
  const char* at = s.c_str();
  while (*at != '\0') {
    char* end = nullptr;
    const double v = std::strtod(at, &end);
    if (end == at) {
      ++at;
      continue;
    }
    out.push_back(v);
    at = end;
  }
  return out;
}

// Any number held as a 16-bit field holds it: clamped, NaN as 0.
inline std::int16_t int16_of(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int16_t>(std::clamp<double>(std::trunc(v), std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

}  // namespace bunsu::fuzz
