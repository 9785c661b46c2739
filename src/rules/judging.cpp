// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/judging.h"

#include <cmath>
#include <cstdint>

#include "base/numbers.h"

namespace bunsu {

namespace {

// The slots worth the right answer: only then is the form worth a word.
// An improper fraction of another value is simply wrong, or the child would
// be told a wrong answer is right in value.
bool same_value(double whole, std::int16_t d, std::int16_t n, const Answer& correct) {
  if (d == 0 || whole != std::floor(whole) || std::fabs(whole) > 1e9) return false;
  const std::int64_t written = static_cast<std::int64_t>(whole) * d + n;  // over d
  const std::int64_t cd = correct.bunbo == 0 ? 1 : correct.bunbo;
  const std::int64_t right = static_cast<std::int64_t>(correct.seisu) * cd + (correct.bunbo == 0 ? 0 : correct.bunsi);
  return written * cd == right * d;
}

}  // namespace

Judgement saiten(const std::array<std::string, 3>& written, const Answer& correct) {
  const double w = leading_number(written[0]);
  const auto read_d = read_int16(written[1]);
  const auto read_n = read_int16(written[2]);
  if (!read_d || !read_n) return {};
  const std::int16_t d = *read_d;
  const std::int16_t n = *read_n;

  if (w == correct.seisu && d == correct.bunbo && n == correct.bunsi) return {true, Verdict::right, std::nullopt};

  Judgement result;
  if (correct.bunbo != 0 && correct.bunsi != 0 && w == correct.seisu) {
    const float g = static_cast<float>(static_cast<double>(d) / correct.bunbo);
    const float h = static_cast<float>(static_cast<double>(n) / correct.bunsi);
    if (g == h && n < d) {
      result.advice = Advice{"分母の " + std::to_string(d) + " と、分子の " + std::to_string(n) + " は " +
                                 plain_text(g) + " で約分できるよ。",
                             "約分していないよ"};
      result.verdict = Verdict::not_reduced;
      return result;
    }
  }
  if (d != 0 && d < n && same_value(w, d, n, correct)) {
    const bool whole = n % d == 0;
    result.verdict = whole ? Verdict::whole_number : Verdict::improper;
    result.advice = whole ? Advice{"整数になおせるよ", "もう少し"} : Advice{"仮分数は帯分数になおしてね。", "おしいよ"};
  }
  return result;
}

}  // namespace bunsu
