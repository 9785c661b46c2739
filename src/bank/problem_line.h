// Decoding one line of a problem file: eleven two-character fields, field n
// in columns 3n-2 and 3n-1, each read as the number it begins with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/domain.h"

namespace bunsu {

inline constexpr int field_count = 11;

// Field n (1 to 11) of `line`; a field the line does not reach reads 0.
double field_value(std::string_view line, int n);

Problem decode_two_term(std::string_view line, int syurui);
Problem decode_three_term(std::string_view line);

// The layout the catalogue gives the type.
Problem decode_problem(std::string_view line, int syurui);

// The sign of an operator code, or an empty view for a code outside 0 to 3.
std::string_view operator_sign(int code);

}  // namespace bunsu
