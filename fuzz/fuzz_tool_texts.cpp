// SPDX-License-Identifier: GPL-3.0-or-later
// The number tools' lines for boxes holding any text. Input: the texts of up
// to three boxes, one a line.
#include <array>
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "rules/tool_texts.h"

using namespace bunsu;

namespace {

bool names_too_big(const std::string& line) { return line.ends_with(too_big_note); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = fuzz::lines_of(fuzz::text_of(data, size), 3);
  const std::string_view a = lines[0];
  const std::string_view b = lines.size() > 1 ? lines[1] : std::string_view{};
  const std::string_view c = lines.size() > 2 ? lines[2] : std::string_view{};
  // Every line is the texts as typed plus a bounded list: nothing grows with
  // the size of a number.
  const std::size_t bound = 4 * (a.size() + b.size() + c.size()) + 4096;

  const DivisorLines d = yakusu_hyoji(a, b);
  FUZZ_CHECK(d.first.size() < bound && d.second.size() < bound);
  FUZZ_CHECK(names_too_big(d.first) || d.first.find("の約数は ") != std::string::npos);
  const std::string common = koyakusu_hyoji(a, b);
  FUZZ_CHECK(common.size() < bound);
  FUZZ_CHECK(names_too_big(common) || common.starts_with(std::string(a) + "と" + std::string(b) + "の公約数は"));
  const MultipleLines m = baisu_hyoji(a, b);
  FUZZ_CHECK(m.first.size() < bound && m.second.size() < bound && m.least.size() < bound);
  FUZZ_CHECK(names_too_big(m.first) || m.first.starts_with(std::string(a) + "の倍数は,"));
  FUZZ_CHECK(names_too_big(m.least) || m.least.find("の最小公倍数は、") != std::string::npos);
  for (const std::string& line : baisu3_hyoji({a, b, c})) {
    FUZZ_CHECK(line.size() < bound);
    FUZZ_CHECK(names_too_big(line) || line.find("の倍数は,") != std::string::npos);
  }
  return 0;
}
