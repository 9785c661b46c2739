// SPDX-License-Identifier: GPL-3.0-or-later
// Colours and faces for anything Qt paints, on a screen or on paper: this
// half of the look needs no widgets, so a program that only draws pages
// can have it.
#pragma once

#include "base/qt_text.h"

#include <QColor>
#include <QFont>
#include <cstdint>

#include "base/colours.h"
#include "base/fonts.h"

namespace bunsu {

QColor qcolour(std::uint32_t bgr);

QFont design_font(Face face, bool bold, double point_size);

// Maps the faces the program asks for to the fonts installed here.
void insert_face_substitutes();
// The toolkit's own face with its Japanese stand-ins, for the default font.
QFont program_font();

// Both, for a program that draws without widgets: call once the
// application object exists.
void install_paper_fonts();

}  // namespace bunsu
