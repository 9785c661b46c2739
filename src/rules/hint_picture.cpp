// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/hint_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "base/fraction.h"
#include "base/numbers.h"

namespace bunsu {

namespace {

using std::int64_t;
using Kind = StripOp::Kind;
namespace pal = palette_index;

// Where the strips of each layout stand, in design units.
struct StripLayoutRow {
  StripLayout layout;
  int width;                // every strip of the layout
  std::array<int, 4> left;  // pichinto1 to pichinto4
  bool extra_whole;         // pichinto4 belongs to the layout
};

constexpr std::array<StripLayoutRow, 3> layouts{{
    {StripLayout::three_strip, 75, {25, 125, 250, 0}, false},
    {StripLayout::carry, 60, {20, 100, 270, 200}, true},
    {StripLayout::borrow, 60, {85, 165, 265, 20}, true},
}};

constexpr int strip_top = 25;
constexpr int whole_height = 200;  // one whole, before it is cut into parts
constexpr int panel_width = 350;  // the panel's longer side

// The strips by role.
constexpr std::size_t strip_a = 0, strip_b = 1, strip_result = 2, strip_extra = 3;

// When the further hint of a like-denominator family has no reducing to
// show, besides an answer without fraction part. A problem of the first row
// whose answer keeps the operands' parts is still drawn: its result strip
// comes out as the first hint drew it.
struct ReducingRow {
  Operation operation;
  StripLayout layout;
  bool unchanged_when_d_is_da;
  bool unchanged_when_d_is_db;
};

constexpr std::array<ReducingRow, 4> reducing_rows{{
    {Operation::add, StripLayout::three_strip, false, false},
    {Operation::sub, StripLayout::three_strip, true, false},
    {Operation::add, StripLayout::carry, true, true},
    {Operation::sub, StripLayout::borrow, true, true},
}};

const StripLayoutRow* layout_row(StripLayout layout) {
  for (const auto& row : layouts)
    if (row.layout == layout) return &row;
  return nullptr;
}

// A scale factor a drill window can have: every place in the panel must
// still be a 16-bit pixel value. Anything else places nothing.
bool usable_scale(float bairitu) {
  return std::isfinite(bairitu) && bairitu > 0.0f &&
         scaled(bairitu, panel_width) <= static_cast<float>(std::numeric_limits<std::int16_t>::max());
}

// Whole pixels per part when one whole is cut into n parts, the product
// taken in single precision as every scaled value is; 0 when there is no
// such cut or a part would be thinner than a pixel.
int64_t part_height(float bairitu, int64_t n) {
  if (n < 1 || !usable_scale(bairitu)) return 0;
  return static_cast<int64_t>(std::floor(static_cast<double>(scaled(bairitu, whole_height)) / static_cast<double>(n)));
}

// num / den to the nearest pixel, a half going down the strip (den > 0).
//
// The unlike-denominator families cut a strip into parts of a real height.
// Every edge is worked out exactly as a fraction and rounded once, at the
// end, in both hint levels alike. Rounding halves always the same way (not to
// the even neighbour) keeps a rule and the shading edge one row below it one
// row apart whatever their fraction is.
int64_t nearest(int64_t num, int64_t den) {
  const int64_t twice = 2 * num + den;
  const int64_t d = 2 * den;
  return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}
int64_t nearest(Fraction f) { return nearest(f.num(), f.den()); }

struct Canvas {
  int width = 0;  // pixels
  int64_t rows = 0;
};

// Everything both levels work out alike for one strip picture. The shaded
// heights of the operands are exact fractions of rows, so that sums,
// differences and comparisons stay exact until they become rows.
struct Strips {
  const StripLayoutRow* layout = nullptr;
  bool unlike = false;     // built on the answer's denominator
  bool a_whole = false;    // a whole-number first operand, shaded as one whole
  int64_t n = 0, u = 0;    // parts of a whole, rows per part
  int64_t whole_rows = 0;  // n x u
  Fraction a, b;           // shaded heights of the operands, in rows
  Canvas canvas;
};

// Nothing when the picture cannot be drawn: no parts to cut a whole into,
// parts thinner than a pixel, or an operand the family needs missing.
// Every value a 16-bit field holds stays far inside 64 bits here: a height
// is at most 2^15 parts of a few hundred rows over a 16-bit denominator.
std::optional<Strips> strips_of(const Problem& p, float bairitu, const Exercise& e) {
  const StripLayoutRow* layout = layout_row(e.strips);
  if (layout == nullptr) return std::nullopt;
  const int64_t da = p.mon[1], na = p.mon[2], db = p.mon[4], nb = p.mon[5];
  Strips s;
  s.layout = layout;
  s.unlike = e.hint == HintFamily::different_strips;
  if (!s.unlike) {
    s.n = da != 0 ? da : db;  // a whole first operand shows in B's parts
    s.u = part_height(bairitu, s.n);
    if (s.u < 1) return std::nullopt;
    s.a = na * s.u;
    s.b = nb * s.u;
  } else {
    // Only the borrow picture has room for a whole first operand.
    s.a_whole = layout->layout == StripLayout::borrow && da == 0;
    if (db < 1 || (da < 1 && !s.a_whole)) return std::nullopt;
    s.n = p.answer.bunbo;
    s.u = part_height(bairitu, s.n);
    if (s.u < 1) return std::nullopt;
    if (!s.a_whole) s.a = *Fraction::of(s.n * s.u * na, da);
    s.b = *Fraction::of(s.n * s.u * nb, db);
  }
  s.whole_rows = s.n * s.u;
  s.canvas = {scaled_px(bairitu, layout->width), s.whole_rows + 1};
  return s;
}

void clear(StripPicture& strip) { strip.ops.push_back({Kind::clear, 0, 0, 0, 0, pal::yellow}); }

// Fills from row `top` to the bottom; a top a teacher's odd numbers push off
// the strip is held at its edge.
void fill_from(StripPicture& strip, const Canvas& c, int64_t top, PaletteIndex colour) {
  const int64_t y = std::clamp<int64_t>(top, 0, c.rows);
  strip.ops.push_back({Kind::box, 0, static_cast<int>(y), c.width, static_cast<int>(c.rows), colour});
}

// A rule below the strip draws nothing and is left out. A rule on the row
// of the rule before it changes nothing either; leaving it out keeps the
// list as short as the strip is tall, however many parts a file asks for.
void rule(StripPicture& strip, const Canvas& c, int64_t y, PaletteIndex colour) {
  if (y < -1 || y >= c.rows) return;
  const StripOp op{Kind::line, 0, static_cast<int>(y), c.width, static_cast<int>(y) + 1, colour};
  if (!strip.ops.empty() && strip.ops.back() == op) return;
  strip.ops.push_back(op);
}

// Shades the bottom h + 1 rows.
void shade(StripPicture& strip, const Strips& s, Fraction h, PaletteIndex colour) {
  fill_from(strip, s.canvas, nearest(Fraction(s.whole_rows) - h), colour);
}

void shade_whole(StripPicture& strip, const Strips& s, PaletteIndex colour) {
  fill_from(strip, s.canvas, 0, colour);
}

void draw_operands(const Strips& s, HintPicture& pic) {
  if (s.a_whole)
    shade_whole(pic.strips[strip_a], s, pal::light_blue);
  else
    shade(pic.strips[strip_a], s, s.a, pal::light_blue);
  shade(pic.strips[strip_b], s, s.b, pal::green);
}

// The result on pichinto3 and, when `extra` is given, the whole carried into
// it or borrowed for it on pichinto4, which then shows.
void draw_result(const Strips& s, Operation operation, StripPicture& result, StripPicture* extra) {
  const int64_t rows = s.canvas.rows;
  const auto from = [&](Fraction top) { fill_from(result, s.canvas, nearest(top), pal::light_red); };
  const auto extra_whole = [&](PaletteIndex colour) {
    if (extra == nullptr) return;
    extra->visible = true;
    shade_whole(*extra, s, colour);
  };
  switch (s.layout->layout) {
    case StripLayout::three_strip:
      shade(result, s, operation == Operation::sub ? s.a - s.b : s.a + s.b, pal::light_red);
      return;
    case StripLayout::carry:
      if (s.a + s.b > Fraction(rows)) {
        extra_whole(pal::light_red);
        from(Fraction(2 * rows - 2) - s.a - s.b);  // what is left over the whole
      } else {
        shade(result, s, s.a + s.b, pal::light_red);
      }
      return;
    case StripLayout::borrow:
      if (s.a_whole) {
        from(s.b - 1);  // one whole less B
      } else if (s.a < s.b) {
        extra_whole(pal::light_blue);
        // One row higher than the like-denominator rest below, as the
        // whole-number rest above is: the unlike borrow picture has always
        // started there, and a child comparing two drills sees the same rows.
        if (s.unlike)
          from(s.b - s.a - 1);
        else
          shade(result, s, Fraction(s.whole_rows) + s.a - s.b, pal::light_red);
      } else {
        shade(result, s, s.a - s.b, pal::light_red);
      }
      return;
    case StripLayout::none:
      return;
  }
}

// Rules at i x (whole / parts) - 1 for i from `first` up to `count` - 1.
void rules_of_parts(StripPicture& strip, const Strips& s, int64_t parts, int64_t first, int64_t count,
                    PaletteIndex colour) {
  for (int64_t i = first; i < count; ++i) {
    const int64_t y = nearest(i * s.whole_rows - parts, parts);
    if (y >= s.canvas.rows) break;
    rule(strip, s.canvas, y, colour);
  }
}

std::size_t strip_count(const StripLayoutRow& layout) { return layout.extra_whole ? 4 : 3; }

// Places, shows and clears the strips of the layout; pichinto4 is hidden
// until a carry or a borrow shows it.
void place_and_clear(HintPicture& pic, const StripLayoutRow& layout, float bairitu, int64_t rows) {
  for (std::size_t i = 0; i < pic.strips.size(); ++i) pic.strips[i].visible = i != strip_extra;
  for (std::size_t i = 0; i < strip_count(layout); ++i) {
    auto& strip = pic.strips[i];
    if (usable_scale(bairitu))
      strip.box = StripBox{scaled_px(bairitu, layout.left[i]), scaled_px(bairitu, strip_top),
                           scaled_px(bairitu, layout.width), static_cast<std::int16_t>(rows)};
    clear(strip);
  }
}

HintPicture first_strips(const Problem& p, float bairitu, const Exercise& e) {
  HintPicture pic;
  pic.shows = PanelContent::strips;
  const StripLayoutRow* layout = layout_row(e.strips);
  if (layout == nullptr) return pic;
  const auto s = strips_of(p, bairitu, e);
  // A picture that cannot be drawn leaves its strips cleared, as tall as one
  // uncut whole, so no earlier problem's drawing shows.
  place_and_clear(pic, *layout, bairitu, s ? s->canvas.rows : part_height(bairitu, 1) + 1);
  if (!s) return pic;

  draw_operands(*s, pic);
  draw_result(*s, e.operation, pic.strips[strip_result],
              layout->extra_whole ? &pic.strips[strip_extra] : nullptr);
  if (!s->unlike) {
    for (std::size_t i = 0; i < strip_count(*layout); ++i)
      rules_of_parts(pic.strips[i], *s, s->n, 1, s->n, pal::black);
  } else {
    // Each operand in its own parts, from the rule above the strip on. A
    // first operand without numerator has no parts of its own to show, and
    // borrows B's.
    const int64_t da = p.mon[1], na = p.mon[2], db = p.mon[4];
    if (!s->a_whole) rules_of_parts(pic.strips[strip_a], *s, na != 0 ? da : db, 0, da, pal::light_red);
    rules_of_parts(pic.strips[strip_b], *s, db, 0, db, pal::light_red);
  }
  return pic;
}

HintPicture further_strips(const Problem& p, float bairitu, const Exercise& e) {
  HintPicture pic;
  const StripLayoutRow* layout = layout_row(e.strips);
  if (layout == nullptr) return pic;
  const int64_t d = p.answer.bunbo;

  if (e.hint == HintFamily::same_strips) {
    const auto row = std::find_if(reducing_rows.begin(), reducing_rows.end(), [&](const ReducingRow& r) {
      return r.operation == e.operation && r.layout == e.strips;
    });
    if (row == reducing_rows.end() || d == 0 || (row->unchanged_when_d_is_da && d == p.mon[1]) ||
        (row->unchanged_when_d_is_db && d == p.mon[4]))
      return pic;
    auto& result = pic.strips[strip_result];
    const auto s = strips_of(p, bairitu, e);
    if (!s) {
      clear(result);
      return pic;
    }
    // An answer's denominator that does not divide the parts is no reducing
    // of them: the parts the first hint drew stay, being true.
    if (d < 1 || s->n % d != 0) return pic;
    clear(result);
    draw_result(*s, e.operation, result, nullptr);
    for (int64_t i = 0; i < s->n; i += s->n / d) rule(result, s->canvas, i * s->u - 1, pal::black);
    return pic;
  }

  for (std::size_t i = 0; i < strip_count(*layout); ++i) clear(pic.strips[i]);
  if (layout->extra_whole) pic.strips[strip_extra].visible = false;
  const auto s = strips_of(p, bairitu, e);
  if (!s) return pic;
  draw_operands(*s, pic);
  draw_result(*s, e.operation, pic.strips[strip_result],
              layout->extra_whole ? &pic.strips[strip_extra] : nullptr);
  for (std::size_t i = 0; i < strip_count(*layout); ++i)
    rules_of_parts(pic.strips[i], *s, s->n, 1, s->n, i < strip_result ? pal::grey : pal::black);
  return pic;
}

// The product form's four numbers: first numerator, first denominator,
// second numerator, second denominator. A proper fraction reads the same as
// an improper one with no whole part; a whole-number first operand counts
// over 1.
std::array<int64_t, 4> product_cells(const Problem& p, const Exercise& e) {
  const int64_t wa = p.mon[0], na = p.mon[2];
  const int64_t da = p.mon[1] != 0 ? p.mon[1] : 1;
  const int64_t wb = p.mon[3], db = p.mon[4], nb = p.mon[5];
  std::array<int64_t, 2> second = e.second == OperandKind::whole_number ? std::array<int64_t, 2>{nb, 1}
                                                                       : std::array<int64_t, 2>{wb * db + nb, db};
  if (e.operation == Operation::div) std::swap(second[0], second[1]);
  return {wa * da + na, da, second[0], second[1]};
}

// A factor below 1 cancels nothing. A pair is cancelled only when the factor
// divides both of its numbers, so a factor a file gets wrong leaves the
// product as it was rather than changing its value.
void cancel(int64_t& x, int64_t& y, std::int16_t hojo) {
  const int64_t k = hojo >= 1 ? hojo : 1;
  if (x % k == 0 && y % k == 0) {
    x /= k;
    y /= k;
  }
}

std::array<std::string, 4> captions_of(const std::array<int64_t, 4>& cells) {
  std::array<std::string, 4> text;
  for (std::size_t i = 0; i < cells.size(); ++i) text[i] = std::to_string(cells[i]);
  return text;
}

}  // namespace

HintPicture first_hint(const Problem& problem, float bairitu, const Exercise& exercise) {
  switch (exercise.hint) {
    case HintFamily::same_strips:
    case HintFamily::different_strips:
      return first_strips(problem, bairitu, exercise);
    case HintFamily::product_form: {
      HintPicture pic;
      pic.shows = PanelContent::product_form;
      for (auto& strip : pic.strips) strip.visible = false;
      pic.captions = captions_of(product_cells(problem, exercise));
      return pic;
    }
    case HintFamily::multiples_window:
    case HintFamily::three_product:
      break;
  }
  return {};
}

HintPicture further_hint(const Problem& problem, float bairitu, const Exercise& exercise) {
  switch (exercise.hint) {
    case HintFamily::same_strips:
    case HintFamily::different_strips:
      return further_strips(problem, bairitu, exercise);
    case HintFamily::product_form: {
      HintPicture pic;
      auto cells = product_cells(problem, exercise);
      // hojo1 joins the first denominator and the second numerator, hojo2
      // the first numerator and the second denominator.
      cancel(cells[1], cells[2], problem.hojo1);
      cancel(cells[0], cells[3], problem.hojo2);
      pic.captions = captions_of(cells);
      return pic;
    }
    case HintFamily::multiples_window:
    case HintFamily::three_product:
      break;
  }
  return {};
}

}  // namespace bunsu
