// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/kiroku_layout.h"

#include <initializer_list>

#include "layout/window_texts.h"

namespace bunsu {

namespace {

consteval std::string_view words(std::string_view name) { return text_named(window_texts::kiroku, name); }

// `pattern` with %1, %2, %3 replaced by the given texts, each once.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        static_cast<std::size_t>(pattern[i + 1] - '1') < parts.size()) {
      out += *(parts.begin() + (pattern[i + 1] - '1'));
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string written_answer_text(std::string_view whole, std::string_view den, std::string_view num) {
  std::string out(whole);
  if (!den.empty() || !num.empty()) {
    if (!out.empty()) out += ' ';
    out += num.empty() ? words("written.empty") : num;
    out += '/';
    out += den.empty() ? words("written.empty") : den;
  }
  return out.empty() ? std::string(words("written.nothing")) : out;
}

std::string mistake_example_text(std::string_view problem, std::string_view written, std::string_view correct) {
  return filled(words("example"), {problem, written, correct});
}

}  // namespace bunsu
