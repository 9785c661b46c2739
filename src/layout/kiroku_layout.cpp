// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/kiroku_layout.h"

#include <algorithm>
#include <initializer_list>

#include "layout/window_texts.h"

namespace bunsu {

namespace {

// Turns the parts of an answer and of a mistake into the record window's wording, and picks which
// of the plot's counts can be written without crowding. The fixed words are looked up by name
// while compiling, so a name must be a constant. The functions keep no state between calls.
consteval std::string_view words(std::string_view name) { return text_named(window_texts::kiroku, name); }

// `pattern` with %1, %2, %3 replaced by the given texts, each once.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A % without a matching part stays as it stands, such as %4 with three parts. Text put in is
    // not scanned again, so a % inside an answer is harmless.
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
  // One filled slot is enough to show the fraction, the other then standing as the empty mark.
  // "1", "5", "3" gives "1 3/5": the denominator comes in first but is written last.
  if (!den.empty() || !num.empty()) {
    if (!out.empty()) out += ' ';
    out += num.empty() ? words("written.empty") : num;
    out += '/';
    out += den.empty() ? words("written.empty") : den;
  }
  return out.empty() ? std::string(words("written.nothing")) : out;
}

std::vector<bool> labels_that_fit(const std::vector<LabelBox>& boxes, double gap) {
  std::vector<bool> fits(boxes.size(), false);
  std::vector<std::size_t> written;
  double widest = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const LabelBox& b = boxes[i];
    bool clear = true;
    for (auto k = written.rbegin(); k != written.rend(); ++k) {
      const LabelBox& w = boxes[*k];
      // Every count written before this one stands further left still.
      if (b.centre() - w.centre() >= widest + gap) break;
      const bool apart_across = w.right + gap <= b.left || b.right + gap <= w.left;
      const bool apart_up_down = w.bottom + gap <= b.top || b.bottom + gap <= w.top;
      // Being clear in one direction is enough, and a distance of exactly `gap` counts as clear.
      if (!apart_across && !apart_up_down) {
        clear = false;
        break;
      }
    }
    // A count left out blocks nothing after it: at one height with gap 2, boxes 0-10, 8-18 and
    // 16-26 give true, false, true.
    if (!clear) continue;
    fits[i] = true;
    written.push_back(i);
    widest = std::max(widest, b.right - b.left);
  }
  return fits;
}

std::string mistake_example_text(std::string_view problem, std::string_view written, std::string_view correct) {
  return filled(words("example"), {problem, written, correct});
}

}  // namespace bunsu
