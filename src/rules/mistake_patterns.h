// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of mistake a wrong answer shows: a table of named patterns, each a
// test on the problem and the written answer, tried in order; the first that
// fits names the mistake. The record files the name beside each answer, and
// its window tells a parent which mistakes come back and a child what to
// watch for.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "bank/problem_line.h"
#include "base/fraction.h"

namespace bunsu {

enum class Mistake {
  none,                // the answer is right
  blank,               // nothing written
  not_reduced,         // the right value, not in lowest terms
  improper,            // the right value as an improper fraction or n/n
  straight_across,     // numerators and denominators added or subtracted as they stand
  common_denominator,  // a common denominator, but the numerators not changed to match
  wrong_flip,          // division: multiplied without turning over, or the first one turned over
  reciprocal,          // the answer upside down
  whole_slip,          // the fraction right, the whole part off by the carry or the borrow
  one_slot,            // the method right, one number off by a little
  other,
  fraction_part_over_one,     // the right value, a whole part beside a fraction part of 1 or more
  smaller_from_larger,        // numerators subtracted the other way round instead of borrowing
  borrow_ten,                 // the borrowed one counted as ten in the numerator
  whole_minus_mixed,          // whole minus mixed: the fraction part brought down as it stood
  whole_dropped,              // the fraction right, the whole part left out
  part_by_part,               // mixed numbers multiplied or divided whole by whole, fraction by fraction
  whole_part_only,            // only the whole part of a mixed number multiplied or divided
  mixed_conversion,           // a mixed number turned into an improper fraction wrongly
  whole_times_denominator,    // fraction x whole: the denominator multiplied too, or only it
  whole_divides_denominator,  // fraction / whole: the denominator divided (and the numerator too)
  denominator_kept,           // a multiplication over a common denominator kept
  cancel_same_side,           // two numerators (or two denominators) cancelled against each other
  wrong_operation,            // another of + - x / worked
};

// What the child wrote, read as the slots read: an empty slot is 0. Nothing
// where a slot holds a number too long to count with.
struct Written {
  std::int64_t whole = 0;
  std::int64_t den = 0;
  std::int64_t num = 0;
  bool empty = false;  // all three slots empty
};

// Reads the three slots as entered (whole part, denominator, numerator).
std::optional<Written> read_written(std::string_view whole, std::string_view den, std::string_view num);

// What a pattern looks at: the problem worked out and the answer as written.
struct MistakeFacts;

struct MistakePattern {
  Mistake mistake;
  std::string_view key;          // the record's name for it, never changed once written
  std::string_view parent_name;  // for a parent, a few words
  std::string_view child_line;   // for the child, one line
  bool (*fits)(const MistakeFacts&);
};

// The patterns in the order they are tried, each specific one before any
// more general one it could be taken for; `other` fits every answer and
// comes last. The right answer and the empty one are named before the table
// is asked.
extern const std::array<MistakePattern, 22> mistake_patterns;

// The mistake a judged answer shows. A right answer is `none` whatever the
// table says, so the pattern never disagrees with the judgement.
Mistake classify_mistake(int syurui, const Problem& problem, bool judged_right, std::string_view whole,
                         std::string_view den, std::string_view num);

// The table row of a mistake (`none` and `blank` included), and the mistake
// a record's key names (nothing for a key this program does not know).
const MistakePattern& pattern_of(Mistake mistake);
std::optional<Mistake> mistake_from_key(std::string_view key);

// The operands of a problem as fractions: two for a two-term type, three for
// a three-term one. Nothing where a denominator is 0.
struct Operands {
  std::array<Fraction, 3> value{};
  std::array<Mixed, 3> as_written{};
  int count = 0;
};
std::optional<Operands> operands_of(int syurui, const Problem& problem);

}  // namespace bunsu
