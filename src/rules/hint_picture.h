// SPDX-License-Identifier: GPL-3.0-or-later
// What the two hint levels of the two-term drill put on the hint panel: the
// fraction strips of addition and subtraction, each with its box, its
// visibility and the drawing it gets, and the product form of multiplication
// and division. The window runs its own show-and-hide steps and paints what
// comes back; nothing here is kept between two hints.
//
// Pixels. A strip's box is its drawing area: rows 0 to height - 1, columns
// 0 to width - 1; a border the window gives the strip lies outside it. A box
// operation fills columns x1 to x2 - 1 and rows y1 to y2 - 1; a line fills
// row y1 from column x1 to x2 - 1 (its y2 is y1 + 1). Shading a height h on a
// strip of H rows fills the bottom h + 1 rows, from row H - h - 1 down, so
// 2/5 on a strip of 201 rows in 40-row parts starts at row 120. Every
// operation spans the strip's whole width.
//
// A rule at row -1 is kept although it draws nothing: it starts a series of
// rules at part 0, and the painter clips it as it clips anything off the
// strip. No other row outside the strip appears.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/domain.h"
#include "base/palette.h"

namespace bunsu {

struct StripBox {
  std::int16_t left = 0;  // panel pixels
  std::int16_t top = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  friend bool operator==(StripBox, StripBox) = default;
};

struct StripOp {
  enum class Kind { clear, box, line };
  Kind kind = Kind::clear;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // unused by clear
  PaletteIndex colour = palette_index::yellow;
  friend bool operator==(const StripOp&, const StripOp&) = default;
};

struct StripPicture {
  std::optional<StripBox> box;   // absent: the strip stays where it is
  std::optional<bool> visible;   // absent: unchanged
  std::vector<StripOp> ops;      // drawn in order over what the strip keeps
};

enum class PanelContent { strips, product_form };

struct HintPicture {
  // Set by the first hint: which of the two the panel shows after the window
  // has hidden both. The further hint shows and hides nothing itself.
  std::optional<PanelContent> shows;
  std::array<StripPicture, 4> strips;                  // pichinto1 to pichinto4
  std::optional<std::array<std::string, 4>> captions;  // lblhinto(0..3); absent: unchanged
};

// The problem is read as the operand labels show it (mon: whole part,
// denominator, numerator of each operand; a whole-number second operand of
// multiplication and division in mon[5]), with the answer's denominator and
// the two cancelling factors. The exercise's columns say which picture.

// The first hint: strips placed, cleared and drawn anew, or the product form.
HintPicture first_hint(const Problem& problem, float bairitu, const Exercise& exercise);

// The further hint, drawn over what the first hint of the same problem left:
// the reduced answer, the common denominator, or the cancelled product form.
HintPicture further_hint(const Problem& problem, float bairitu, const Exercise& exercise);

}  // namespace bunsu
