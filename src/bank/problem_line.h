// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding one line of a problem file into what a drill window shows and
// judges; each field read as the number it begins with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/line_fields.h"
#include "base/domain.h"

namespace bunsu {

Problem decode_two_term(std::string_view line, int syurui);
Problem decode_three_term(std::string_view line);

// The layout the catalogue gives the type.
Problem decode_problem(std::string_view line, int syurui);

// The sign of an operator code, or an empty view for a code outside 0 to 3.
std::string_view operator_sign(int code);

}  // namespace bunsu
