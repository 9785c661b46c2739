// SPDX-License-Identifier: GPL-3.0-or-later
// The number rules on any text: the leading number, rounding to 16 bits with
// halves to the even neighbour, the two number forms and the pixel scaling.
#include <cmath>
#include <cstring>
#include <string>

#include "base/numbers.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace bunsu;

namespace {

bool plain_form(const std::string& t) {
  if (t.empty() || t.find(' ') != std::string::npos) return false;
  const std::size_t digits = t[0] == '-' ? 1 : 0;
  // No leading zero, except in "0" itself and before a decimal point.
  return !(t.size() > digits + 1 && t[digits] == '0' && t[digits + 1] != '.');
}

void check_value(double v) {
  if (const auto i = to_int16(v)) {
    FUZZ_CHECK(std::fabs(*i - v) <= 0.5);
    if (std::fabs(*i - v) == 0.5) FUZZ_CHECK(*i % 2 == 0);
    FUZZ_CHECK(leading_number(plain_text(*i)) == *i);
  } else {
    FUZZ_CHECK(!std::isfinite(v) || std::fabs(v) > 32767.0);
  }
  if (!std::isfinite(v)) return;
  const std::string plain = plain_text(v);
  FUZZ_CHECK(plain_form(plain));
  FUZZ_CHECK((plain[0] == '-') == (v < 0));
  // Seven significant digits come back, as a single-precision value has.
  const double back = leading_number(plain);
  FUZZ_CHECK(std::fabs(back - v) <= 6e-7 * std::fabs(v));
  const std::string spaced = sign_space_text(v);
  FUZZ_CHECK(spaced == (v < 0 ? plain : " " + plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const double v = leading_number(text);
  FUZZ_CHECK(!std::isnan(v));
  check_value(v);
  if (const auto i = read_int16(text)) FUZZ_CHECK(to_int16(v) == i);

  // The raw bytes as a factor and a design value, as the layouts scale them.
  if (size >= sizeof(float) + sizeof(double)) {
    float factor = 0;
    double design = 0;
    std::memcpy(&factor, data, sizeof factor);
    std::memcpy(&design, data + sizeof factor, sizeof design);
    check_value(design);
    const float product = scaled(factor, design);
    const std::int16_t px = scaled_px(factor, design);
    if (std::isfinite(product) && std::fabs(product) < 32767.0f) FUZZ_CHECK(std::fabs(px - product) <= 0.5f);
  }
  return 0;
}
