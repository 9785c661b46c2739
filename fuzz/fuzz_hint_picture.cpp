// SPDX-License-Identifier: GPL-3.0-or-later
// The hint pictures of any problem numbers at any scale factor. Input: one
// line of numbers: the type, the factor, the six operand numbers, the three
// answer numbers and the two factors or operator codes ("nan" and "inf" are
// numbers too).
#include <array>
#include <cmath>
#include <string>

#include "bank/catalogue.h"
#include "base/numbers.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "rules/hint_picture.h"
#include "rules/three_term_hint.h"

using namespace bunsu;

namespace {

// Every drawing stays on its strip and the list no longer than the strip is
// tall, as the window's painter expects.
void check_picture(const HintPicture& pic) {
  for (const StripPicture& s : pic.strips) {
    const int rows = s.box ? s.box->height : 1 << 15;
    if (s.box) FUZZ_CHECK(s.box->width >= 0 && s.box->height >= 1);
    FUZZ_CHECK(s.ops.size() <= static_cast<std::size_t>(rows) + 8);
    for (const StripOp& op : s.ops) {
      FUZZ_CHECK(op.colour < 16);
      if (op.kind == StripOp::Kind::clear) continue;
      FUZZ_CHECK(op.x1 == 0 && op.x2 >= 0);
      if (s.box) FUZZ_CHECK(op.x2 == s.box->width);
      FUZZ_CHECK(op.y1 >= -1 && op.y1 <= op.y2 && op.y2 <= rows);
      if (op.kind == StripOp::Kind::line) FUZZ_CHECK(op.y2 == op.y1 + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto n = fuzz::numbers_of(fuzz::text_of(data, size));
  const auto at = [&](std::size_t i) { return i < n.size() ? n[i] : 0.0; };
  const double type = std::isfinite(at(0)) ? std::fabs(std::fmod(std::trunc(at(0)), exercise_count)) : 0;
  const Exercise& exercise = catalogue[static_cast<std::size_t>(type)];
  const float bairitu = static_cast<float>(at(1));

  Problem p;
  for (std::size_t k = 0; k < 6; ++k) {
    p.mon[k] = fuzz::int16_of(at(2 + k));
    p.captions[k] = plain_text(p.mon[k]);
    p.written[k] = p.mon[k] != 0;
  }
  p.answer = {fuzz::int16_of(at(8)), fuzz::int16_of(at(9)), fuzz::int16_of(at(10))};
  p.hojo1 = fuzz::int16_of(at(11));
  p.hojo2 = fuzz::int16_of(at(12));

  const HintPicture first = first_hint(p, bairitu, exercise);
  check_picture(first);
  const HintPicture further = further_hint(p, bairitu, exercise);
  check_picture(further);
  if (first.captions) {
    for (const std::string& c : *first.captions) FUZZ_CHECK(!c.empty() && c.size() <= 20);
  }
  for (const std::string& cell : kakeru_hinto(p)) FUZZ_CHECK(!cell.empty());
  return 0;
}
