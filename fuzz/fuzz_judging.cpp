// SPDX-License-Identifier: GPL-3.0-or-later
// The judging of three answer slots holding any text against any answer.
// Input: the three slots on lines 1 to 3, the answer's three numbers on line 4.
#include <array>
#include <cctype>
#include <string>

#include "base/numbers.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "rules/judging.h"

using namespace bunsu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = fuzz::lines_of(fuzz::text_of(data, size), 4);
  if (lines.size() < 4) return 0;
  const std::array<std::string, 3> slots{std::string(lines[0]), std::string(lines[1]), std::string(lines[2])};
  const auto n = fuzz::numbers_of(lines[3]);
  const auto at = [&](std::size_t i) { return i < n.size() ? fuzz::int16_of(n[i]) : std::int16_t{0}; };
  const Answer correct{at(0), at(1), at(2)};

  const Judgement j = saiten(slots, correct);
  if (j.correct) {
    FUZZ_CHECK(!j.advice);
    FUZZ_CHECK(leading_number(slots[0]) == correct.seisu);
    FUZZ_CHECK(read_int16(slots[1]) == correct.bunbo && read_int16(slots[2]) == correct.bunsi);
  }
  if (j.advice) {
    const std::string& title = j.advice->title;
    FUZZ_CHECK(title == "約分していないよ" || title == "もう少し" || title == "おしいよ");
    FUZZ_CHECK(!j.advice->text.empty());
    // A factor worked out from a zero would read "INF" or "NAN" to the child.
    std::string lower = j.advice->text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    FUZZ_CHECK(lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos);
  }
  FUZZ_CHECK(j.correct == (j.verdict == Verdict::right));
  FUZZ_CHECK(j.advice.has_value() == (j.verdict != Verdict::right && j.verdict != Verdict::wrong));
  // Empty slots match only an answer of nothing.
  const std::array<std::string, 3> empty{};
  FUZZ_CHECK(saiten(empty, correct).correct == (correct == Answer{}));
  return 0;
}
