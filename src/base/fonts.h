// SPDX-License-Identifier: GPL-3.0-or-later
// The font faces of the windows' design and the faces that stand in for
// them on this system: a face with true bold weights first, the IPA faces
// when it is not installed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace bunsu {

// `system` is the toolkit's own user-interface face, for the controls the
// design leaves on the window's default font.
enum class Face { gothic, pgothic, mincho, system };

struct FaceNames {
  Face face;
  std::string_view design;                    // the name a window asks for
  std::array<std::string_view, 2> stand_ins;  // first one installed wins
};

inline constexpr std::array<FaceNames, 3> design_faces{{
    {Face::gothic, "ＭＳ ゴシック", {"Noto Sans Mono CJK JP", "IPAGothic"}},
    {Face::pgothic, "ＭＳ Ｐゴシック", {"Noto Sans CJK JP", "IPAPGothic"}},
    {Face::mincho, "ＭＳ 明朝", {"Noto Serif CJK JP", "IPAMincho"}},
}};

// The toolkit's own face stood in for as the others are: a proportional
// gothic with true bold, made the application's default font, so that the
// controls left on it draw Japanese in one face and bold as bold.
inline constexpr std::array<std::string_view, 2> system_stand_ins{"Noto Sans CJK JP", "IPAPGothic"};

// The design name of a face; empty for `system`.
constexpr std::string_view design_name(Face face) {
  for (const FaceNames& f : design_faces)
    if (f.face == face) return f.design;
  return {};
}

}  // namespace bunsu
