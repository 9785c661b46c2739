// SPDX-License-Identifier: GPL-3.0-or-later
// The class window's boxes on a grid of 800 x 600 units (width, height, left,
// top), with their fonts; scaled to fit the window and centred, like the
// record window.
#pragma once

#include <array>

#include "base/layout_rows.h"

namespace bunsu {

inline constexpr std::array<LayoutRow, 10> class_layout{{
    scaled_font("lblmidasi", 300, 40, 20, 8, 24, Face::gothic),
    scaled_font("cmbkumi", 180, 26, 340, 16, 10, Face::pgothic, false),
    scaled_font("cmbmiru", 250, 26, 530, 16, 10, Face::pgothic, false),
    scaled_font("lbljotai", 760, 40, 20, 50, 10, Face::pgothic, false),
    scaled_font("tblclass", 760, 262, 20, 94, 9, Face::pgothic, false),
    scaled_font("lbltumazuki", 500, 24, 20, 362, 14, Face::gothic),
    scaled_font("tbltumazuki", 760, 148, 20, 388, 9, Face::pgothic, false),
    scaled_font("lblsetumei", 440, 54, 20, 540, 9, Face::pgothic, false),
    scaled_font("cmdcsv", 190, 40, 470, 552, 10, Face::pgothic),
    scaled_font("cmdtojiru", 110, 40, 670, 552, 16, Face::gothic),
}};

}  // namespace bunsu
