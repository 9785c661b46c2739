// SPDX-License-Identifier: GPL-3.0-or-later
// The proportional placing every full-screen window uses: each row of its
// layout table finds its control by name and gets its box, scaled by the
// window's factor and rounded to pixels, and its font.
#pragma once

#include <span>

#include "base/layout_rows.h"

class QWidget;

namespace bunsu {

// Places every row under `root`. A row whose control is missing is skipped
// (the layout tests make sure none is).
void place_rows(QWidget* root, std::span<const LayoutRow> rows, float bairitu);

// Sets the end points of the bars named by `rows`, unrounded.
void place_lines(QWidget* root, std::span<const LineRow> rows, float bairitu, int thickness);

// The widget of `root` named `name`, searched through all its children.
QWidget* named(QWidget* root, std::string_view name);

}  // namespace bunsu
