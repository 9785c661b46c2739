// SPDX-License-Identifier: GPL-3.0-or-later
// The problem-file reader on any bytes, and every line it keeps through both
// line decoders, the rule that refuses lines that are no problem and the
// file check. The first byte says whether the bytes stop at the size cap
// (its lowest bit) and the exercise type (the rest, modulo 22).
#include <array>
#include <string>

#include "bank/catalogue.h"
#include "bank/problem_check.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "base/numbers.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace bunsu;

namespace {

// What the windows rely on: a caption is the plain text of its field, shown
// unless it reads "0", and the numbers stay those of two characters.
void check_decoded(const Problem& p) {
  for (std::size_t k = 0; k < p.captions.size(); ++k) {
    FUZZ_CHECK(!p.captions[k].empty() && p.captions[k].size() <= 12);
    FUZZ_CHECK(p.written[k] == (p.captions[k] != "0"));
    FUZZ_CHECK(p.mon[k] >= -9 && p.mon[k] <= 99);
  }
  for (const std::int16_t v : {p.answer.seisu, p.answer.bunbo, p.answer.bunsi, p.hojo1, p.hojo2})
    FUZZ_CHECK(v >= -9 && v <= 99);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool cut = data[0] & 1;
  const int syurui = (data[0] >> 1) % exercise_count;
  const std::string_view bytes = fuzz::text_of(data + 1, size - 1);
  const ReadResult read = read_problem_bytes(bytes, cut);
  const ProblemLines& p = read.problems;
  FUZZ_CHECK(p.count >= 0 && p.count <= stored_lines);
  if (read.error == ReadError::none) FUZZ_CHECK(p.count >= 1);
  if (read.error == ReadError::empty) FUZZ_CHECK(p.count == 0);
  if (read.error == ReadError::too_large) FUZZ_CHECK(cut && p.count < 20);
  for (int i = 0; i < stored_lines; ++i) {
    const std::string& line = p.lines[static_cast<std::size_t>(i)];
    FUZZ_CHECK(line.size() <= kept_line_length);
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    if (i >= p.count) FUZZ_CHECK(line.empty());
  }
  check_line_ends(bytes);
  if (read.error != ReadError::none) return 0;

  for (int i = 0; i < p.count; ++i) {
    const std::string& line = p.lines[static_cast<std::size_t>(i)];
    check_decoded(decode_three_term(line));
    check_decoded(decode_two_term(line, 0));
    check_decoded(decode_two_term(line, 12));  // with the cancelling factors
  }
  const auto unusable = first_unusable_line(syurui, p);
  if (!unusable) {
    // Every row a drill can draw is a problem: a three-term one has its three
    // denominators, a two-term one something written in both operands.
    FUZZ_CHECK(p.count >= 20);
    for (int row = 0; row < 20; ++row) {
      const Problem q = decode_problem(p.lines[static_cast<std::size_t>(row)], syurui);
      if (drill_screen(syurui) == Screen::three_term) {
        FUZZ_CHECK(q.mon[1] != 0 && q.mon[3] != 0 && q.mon[5] != 0);
      } else {
        FUZZ_CHECK(q.written[0] || q.written[1] || q.written[2]);
        FUZZ_CHECK(q.written[3] || q.written[4] || q.written[5]);
      }
    }
  } else {
    FUZZ_CHECK(unusable->line >= 0 && unusable->line <= 20 && !unusable->what.empty());
  }
  check_problem_lines(syurui, p);
  return 0;
}
