// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/drill_review.h"

#include "bank/catalogue.h"
#include "bank/problem_line.h"
#include "rules/mistake_patterns.h"

namespace bunsu {

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// A whole part of 0 is passed on as empty when there is a fraction, but kept when den is 0, so
// that the answer zero reads "0" and not "□". Whole 1, den 5, num 3 gives "1 3/5".
std::string answer_words(const Mixed& m) {
  const auto number = [](std::int64_t v) { return std::to_string(v); };
  return mixed_words(m.whole != 0 || m.den == 0 ? number(m.whole) : "", m.den ? number(m.den) : "",
                     m.den ? number(m.num) : "");
}

std::string mixed_words(const std::string& whole, const std::string& den, const std::string& num) {
  const std::string w = trimmed(whole), d = trimmed(den), n = trimmed(num);
  // Nothing but zeros counts as zero, so "0" or "00" beside 3/5 is left out and "3/5" remains.
  const bool zero_whole = w.empty() || w.find_first_not_of('0') == std::string::npos;
  // One filled part is enough to make a fraction; the other then shows as □.
  const bool fraction = !blank(d) || !blank(n);
  std::string out;
  // Without a fraction the whole part is always shown, as typed: "0" stays "0", and three empty
  // slots give a single "□".
  if (!zero_whole || !fraction) out = w.empty() ? "□" : w;
  if (fraction) {
    if (!out.empty()) out += ' ';
    out += (n.empty() ? "□" : n) + "/" + (d.empty() ? "□" : d);
  }
  return out;
}

ReviewLine review_line(int syurui, const Problem& problem, const std::array<std::string, 3>& written) {
  ReviewLine line;
  const auto e = exercise(syurui);
  // When the type or its operands are unknown, the problem text stays empty and the rest of the
  // line is still filled in.
  if (const auto in = operands_of(syurui, problem); e && in) {
    for (int i = 0; i < in->count; ++i) {
      if (i > 0) {
        // In a three-term problem hojo1 holds the sign before the second term and hojo2 the one
        // before the third.
        const std::string_view sign = is_three_term(e->operation) ? operator_sign(i == 1 ? problem.hojo1 : problem.hojo2)
                                                                  : operation_sign(e->operation);
        line.problem += " " + std::string(sign) + " ";
      }
      line.problem += answer_words(in->as_written[static_cast<std::size_t>(i)]);
    }
  }
  line.written = mixed_words(written[0], written[1], written[2]);
  const Answer& a = problem.answer;
  // The order is whole, denominator, numerator, the same as in `written`.
  line.answer = answer_words({a.seisu, a.bunbo, a.bunsi});
  line.advice = pattern_of(classify_mistake(syurui, problem, false, written[0], written[1], written[2])).child_line;
  return line;
}

}  // namespace bunsu
