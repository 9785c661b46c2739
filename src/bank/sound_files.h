// SPDX-License-Identifier: GPL-3.0-or-later
// The two answer sounds, which lie in the data folder beside the problem
// files and are checked with them.
#pragma once

#include <array>
#include <string_view>

namespace bunsu {

inline constexpr std::string_view seikai_file = "seikai.wav";    // a right answer
inline constexpr std::string_view matigai_file = "matigai.wav";  // a wrong one
inline constexpr std::array<std::string_view, 2> sound_files{seikai_file, matigai_file};

}  // namespace bunsu
