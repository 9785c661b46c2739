// The exercise catalogue: for each exercise type its menu text, its problem
// file, the drill window that runs it and the sign shown between two terms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bunsu {

enum class DrillWindow { TwoTerm, ThreeTerm };

struct Exercise {
  std::string_view menu_text;
  std::string_view file;
  DrillWindow window;
  std::string_view sign;  // two-term types only; empty for three-term ones
};

inline constexpr int exercise_count = 22;

inline constexpr std::array<Exercise, exercise_count> catalogue{{
    {"１.たし算（真分数＋真分数、通分なし、答えは真分数、約分なし）", "mon1", DrillWindow::TwoTerm, "＋"},
    {"２.たし算（帯分数＋帯分数、通分なし、答えは帯分数、約分なし）", "mon2", DrillWindow::TwoTerm, "＋"},
    {"３.たし算（帯分数＋帯分数、通分なし、答えは約分あり）", "mon3", DrillWindow::TwoTerm, "＋"},
    {"４.たし算（真分数＋真分数、通分あり、答えは約分なし）", "mon4", DrillWindow::TwoTerm, "＋"},
    {"５.たし算（真分数＋真分数、通分あり、答えは約分あり）", "mon5", DrillWindow::TwoTerm, "＋"},
    {"６.たし算（帯分数＋帯分数、通分あり、答えは約分あり）", "mon6", DrillWindow::TwoTerm, "＋"},
    {"７.ひき算（真分数－真分数、通分なし、答えは真分数、約分なし）", "mon7", DrillWindow::TwoTerm, "－"},
    {"８.ひき算（帯分数－帯分数、通分なし、答えは約分なし）", "mon8", DrillWindow::TwoTerm, "－"},
    {"９.ひき算（帯分数－帯分数、通分なし、答えは約分あり）", "mon9", DrillWindow::TwoTerm, "－"},
    {"10.ひき算（真分数－真分数、通分あり、答えは約分なし）", "mon10", DrillWindow::TwoTerm, "－"},
    {"11.ひき算（真分数－真分数、通分あり、答えは約分あり）", "mon11", DrillWindow::TwoTerm, "－"},
    {"12.ひき算（帯分数－帯分数、通分あり、答えは約分あり）", "mon12", DrillWindow::TwoTerm, "－"},
    {"13.かけ算（真分数×整数）", "mon17", DrillWindow::TwoTerm, "×"},
    {"14.かけ算（帯分数×整数）", "mon22", DrillWindow::TwoTerm, "×"},
    {"15.かけ算（真分数×真分数）", "mon13", DrillWindow::TwoTerm, "×"},
    {"16.かけ算（帯分数×帯分数）", "mon14", DrillWindow::TwoTerm, "×"},
    {"17.わり算（真分数÷整数）", "mon18", DrillWindow::TwoTerm, "÷"},
    {"18.わり算（帯分数÷整数）", "mon23", DrillWindow::TwoTerm, "÷"},
    {"19.わり算（真分数÷真分数）", "mon15", DrillWindow::TwoTerm, "÷"},
    {"20.わり算（帯分数÷帯分数）", "mon16", DrillWindow::TwoTerm, "÷"},
    {"21.３口のたし算とひき算", "mon20", DrillWindow::ThreeTerm, ""},
    {"22.３口のかけ算とわり算", "mon21", DrillWindow::ThreeTerm, ""},
}};

// The entry of a type, or nothing for a type outside 0 to 21.
constexpr std::optional<Exercise> exercise(int syurui) {
  if (syurui < 0 || syurui >= exercise_count) return std::nullopt;
  return catalogue[static_cast<std::size_t>(syurui)];
}

// Types whose second operand is a whole number: fraction x n, fraction / n.
constexpr bool second_is_whole(int syurui) {
  return syurui == 12 || syurui == 13 || syurui == 16 || syurui == 17;
}

// Multiplication and division types, whose lines carry cancelling factors.
constexpr bool has_cancelling(int syurui) { return syurui >= 12 && syurui <= 19; }

}  // namespace bunsu
