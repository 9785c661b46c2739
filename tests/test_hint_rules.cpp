// SPDX-License-Identifier: GPL-3.0-or-later
// The hint pictures of the two-term drill: the strips and product forms of
// both hint levels against worked problems, the odd problems a teacher's file
// may hold, and every line of the shipped files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "base/numbers.h"
#include "rules/hint_picture.h"

namespace bunsu {
namespace {

// Indexes the catalogue without a range check, so a caller must pass a valid position. The tests
// here pass 0 to 19; a negative number would become a huge index through the cast.
const Exercise& type(int syurui) { return catalogue[static_cast<std::size_t>(syurui)]; }

// The operand labels as numbers, the answer's denominator and the factors:
// all that the hints read of a problem.
Problem problem(int wa, int da, int na, int wb, int db, int nb, int d, int hojo1 = 0, int hojo2 = 0) {
  // Lets the tests write plain ints for 16-bit fields. A value outside the 16-bit range would be
  // changed by the cast without notice, so the extreme cases stop at the type's own limits.
  const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
  Problem p;
  // Each operand goes in as whole, denominator, numerator, in that order: 1 3/4 is 1, 4, 3 and 2/5
  // is 0, 5, 2. A denominator of 0 stands for an operand without a fraction part.
  p.mon = {i16(wa), i16(da), i16(na), i16(wb), i16(db), i16(nb)};
  // The captions are made from the narrowed numbers, so text and number cannot disagree within one
  // problem.
  for (std::size_t k = 0; k < 6; ++k) p.captions[k] = std::to_string(p.mon[k]);
  // Of the answer only the denominator is filled in. The expected drawings therefore show a result
  // worked out from the operands, not one copied from the problem.
  p.answer.bunbo = i16(d);
  p.hojo1 = i16(hojo1);
  p.hojo2 = i16(hojo2);
  return p;
}

// The light colours get short names to keep the expected strings brief: light_blue reads "blue"
// and light_red reads "red".
std::string colour_name(PaletteIndex c) {
  switch (c) {
    case palette_index::black: return "black";
    case palette_index::green: return "green";
    case palette_index::grey: return "grey";
    case palette_index::light_blue: return "blue";
    case palette_index::light_red: return "red";
    case palette_index::yellow: return "yellow";
  }
  // A colour outside the list still yields a readable name with its number, so a wrong colour
  // shows up in the failure text instead of passing as a known one.
  return "c" + std::to_string(c);
}

// A strip's drawing in a line: "clear; fill <first row> <colour>; rules
// <colour>: <rows>". Fills always reach the bottom and every operation spans
// the strip's width; the invariant checks below hold them to that.
std::string drawing(const StripPicture& s) {
  std::string out;
  // The loop header does not advance i. Every case has to do it, because the line case takes a
  // whole run of operations at once; a new kind without its own step would loop forever.
  for (std::size_t i = 0; i < s.ops.size();) {
    const StripOp& op = s.ops[i];
    if (!out.empty()) out += "; ";
    switch (op.kind) {
      case StripOp::Kind::clear:
        // Yellow is the expected ground and stays unnamed. Any other ground is spelled out, so it
        // fails the comparison with a plain "clear".
        out += op.colour == palette_index::yellow ? "clear" : "clear to " + colour_name(op.colour);
        ++i;
        break;
      case StripOp::Kind::box:
        // Just the first row is written. The last row and the width are left out of the text,
        // which is why a wrong one has to be caught by expect_inside.
        out += "fill " + std::to_string(op.y1) + " " + colour_name(op.colour);
        ++i;
        break;
      case StripOp::Kind::line:
        out += "rules " + colour_name(op.colour) + ":";
        // Gathers neighbouring rules of one colour into one group. A change of colour or kind ends
        // the run, so black rules after red ones start a new "rules" entry. The first pass always
        // matches the operation just read, which guarantees progress.
        for (; i < s.ops.size() && s.ops[i].kind == StripOp::Kind::line && s.ops[i].colour == op.colour; ++i)
          out += " " + std::to_string(s.ops[i].y1);
        break;
    }
  }
  // A strip without operations gives an empty string. Expected values use "" for a strip the hint
  // leaves alone, which differs from "clear", where the old drawing is wiped.
  return out;
}

// The expected text for strips[0] to strips[3] in index order. On screen the fourth strip stands
// between the operands and the result, so this order is not the order from left to right.
struct Drawn {
  const char* p1;
  const char* p2;
  const char* p3;
  const char* p4;
};

// Compares all four strips even after a mismatch, so one failing run shows the whole picture. The
// left side is a std::string, so the contents are compared and not the pointers.
void expect_drawings(const HintPicture& pic, const Drawn& want) {
  EXPECT_EQ(drawing(pic.strips[0]), want.p1) << "pichinto1";
  EXPECT_EQ(drawing(pic.strips[1]), want.p2) << "pichinto2";
  EXPECT_EQ(drawing(pic.strips[2]), want.p3) << "pichinto3";
  EXPECT_EQ(drawing(pic.strips[3]), want.p4) << "pichinto4";
}

// Each entry has three states: show, hide, or no value when the picture says nothing about the
// strip's visibility.
std::array<std::optional<bool>, 4> visibility(const HintPicture& pic) {
  return {pic.strips[0].visible, pic.strips[1].visible, pic.strips[2].visible, pic.strips[3].visible};
}

// Expected where a hint must not touch visibility. It is not the same as false, which would hide a
// strip that the first hint had shown.
constexpr std::optional<bool> unchanged = std::nullopt;

// Everything a picture must keep whatever the problem: strips inside the
// panel, every operation inside its strip (a rule may sit on row -1), fills
// from a row down to the bottom, and no more operations than the strip has
// rows. `placed` gives the strips' boxes when the picture itself places none.
void expect_inside(const HintPicture& pic, float bairitu, const std::array<std::optional<StripBox>, 4>& placed,
                   const std::string& where) {
  SCOPED_TRACE(where);
  for (std::size_t i = 0; i < 4; ++i) {
    const StripPicture& s = pic.strips[i];
    // A further hint may redraw strips without placing them. Its operations are then measured
    // against the boxes passed in, which the callers take from the first hint of the same problem.
    const std::optional<StripBox> box = s.box ? s.box : placed[i];
    if (s.box) {
      EXPECT_GE(s.box->height, 1) << "pichinto" << i + 1;
      EXPECT_LE(s.box->height, scaled(bairitu, 250)) << "pichinto" << i + 1;
      EXPECT_GE(s.box->left, 0);
      EXPECT_GE(s.box->top, 0);
      EXPECT_LE(s.box->left + s.box->width, scaled_px(bairitu, 350)) << "pichinto" << i + 1;
      EXPECT_LE(s.box->top + s.box->height, scaled_px(bairitu, 250)) << "pichinto" << i + 1;
    }
    if (s.ops.empty()) continue;
    // With no box from either source there is no height to measure against, so a fill or a rule
    // here counts as a failure.
    if (!box) {
      // Only clearing needs no place.
      for (const auto& op : s.ops) EXPECT_EQ(op.kind, StripOp::Kind::clear) << "pichinto" << i + 1;
      continue;
    }
    // The 3 comes from counting: one clear, one fill, and at most one rule for each row from -1 to
    // height - 1, which makes height + 1 rules. The cap catches drawings that repeat rules on the
    // same row or run on far past the strip.
    EXPECT_LE(s.ops.size(), static_cast<std::size_t>(box->height) + 3) << "pichinto" << i + 1;
    for (const auto& op : s.ops) {
      if (op.kind == StripOp::Kind::clear) continue;
      EXPECT_EQ(op.x1, 0);
      EXPECT_EQ(op.x2, box->width);
      if (op.kind == StripOp::Kind::box) {
        EXPECT_GE(op.y1, 0) << "pichinto" << i + 1;
        // A fill may start at the height itself. As y2 is exclusive, such a fill covers no row, so
        // equality is allowed here but not for rules.
        EXPECT_LE(op.y1, box->height) << "pichinto" << i + 1;
        EXPECT_EQ(op.y2, box->height) << "pichinto" << i + 1;
      } else {
        // Row -1 is the rule above the topmost part, just outside the strip. The parts' rules sit
        // one row above each part's first row, so part 0 gives -1.
        EXPECT_GE(op.y1, -1) << "pichinto" << i + 1;
        EXPECT_LT(op.y1, box->height) << "pichinto" << i + 1;
        EXPECT_EQ(op.y2, op.y1 + 1);
      }
    }
  }
}

// Collects the places set by one picture so that they can be handed to expect_inside for the next
// one, which may set none.
std::array<std::optional<StripBox>, 4> boxes_of(const HintPicture& pic) {
  return {pic.strips[0].box, pic.strips[1].box, pic.strips[2].box, pic.strips[3].box};
}

// ---------------------------------------------------------------------------

TEST(FirstHintStrips, WorkedExamples) {
  {
    SCOPED_TRACE("type 0, 2/5 + 1/5");
    const HintPicture pic = first_hint(problem(0, 5, 2, 0, 5, 1, 5), 1.0f, type(0));
    EXPECT_EQ(pic.shows, PanelContent::strips);
    // The height is five parts of 40 rows plus one bottom row: 5 x 40 + 1 = 201.
    EXPECT_EQ(pic.strips[0].box, (StripBox{25, 25, 75, 201}));
    EXPECT_EQ(pic.strips[1].box, (StripBox{125, 25, 75, 201}));
    EXPECT_EQ(pic.strips[2].box, (StripBox{250, 25, 75, 201}));
    // This layout has no use for the fourth strip. It gets no place but is still hidden
    // explicitly, in case an earlier problem had shown it.
    EXPECT_FALSE(pic.strips[3].box.has_value());
    EXPECT_EQ(visibility(pic), (std::array<std::optional<bool>, 4>{true, true, true, false}));
    // Shading grows from the bottom: 2/5 is 80 rows, so A's fill starts at 200 - 80 = 120, B's at
    // 160 and the sum's at 80. Rules lie at k x 40 - 1, giving 39, 79, 119 and 159.
    expect_drawings(pic, {"clear; fill 120 blue; rules black: 39 79 119 159",
                          "clear; fill 160 green; rules black: 39 79 119 159",
                          "clear; fill 80 red; rules black: 39 79 119 159", ""});
    // The fills and rules span the strip's 75 columns.
    EXPECT_EQ(pic.strips[0].ops[1], (StripOp{StripOp::Kind::box, 0, 120, 75, 201, palette_index::light_blue}));
    EXPECT_EQ(pic.strips[0].ops[2], (StripOp{StripOp::Kind::line, 0, 39, 75, 40, palette_index::black}));
    EXPECT_FALSE(pic.captions.has_value());
  }
  {
    SCOPED_TRACE("type 1, 1 3/4 + 2 2/4: a whole is carried");
    const HintPicture pic = first_hint(problem(1, 4, 3, 2, 4, 2, 4), 1.0f, type(1));
    EXPECT_EQ(pic.strips[0].box, (StripBox{20, 25, 60, 201}));
    EXPECT_EQ(pic.strips[1].box, (StripBox{100, 25, 60, 201}));
    EXPECT_EQ(pic.strips[2].box, (StripBox{270, 25, 60, 201}));
    // The carried whole stands at 200, left of the result at 270, so the two read together as a
    // mixed number.
    EXPECT_EQ(pic.strips[3].box, (StripBox{200, 25, 60, 201}));
    EXPECT_EQ(visibility(pic), (std::array<std::optional<bool>, 4>{true, true, true, true}));
    // 3/4 + 2/4 is 5/4. One whole moves to the fourth strip, filled from row 0, and the remaining
    // 1/4 starts at 200 - 50 = 150.
    expect_drawings(pic, {"clear; fill 50 blue; rules black: 49 99 149", "clear; fill 100 green; rules black: 49 99 149",
                          "clear; fill 150 red; rules black: 49 99 149", "clear; fill 0 red; rules black: 49 99 149"});
  }
  {
    SCOPED_TRACE("type 3, 1/2 + 1/3 on the answer's sixths");
    const HintPicture pic = first_hint(problem(0, 2, 1, 0, 3, 1, 6), 1.0f, type(3));
    // The answer's denominator sets the height for unlike fractions: 200 / 6 is cut to 33 rows,
    // and 6 x 33 + 1 = 199. Halves and thirds then fall on whole rows, at 99 and 66.
    EXPECT_EQ(pic.strips[0].box, (StripBox{25, 25, 75, 199}));
    EXPECT_EQ(visibility(pic), (std::array<std::optional<bool>, 4>{true, true, true, false}));
    expect_drawings(pic, {"clear; fill 99 blue; rules red: -1 98", "clear; fill 132 green; rules red: -1 65 131",
                          "clear; fill 33 red", ""});
  }
  {
    SCOPED_TRACE("type 4, 1/6 + 1/3: parts of a third of a pixel are rounded");
    const HintPicture pic = first_hint(problem(0, 6, 1, 0, 3, 1, 2), 1.0f, type(4));
    // With halves the whole is 200 rows, so a sixth is 33.33. A's fill starts at 166.67, drawn as
    // 167, and the second rule at 65.67 goes to 66. Rounding each position separately keeps the
    // error from adding up over the parts.
    expect_drawings(pic, {"clear; fill 167 blue; rules red: -1 32 66 99 132 166",
                          "clear; fill 133 green; rules red: -1 66 132", "clear; fill 100 red", ""});
  }
}

TEST(FirstHintStrips, HalfRowsRoundTheSameWayForRulesAndShading) {
  // 3/4 - 1/12 = 2/3: quarters of 198 rows are 49.5 rows. A's top edge
  // (row 49.5) and the rule just above it (48.5) must stay one row apart.
  const HintPicture pic = first_hint(problem(0, 4, 3, 0, 12, 1, 3), 1.0f, type(10));
  // Halves go up in both places: the fill at 49.5 starts on row 50 and its rule at 48.5 on row 49.
  // Rounding halves to even would put them at 50 and 48 and leave a gap.
  expect_drawings(pic, {"clear; fill 50 blue; rules red: -1 49 98 148",
                        "clear; fill 182 green; rules red: -1 16 32 49 65 82 98 115 131 148 164 181",
                        "clear; fill 66 red", ""});
}

TEST(FirstHintStrips, ScaleFactorPlacesThroughTheLayoutRounding) {
  // 1.28 (768 rows): boxes round halves to even as every placed control does,
  // and the part height is taken from 200 x 1.28 in single precision (256).
  const HintPicture pic = first_hint(problem(0, 5, 2, 0, 5, 1, 5), 1.28f, type(0));
  // 256 / 5 is cut to 51 rows, and 5 x 51 + 1 gives 256. If 200 x 1.28 came out just below 256,
  // the cut would still give 51 here, but the input to it would differ.
  EXPECT_EQ(pic.strips[0].box, (StripBox{32, 32, 96, 256}));
  EXPECT_EQ(pic.strips[2].box, (StripBox{320, 32, 96, 256}));
  EXPECT_EQ(drawing(pic.strips[0]), "clear; fill 153 blue; rules black: 50 101 152 203");
  // 0.9 (540 rows): 25 x 0.9 = 22.5 goes to 22, the carry layout's 60 to 54.
  const HintPicture carry = first_hint(problem(1, 4, 3, 2, 4, 2, 4), 0.9f, type(2));
  // 200 x 0.9 = 180 gives both the left edge and the rows of a whole. Four parts of 45 rows plus
  // the bottom row make the height of 181.
  EXPECT_EQ(carry.strips[3].box, (StripBox{180, 22, 54, 181}));
}

TEST(FirstHintStrips, CarryBorrowAndWholeOperands) {
  const struct {
    const char* what;
    int syurui;
    Problem p;
    // Whether the fourth strip is on screen. It holds a carried whole or a borrowed one, and stays
    // hidden when neither is needed.
    bool extra_shown;
    Drawn want;
  } cases[] = {
      {"exact carry: the result is one whole and nothing is carried", 1, problem(1, 4, 1, 1, 4, 3, 0), false,
       {"clear; fill 150 blue; rules black: 49 99 149", "clear; fill 50 green; rules black: 49 99 149",
        "clear; fill 0 red; rules black: 49 99 149", "clear; rules black: 49 99 149"}},
      {"equal numerators: no borrow, the result only its bottom row", 7, problem(2, 5, 3, 1, 5, 3, 0), false,
       {"clear; fill 80 blue; rules black: 39 79 119 159", "clear; fill 80 green; rules black: 39 79 119 159",
        "clear; fill 200 red; rules black: 39 79 119 159", "clear; rules black: 39 79 119 159"}},
      {"borrow: 3 1/5 - 1 3/5", 8, problem(3, 5, 1, 1, 5, 3, 5), true,
       {"clear; fill 160 blue; rules black: 39 79 119 159", "clear; fill 80 green; rules black: 39 79 119 159",
        "clear; fill 80 red; rules black: 39 79 119 159", "clear; fill 0 blue; rules black: 39 79 119 159"}},
      {"whole first operand in B's fifths: 3 - 1 2/5", 7, problem(3, 0, 0, 1, 5, 2, 5), true,
       {"clear; fill 200 blue; rules black: 39 79 119 159", "clear; fill 120 green; rules black: 39 79 119 159",
        "clear; fill 80 red; rules black: 39 79 119 159", "clear; fill 0 blue; rules black: 39 79 119 159"}},
      {"unlike carry: 1 2/3 + 1 1/2 = 3 1/6", 5, problem(1, 3, 2, 1, 2, 1, 6), true,
       {"clear; fill 66 blue; rules red: -1 65 131", "clear; fill 99 green; rules red: -1 98", "clear; fill 165 red",
        "clear; fill 0 red"}},
      {"unlike without carry: 1 1/3 + 1 1/2 = 2 5/6", 5, problem(1, 3, 1, 1, 2, 1, 6), false,
       {"clear; fill 132 blue; rules red: -1 65 131", "clear; fill 99 green; rules red: -1 98", "clear; fill 33 red",
        "clear"}},
      {"unlike borrow: 3 1/4 - 1 1/2 = 1 3/4", 11, problem(3, 4, 1, 1, 2, 1, 4), true,
       {"clear; fill 150 blue; rules red: -1 49 99 149", "clear; fill 100 green; rules red: -1 99", "clear; fill 49 red",
        "clear; fill 0 blue"}},
      {"unlike without borrow: 3 1/2 - 1 1/4 = 2 1/4", 11, problem(3, 2, 1, 1, 4, 1, 4), false,
       {"clear; fill 100 blue; rules red: -1 99", "clear; fill 150 green; rules red: -1 49 99 149",
        "clear; fill 150 red", "clear"}},
      {"whole first operand, unlike: 3 - 1 1/3 = 1 2/3", 11, problem(3, 0, 0, 1, 3, 1, 3), false,
       {"clear; fill 0 blue", "clear; fill 132 green; rules red: -1 65 131", "clear; fill 65 red", "clear"}},
      {"first numerator 0 takes B's parts for A's rules", 3, problem(0, 4, 0, 0, 2, 1, 2), false,
       {"clear; fill 200 blue; rules red: -1 99 199", "clear; fill 100 green; rules red: -1 99", "clear; fill 100 red",
        ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the unlike borrow cases the result starts one row above its exact share: 3/4 of 200 rows
    // would start at 50 and the expected row is 49. A change of rounding in that branch shows up
    // here first.
    const HintPicture pic = first_hint(c.p, 1.0f, type(c.syurui));
    expect_drawings(pic, c.want);
    EXPECT_EQ(pic.strips[3].visible, c.extra_shown);
    // Outside the three-strip layout the fourth strip is placed even when hidden, so a later step
    // can draw in it without placing it again.
    EXPECT_EQ(pic.strips[3].box.has_value(), type(c.syurui).strips != StripLayout::three_strip);
  }
}

TEST(FurtherHintStrips, WorkedExamples) {
  {
    SCOPED_TRACE("type 2, 1 3/8 + 2 1/8 = 3 1/2: eighths regrouped into halves");
    const Problem p = problem(1, 8, 3, 2, 8, 1, 2);
    // 3/8 + 1/8 is 4/8, so the fill starts at 100 while the rules still mark eighths of 25 rows.
    EXPECT_EQ(drawing(first_hint(p, 1.0f, type(2)).strips[2]),
              "clear; fill 100 red; rules black: 24 49 74 99 124 149 174");
    const HintPicture pic = further_hint(p, 1.0f, type(2));
    // The shaded height stays at 100 and just the rules change, from eighths to halves. That is
    // how the picture shows 4/8 and 1/2 to be the same amount.
    expect_drawings(pic, {"", "", "clear; fill 100 red; rules black: -1 99", ""});
    EXPECT_FALSE(pic.shows.has_value());
    // The strips keep the place and visibility the first hint gave them, so this picture makes
    // sense only after it.
    for (const auto& s : pic.strips) EXPECT_FALSE(s.box.has_value() || s.visible.has_value());
  }
  {
    SCOPED_TRACE("type 4, 1/6 + 1/3 = 1/2: every strip in halves");
    const HintPicture pic = further_hint(problem(0, 6, 1, 0, 3, 1, 2), 1.0f, type(4));
    // For unlike fractions all three strips are redrawn in the answer's parts. The fills match the
    // first hint's, and grey rules on the operands set them apart from the black ones on the
    // result.
    expect_drawings(pic, {"clear; fill 167 blue; rules grey: 99", "clear; fill 133 green; rules grey: 99",
                          "clear; fill 100 red; rules black: 99", ""});
    EXPECT_EQ(visibility(pic), (std::array<std::optional<bool>, 4>{unchanged, unchanged, unchanged, unchanged}));
  }
  {
    SCOPED_TRACE("type 3, 1/2 + 1/3 = 5/6");
    expect_drawings(further_hint(problem(0, 2, 1, 0, 3, 1, 6), 1.0f, type(3)),
                    {"clear; fill 99 blue; rules grey: 32 65 98 131 164",
                     "clear; fill 132 green; rules grey: 32 65 98 131 164",
                     "clear; fill 33 red; rules black: 32 65 98 131 164", ""});
  }
}

TEST(FurtherHintStrips, WhatChangesAndWhatStays) {
  const struct {
    const char* what;
    int syurui;
    Problem p;
    // No value where the fourth strip is left as it was. True or false appears in the rows where
    // the further hint redraws that strip and so decides its visibility again.
    std::optional<bool> extra_shown;
    Drawn want;
  } cases[] = {
      {"type 0 answer in the operands' parts: redrawn as before", 0, problem(0, 5, 2, 0, 5, 1, 5), unchanged,
       {"", "", "clear; fill 80 red; rules black: -1 39 79 119 159", ""}},
      {"type 6 answer in the operands' parts", 6, problem(0, 7, 5, 0, 7, 2, 7), unchanged, {"", "", "", ""}},
      {"type 6 reduced: 5/6 - 1/6 = 2/3", 6, problem(0, 6, 5, 0, 6, 1, 3), unchanged,
       {"", "", "clear; fill 66 red; rules black: -1 65 131", ""}},
      {"type 1 answer keeps the first denominator", 1, problem(1, 4, 1, 1, 4, 2, 4), unchanged, {"", "", "", ""}},
      {"type 7 whole first operand, answer keeps B's fifths", 7, problem(3, 0, 0, 1, 5, 2, 5), unchanged,
       {"", "", "", ""}},
      {"whole-number answer: nothing to reduce", 2, problem(1, 2, 1, 2, 2, 1, 0), unchanged, {"", "", "", ""}},
      {"answer's denominator that does not divide the parts", 2, problem(1, 6, 1, 1, 6, 1, 4), unchanged,
       {"", "", "", ""}},
      {"negative answer denominator", 8, problem(3, 6, 1, 1, 6, 3, -3), unchanged, {"", "", "", ""}},
      {"carry: only the rest is regrouped, the carried whole stays", 2, problem(1, 4, 3, 2, 4, 3, 2), unchanged,
       {"", "", "clear; fill 100 red; rules black: -1 99", ""}},
      {"borrow, reduced: 3 1/6 - 1 5/6 = 1 1/3", 8, problem(3, 6, 1, 1, 6, 5, 3), unchanged,
       {"", "", "clear; fill 132 red; rules black: -1 65 131", ""}},
      {"unlike carry: the carried whole gets the answer's parts", 5, problem(1, 3, 2, 1, 2, 1, 6), true,
       {"clear; fill 66 blue; rules grey: 32 65 98 131 164", "clear; fill 99 green; rules grey: 32 65 98 131 164",
        "clear; fill 165 red; rules black: 32 65 98 131 164", "clear; fill 0 red; rules black: 32 65 98 131 164"}},
      {"unlike, no borrow: pichinto4 cleared, hidden, ruled", 11, problem(3, 2, 1, 1, 4, 1, 4), false,
       {"clear; fill 100 blue; rules grey: 49 99 149", "clear; fill 150 green; rules grey: 49 99 149",
        "clear; fill 150 red; rules black: 49 99 149", "clear; rules black: 49 99 149"}},
      {"whole first operand, unlike: A shaded whole, now ruled", 11, problem(3, 0, 0, 1, 3, 1, 3), false,
       {"clear; fill 0 blue; rules grey: 65 131", "clear; fill 132 green; rules grey: 65 131",
        "clear; fill 65 red; rules black: 65 131", "clear; rules black: 65 131"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HintPicture pic = further_hint(c.p, 1.0f, type(c.syurui));
    // An empty string in the table is a real check: the strip must get no operation at all, not
    // even a clear that would wipe the first hint's drawing.
    expect_drawings(pic, c.want);
    EXPECT_EQ(pic.strips[3].visible, c.extra_shown);
    EXPECT_FALSE(pic.shows.has_value());
  }
}

TEST(HintStrips, ProblemsThatCannotBeDrawnLeaveClearedStrips) {
  const struct {
    const char* what;
    int syurui;
    Problem p;
  } cases[] = {
      {"unlike, whole-number answer", 3, problem(0, 2, 1, 0, 2, 1, 0)},
      {"unlike carry layout, whole-number answer", 5, problem(1, 2, 1, 1, 2, 1, 0)},
      {"unlike borrow layout, whole-number answer", 11, problem(3, 2, 1, 1, 2, 1, 0)},
      {"unlike, second operand without fraction part", 4, problem(0, 3, 1, 1, 0, 0, 3)},
      {"unlike, first operand without fraction part outside the borrow layout", 9, problem(1, 0, 0, 0, 3, 1, 3)},
      {"unlike, parts thinner than a pixel", 10, problem(0, 4, 3, 0, 12, 1, 300)},
      {"unlike, negative denominators", 3, problem(0, -2, 1, 0, 3, 1, -6)},
      {"like, neither operand with a fraction part", 0, problem(1, 0, 0, 2, 0, 0, 5)},
      {"like, negative base denominator", 8, problem(3, -5, 1, 1, 6, 3, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool three = type(c.syurui).strips == StripLayout::three_strip;
    const HintPicture first = first_hint(c.p, 1.0f, type(c.syurui));
    // Placed as an uncut whole, shown, and cleared: nothing of an earlier problem shows.
    for (std::size_t i = 0; i < (three ? 3u : 4u); ++i) {
      // Fatal on purpose, since the next line reads through the optional, which must hold a box.
      ASSERT_TRUE(first.strips[i].box.has_value());
      // With no usable part height the strip falls back to the uncut whole, 200 + 1 rows.
      EXPECT_EQ(first.strips[i].box->height, 201);
    }
    expect_drawings(first, {"clear", "clear", "clear", three ? "" : "clear"});
    EXPECT_EQ(visibility(first), (std::array<std::optional<bool>, 4>{true, true, true, false}));

    const HintPicture further = further_hint(c.p, 1.0f, type(c.syurui));
    // The two families differ in what the further hint owns: the result strip alone for
    // same_strips, every strip of the layout otherwise.
    if (type(c.syurui).hint == HintFamily::same_strips) {
      // Only the result strip is the further hint's to redraw.
      expect_drawings(further, {"", "", "clear", ""});
    } else {
      expect_drawings(further, {"clear", "clear", "clear", three ? "" : "clear"});
      // In the four-strip layouts the redraw hides the fourth strip again, while the three-strip
      // layout leaves it without a word.
      EXPECT_EQ(further.strips[3].visible, three ? unchanged : std::optional<bool>{false});
    }
  }
}

TEST(HintStrips, ScaleFactorsNoWindowHasPlaceNothing) {
  // NaN compares false with everything, so a guard that merely rejects values at or below zero
  // would let it through. Infinity and 1e6 test the upper end.
  const float scales[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), 1e6f};
  for (const float b : scales) {
    SCOPED_TRACE(b);
    // Clearing needs no coordinates, so it still happens when no place can be worked out. That
    // wipes what an earlier hint had drawn.
    const HintPicture first = first_hint(problem(0, 5, 2, 0, 5, 1, 5), b, type(0));
    expect_drawings(first, {"clear", "clear", "clear", ""});
    for (const auto& s : first.strips) EXPECT_FALSE(s.box.has_value());
    expect_drawings(further_hint(problem(1, 3, 2, 1, 2, 1, 6), b, type(5)), {"clear", "clear", "clear", "clear"});
  }
}

TEST(ProductForm, CaptionsOfBothLevels) {
  const struct {
    const char* what;
    int syurui;
    Problem p;
    // Captions run numerator, denominator, numerator, denominator. Division is already turned
    // round: 1 1/2 / 2 2/3 becomes 3/2 x 3/8, so 3, 2, 3, 8. hojo1 cancels the inner pair,
    // captions 1 and 2, and hojo2 the outer pair, 0 and 3: 3/4 x 2/9 with 2 and 3 becomes 1/2 x
    // 1/3.
    std::array<std::string, 4> first, further;
  } cases[] = {
      {"19: 1 1/2 / 2 2/3", 19, problem(1, 2, 1, 2, 3, 2, 0), {"3", "2", "3", "8"}, {"3", "2", "3", "8"}},
      {"14: 3/4 x 2/9, factors 2 and 3", 14, problem(0, 4, 3, 0, 9, 2, 0, 2, 3), {"3", "4", "2", "9"},
       {"1", "2", "1", "3"}},
      {"18: 4/9 / 2/3, factors 3 and 2", 18, problem(0, 9, 4, 0, 3, 2, 0, 3, 2), {"4", "9", "3", "2"},
       {"2", "3", "1", "1"}},
      {"12: 2/3 x 4", 12, problem(0, 3, 2, 0, 0, 4, 3), {"2", "3", "4", "1"}, {"2", "3", "4", "1"}},
      {"12: 5/6 x 4, factor 2", 12, problem(0, 6, 5, 0, 0, 4, 3, 2), {"5", "6", "4", "1"}, {"5", "3", "2", "1"}},
      {"13: whole 2 x 3", 13, problem(2, 0, 0, 0, 0, 3, 0), {"2", "1", "3", "1"}, {"2", "1", "3", "1"}},
      {"13: 1 1/3 x 6, factor 3", 13, problem(1, 3, 1, 0, 0, 6, 0, 3), {"4", "3", "6", "1"}, {"4", "1", "2", "1"}},
      {"15: whole 2 x 1 1/3, factors 0", 15, problem(2, 0, 0, 1, 3, 1, 3), {"2", "1", "4", "3"}, {"2", "1", "4", "3"}},
      {"16: 2/3 / 4, factor 2", 16, problem(0, 3, 2, 0, 0, 4, 6, 0, 2), {"2", "3", "1", "4"}, {"1", "3", "1", "2"}},
      {"17: 1 1/2 / 3, factor 3", 17, problem(1, 2, 1, 0, 0, 3, 2, 0, 3), {"3", "2", "1", "3"}, {"1", "2", "1", "1"}},
      // A factor that does not divide both numbers of its pair cancels
      // neither: halving only the 2 would turn 6/45 into 3/45.
      {"14: factor 2 divides the 2 but not the 5", 14, problem(0, 5, 3, 0, 9, 2, 0, 2), {"3", "5", "2", "9"},
       {"3", "5", "2", "9"}},
      {"12: a second factor facing the 1 cancels nothing", 12, problem(0, 3, 4, 0, 0, 5, 0, 0, 2),
       {"4", "3", "5", "1"}, {"4", "3", "5", "1"}},
      {"14: negative factors count as 1", 14, problem(0, 4, 3, 0, 9, 2, 0, -2, -3), {"3", "4", "2", "9"},
       {"3", "4", "2", "9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HintPicture first = first_hint(c.p, 1.0f, type(c.syurui));
    EXPECT_EQ(first.shows, PanelContent::product_form);
    // The product form takes the place of the strips, so all four are hidden explicitly, including
    // any left over from a strip problem.
    EXPECT_EQ(visibility(first), (std::array<std::optional<bool>, 4>{false, false, false, false}));
    ASSERT_TRUE(first.captions.has_value());
    EXPECT_EQ(*first.captions, c.first);

    const HintPicture further = further_hint(c.p, 1.0f, type(c.syurui));
    EXPECT_FALSE(further.shows.has_value());
    // The further hint replaces captions alone. The panel and the hidden strips stay as the first
    // hint left them.
    for (const auto& s : further.strips) EXPECT_TRUE(s.ops.empty() && !s.visible && !s.box);
    ASSERT_TRUE(further.captions.has_value());
    EXPECT_EQ(*further.captions, c.further);
  }
}

TEST(HintPictures, ExtremeInputsStayInsideTheirStrips) {
  // The limits are held as int because problem() takes ints. Negating the lowest value or
  // multiplying two of the highest does not fit 16 bits, so these cases need wider arithmetic in
  // the hints.
  constexpr int lo = std::numeric_limits<std::int16_t>::min();
  constexpr int hi = std::numeric_limits<std::int16_t>::max();
  const Problem problems[] = {
      problem(lo, lo, lo, lo, lo, lo, lo, lo, lo),
      problem(hi, hi, hi, hi, hi, hi, hi, hi, hi),
      problem(-1, -1, -1, -1, -1, -1, -1, -1, -1),
      problem(0, 0, 0, 0, 0, 0, 0, 0, 0),
      problem(0, 1, hi, 0, 1, hi, 1, lo, hi),    // numerators far above the parts
      problem(0, 5, lo, 0, 5, lo, 5),            // numerators far below
      problem(0, hi, 1, 0, hi, hi, 1),           // parts far thinner than a row
      problem(0, hi, 0, 0, 2, 1, 200),           // zero numerator: countless rules past the strip
      problem(hi, 7, 3, hi, 2, 1, 14, hi, -1),
      problem(3, 0, 0, 1, 3, lo, 3),             // whole first operand, negative B
  };
  // From a 30-row window up to the tallest a 16-bit height gives.
  const float scales[] = {1.0f, 1.8f, 0.05f, 32767.0f / 600.0f};
  // Every type meets every problem, even one its layout was never meant for: 20 types, 10 problems
  // and 4 scales make 800 pairs of pictures.
  for (int syurui = 0; syurui < 20; ++syurui) {
    for (const auto& p : problems) {
      for (const float b : scales) {
        const std::string where = "type " + std::to_string(syurui) + " at " + std::to_string(b) + ", mon " +
                                  std::to_string(p.mon[0]) + " " + std::to_string(p.mon[1]) + " " +
                                  std::to_string(p.mon[2]) + " " + std::to_string(p.mon[4]) + " " +
                                  std::to_string(p.mon[5]) + ", D " + std::to_string(p.answer.bunbo);
        const HintPicture first = first_hint(p, b, type(syurui));
        expect_inside(first, b, {}, where + ", first");
        // The boxes must come from the first hint at the same scale. Those of another scale would
        // give wrong limits for the redrawn strips.
        expect_inside(further_hint(p, b, type(syurui)), b, boxes_of(first), where + ", further");
      }
    }
  }
}

// ---------------------------------------------------------------------------

struct FileLine {
  // Kept with its line because the type decides how the line is read: which fields hold factors
  // and which layout is drawn.
  int syurui;
  std::string line;
};

std::vector<FileLine> shipped_lines() {
  std::vector<FileLine> all;
  for (int syurui = 0; syurui < 20; ++syurui) {
    const std::string path = std::string(BUNSU_SOURCE_DIR) + "/data/" + std::string(type(syurui).file);
    const ReadResult read = read_problem_file(path);
    // A non-fatal check, as GoogleTest's fatal ones cannot be used in a function that returns a
    // value. After a failed read the loop goes on to the next file.
    EXPECT_EQ(read.error, ReadError::none) << path;
    EXPECT_GE(read.problems.count, 20) << path;
    for (int k = 0; k < read.problems.count; ++k)
      all.push_back({syurui, read.problems.lines[static_cast<std::size_t>(k)]});
  }
  return all;
}

// A field that is absent or does not convert reads as 0, the same as a field holding 0. The
// comparison with decode_two_term in the test below is what ties these numbers to the drill's own
// reading.
std::int16_t field(const std::string& line, int n) { return to_int16(field_value(line, n)).value_or(0); }

int visible_rules(const StripPicture& s) {
  int count = 0;
  // Leaves out row -1, which lies above the strip. A strip cut into n parts then counts n - 1
  // rules whether or not its top rule was drawn.
  for (const auto& op : s.ops) count += op.kind == StripOp::Kind::line && op.y1 >= 0;
  return count;
}

// The rows of the result's fill above the bottom row, against the answer's
// fraction part of the whole: they agree to within the rounding of a row.
void expect_result_is_answer(const StripPicture& result, std::int64_t bunbo, std::int64_t bunsi) {
  const StripOp* fill = nullptr;
  // Keeps the last fill if there are several, since that one is painted on top.
  for (const auto& op : result.ops)
    if (op.kind == StripOp::Kind::box) fill = &op;
  // Being fatal, this leaves the helper before the null pointer is read, but the calling test
  // carries on with its next check.
  ASSERT_NE(fill, nullptr);
  const std::int64_t shaded = fill->y2 - 1 - fill->y1;  // the h of "shade h"
  const std::int64_t whole = fill->y2 - 1;
  // A whole-number answer has no fraction to compare. The strip is then empty after equal
  // numerators cancel, or full when the parts add up to exactly one whole.
  if (bunbo == 0) {
    EXPECT_TRUE(shaded == 0 || shaded == whole) << shaded;
  } else {
    // Multiplied out to stay in integers, this allows two rows either way. For 3 1/4 - 1 1/2 = 1
    // 3/4 the fill from row 49 shades 151 of 200 rows: 151 x 4 - 3 x 200 = 4, within the limit of
    // 8.
    EXPECT_LE(std::llabs(shaded * bunbo - bunsi * whole), 2 * bunbo) << shaded << " of " << whole;
  }
}

TEST(ShippedProblemFiles, EveryLineGivesATruePictureInsideThePanel) {
  const auto lines = shipped_lines();
  // Twenty files of at least 20 lines each. It stops the test from passing on an empty list when
  // files could not be read.
  ASSERT_GE(lines.size(), 400u);
  for (const auto& [syurui, line] : lines) {
    const Exercise& e = type(syurui);
    // Fields 10 and 11 are read as factors just for the types that have cancelling; for the others
    // 0 is passed, which cancels nothing.
    const Problem p = problem(field(line, 1), field(line, 2), field(line, 3), field(line, 4), field(line, 5),
                              field(line, 6), field(line, 8), has_cancelling(syurui) ? field(line, 10) : 0,
                              has_cancelling(syurui) ? field(line, 11) : 0);
    // The drill reads the same numbers off the line.
    const Problem shown = decode_two_term(line, syurui);
    ASSERT_EQ(shown.mon, p.mon) << line;
    ASSERT_EQ(shown.answer.bunbo, p.answer.bunbo) << line;
    ASSERT_EQ(shown.hojo1, p.hojo1) << line;
    ASSERT_EQ(shown.hojo2, p.hojo2) << line;
    // Fields 7 to 9 are the answer's whole, denominator and numerator. Held in 64 bits, they leave
    // room for the products below.
    const std::int64_t seisu = field(line, 7), bunbo = field(line, 8), bunsi = field(line, 9);

    for (const float b : {1.0f, 1.8f}) {
      const std::string where = std::string(e.file) + " \"" + line + "\" at " + std::to_string(b);
      SCOPED_TRACE(where);
      const HintPicture first = first_hint(p, b, e);
      const HintPicture further = further_hint(p, b, e);
      expect_inside(first, b, {}, "first");
      expect_inside(further, b, boxes_of(first), "further");

      if (e.hint == HintFamily::product_form) {
        ASSERT_TRUE(first.captions && further.captions);
        // Both product forms are worth the file's answer.
        for (const auto& captions : {*first.captions, *further.captions}) {
          const std::int64_t c0 = std::stoll(captions[0]), c1 = std::stoll(captions[1]);
          const std::int64_t c2 = std::stoll(captions[2]), c3 = std::stoll(captions[3]);
          // Checked before the cross-multiplication, where a zero denominator on both sides could
          // make a wrong picture look equal.
          ASSERT_GT(c1 * c3, 0);
          if (bunbo == 0)
            EXPECT_EQ(c0 * c2, seisu * c1 * c3);
          else
            EXPECT_EQ(c0 * c2 * bunbo, (seisu * bunbo + bunsi) * c1 * c3);
        }
        // The file's factors cancel what they say they do.
        if (p.hojo1 > 1 || p.hojo2 > 1) {
          // Both forms having the right value is not enough, since an uncancelled copy would have
          // it too. With a factor above 1 the captions must really change.
          EXPECT_NE(*first.captions, *further.captions);
        }
        continue;
      }

      // Every strip of the layout is drawn, the result showing the answer.
      const std::size_t strips = e.strips == StripLayout::three_strip ? 3 : 4;
      // Two operations are the least a drawn strip has, a clear and a fill. The fourth strip is
      // left out because it may rightly be cleared and nothing more.
      for (std::size_t i = 0; i < 3; ++i) EXPECT_GE(first.strips[i].ops.size(), 2u) << "pichinto" << i + 1;
      expect_result_is_answer(first.strips[2], bunbo, bunsi);
      const std::int16_t da = p.mon[1], db = p.mon[4];
      if (e.hint == HintFamily::same_strips) {
        // Like fractions share one denominator. When A is a whole number its own is 0, so B's is
        // used, as in 3 - 1 2/5, where every strip is cut into fifths.
        const int n = da != 0 ? da : db;
        for (std::size_t i = 0; i < strips; ++i) EXPECT_EQ(visible_rules(first.strips[i]), n - 1);
        // No operations means the answer is already in the operands' parts or is a whole number,
        // so there is nothing to regroup.
        if (!further.strips[2].ops.empty()) {
          EXPECT_EQ(visible_rules(further.strips[2]), bunbo - 1);
          expect_result_is_answer(further.strips[2], bunbo, bunsi);
        }
      } else {
        // A whole first operand is shaded without cuts in the first hint, hence no rules when da
        // is 0.
        EXPECT_EQ(visible_rules(first.strips[0]), da == 0 ? 0 : da - 1);
        EXPECT_EQ(visible_rules(first.strips[1]), db - 1);
        // After the further hint the operands are cut into the answer's parts as well. In the
        // four-strip layouts this includes the fourth strip, which is ruled even while hidden.
        for (std::size_t i = 0; i < strips; ++i) EXPECT_EQ(visible_rules(further.strips[i]), bunbo - 1);
        expect_result_is_answer(further.strips[2], bunbo, bunsi);
      }
    }
  }
}

}  // namespace
}  // namespace bunsu
