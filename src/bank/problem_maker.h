// SPDX-License-Identifier: GPL-3.0-or-later
// Making a problem file for any exercise type: lines of the file layout that
// the drill reads and the file check passes, each the kind of problem its
// type's catalogue columns promise, drawn from a seed so that the same seed
// gives the same file on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/shuffle.h"

namespace bunsu {

// A file holds 20 problems, the rows a drill draws from; it may run on to the
// 31 lines the drill keeps, which are stored but never drawn.
inline constexpr int fewest_made_lines = 20;
inline constexpr int most_made_lines = 31;

// The range of --max-denominator: at least four different denominators
// (2 to 5), and sums and products that still fit in two digits. Each type
// starts at its catalogue's least_max_denominator, none below this.
inline constexpr int smallest_max_denominator = 5;
inline constexpr int largest_max_denominator = 30;

// How large the numbers of a type's problems run, from its columns: the
// divisions keep the first denominator smaller, products the whole parts,
// and a whole-number factor is smaller after a mixed number. The shipped
// files are made with these (data/gen/make_problems.sh).
struct NumberRange {
  int highest_denominator;         // of the first operand (three terms: the first fraction)
  int highest_other_denominator;   // of the second; three terms adding: 0, any divisor of the common denominator
  int highest_whole;               // whole part of a mixed operand
  int highest_number;              // a whole-number second operand
};
NumberRange number_range(const Exercise& e);

// What a file may hold besides the type's promise: every common denominator
// within reach of a child, answers easy to write, and few problems of the
// rarer sorts (a whole first operand, a whole answer).
inline constexpr int largest_common_denominator = 36;
inline constexpr int largest_answer_whole = 30;
inline constexpr int largest_product_denominator = 30;
inline constexpr int largest_three_term_whole = 20;
inline constexpr int largest_three_term_denominator = 40;
inline constexpr int most_of_a_rare_sort = 3;

// Answers vary, so that a child works each one out: among the drill's 20 rows
// at least this many different answers where the type's numbers allow, and
// in the whole file no answer more often than this.
inline constexpr int fewest_different_answers = 15;
inline constexpr int most_of_one_answer = 3;

struct MakeOptions {
  int count = fewest_made_lines;
  std::uint64_t seed = 1;
  int max_denominator = 0;  // 0: the type's own highest denominator
};

struct MadeProblems {
  std::vector<std::string> lines;  // without line ends
  std::string error;               // in Japanese; empty when the lines were made
};

// The lines of a file for type `syurui` (0 to 21).
MadeProblems make_problems(int syurui, const MakeOptions& options);

// What make_problems says of a --max-denominator outside the range of type
// `syurui`, naming the type's least.
std::string max_denominator_range_message(int syurui);

// The mondai_make command line that makes the same lines: the type's menu
// number, the seed, and every option not at its default.
std::string maker_command(int syurui, const MakeOptions& options);

// The lines as a file: each ended by CR LF, as the drill's files are.
std::string problem_file_text(const std::vector<std::string>& lines);
// The lines as the drill would have read them from that file.
ProblemLines problem_lines_of(const std::vector<std::string>& lines);

// A generator of [0, 1) for the drill's shuffle, from a seed: the same seed
// draws the same ten problems.
UnitRandom seeded_unit_random(std::uint64_t seed);

}  // namespace bunsu
