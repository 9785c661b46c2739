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

// Places the fraction bars named by `rows` where bar_box puts them.
void place_lines(QWidget* root, std::span<const LineRow> rows, float bairitu);

// The widget of `root` named `name`, searched through all its children.
QWidget* named(QWidget* root, std::string_view name);

// Keeps a top-level window that is neither maximised nor full screen, frame
// and all, inside its screen's free area (the screen less the desktop's
// panels): moved in first, made smaller only when it cannot fit otherwise.
// The frame is known only once the window manager has put it round the
// window, so the window is watched for its first seconds on screen; after
// them a window the user moves is left where it is put.
void keep_on_screen(QWidget* window);

}  // namespace bunsu
