// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed words of the windows, by the control's design name ("title" for
// the window's own): captions and, with ".tip", tool tips. The Qt windows
// and the browser's shell both take them from here; a window asks for a name
// with text_named, which fails to compile on a name the table does not hold.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "rules/drill_state.h"

namespace bunsu {

struct NamedText {
  std::string_view name;
  std::string_view text;
};

template <std::size_t N>
consteval std::string_view text_named(const std::array<NamedText, N>& table, std::string_view name) {
  for (const NamedText& t : table)
    if (t.name == name) return t.text;
  throw "no text of that name";  // a compile-time error, never thrown at run time
}

namespace window_texts {

inline constexpr std::array<NamedText, 6> menu{{
    {"title", "ルミタス ver 2"},
    {"Label1", "学習することを選んでね"},
    {"Command1", "学習を始める"},
    {"opotoari", "音あり"},
    {"opotonasi", "音なし"},
    {"cmdkiroku", "きろく"},
}};

// Both drill windows; lbltokuten is the three-term window's, lblkoyakusu and
// lblkobaisu the two-term window's. A point mark reads 10 × n then "mark_unit".
inline constexpr std::array<NamedText, 13> drill{{
    {"title", "ポムロ"},
    {"lblha", "＝"},
    {"lblmaru", "○"},
    {"lblbatu", "×"},
    {"lblhinto1", "→(shift)をおすと答えを書く場所がうごくよ。"},
    {"lblhinto2", "答えは約分して、仮分数は帯分数にしてね。"},
    {"lblotoari", "学習をはじめます。"},
    {"lblkoyakusu", "公約数をみつける"},
    {"lblkobaisu", "公倍数をみつける"},
    {"lblkakeru", "×"},  // every lblkakeru of either hint
    {"lbltokuten", "得点"},
    {"points", "点"},  // after the three-term window's running score
    {"mark_unit", "　点"},
}};

inline constexpr std::array<NamedText, 7> score{{
    {"title", "ポムロ　得点"},
    {"Label1", "あなたのとくてんは"},
    {"Label3", "てん"},
    {"Command1", "もう一度する"},
    {"Command2", "別の問題をする"},
    {"Command3", "終わりにする"},
    {"cmdkiroku", "きろくを見る"},
}};

// The record window. A column's heading is its table's name with the
// column's; lbltumazuki takes the number of weeks for %1. An example of a
// mistake is its problem (%1), what was written (%2) and the right answer
// (%3), each answer as a person reads it: a slot left empty is written
// "written.empty", an answer with nothing written "written.nothing". The
// CSV file is suggested under csv_name with the day for %1.
inline constexpr std::array<NamedText, 20> kiroku{{
    {"title", "きろく"},
    {"lblmidasi", "きろく"},
    {"lblkara", "まだ終わりまでしたドリルがありません。\nドリルを終わりまですると、ここに点数のグラフが出ます。"},
    {"tblsyurui.type", "問題"},
    {"tblsyurui.count", "回数"},
    {"tblsyurui.best", "最高"},
    {"tblsyurui.last", "最後"},
    {"tblsyurui.first", "1回目○"},
    {"lbltumazuki", "つまずき（この%1週間）"},
    {"tbltumazuki", "つまずき"},  // what a screen reader calls the table
    {"tbltumazuki.pattern", "まちがいのかたち"},
    {"tbltumazuki.count", "回数"},
    {"tbltumazuki.example", "れい（問題 → 書いた答え）"},
    {"tbltumazuki.line", "ひとこと"},
    {"example", "%1 → %2（正しくは %3）"},
    {"written.empty", "□"},
    {"written.nothing", "（何も書いていない）"},
    {"csv_name", "きろく-%1.csv"},
    {"cmdcsv", "先生用に CSV で書き出す"},
    {"cmdtojiru", "とじる"},
}};

// The browser's record window, besides the words above: the download's
// button, how the record stands (%1 drills, %2 answers), and why the browser
// may keep no record, by the reason its record's thread gives; a file found
// unfit to be the record, kept under another name (%1); answers that could
// not be written yet, by why the last try failed.
inline constexpr std::array<NamedText, 12> kiroku_web{{
    {"cmdcsv", "CSVでほぞん"},
    {"state", "ドリル %1 回、答え %2 こ のきろくがあります。"},
    {"refused.isolation",
     "このページのおくり方では、きろくをのこせません（サーバーの設定が必要です）。ドリルはそのままできます。"},
    {"refused.engine", "このブラウザでは、きろくのしくみが動きません。ドリルはそのままできます。"},
    {"refused.storage", "このブラウザでは、きろくをのこせません（プライベートモードなど）。ドリルはそのままできます。"},
    {"refused.full", "ほぞんする場所がいっぱいで、きろくをのこせません。ドリルはそのままできます。"},
    {"unwritten.full",
     "ほぞんする場所がいっぱいで、答えをきろくに書きこめません。れんしゅうはいつもどおりできます。あきができしだい書きこみますが、"
     "それまでにページをとじると、そのあいだの答えは残りません。"},
    {"unwritten.storage",
     "答えをきろくに書きこめません。れんしゅうはいつもどおりできます。書きこめるようになりしだい書きこみますが、"
     "それまでにページをとじると、そのあいだの答えは残りません。"},
    {"refused.damaged", "きろくのファイルがこわれていて、読めません。ドリルはそのままできます。"},
    {"refused.newer", "新しい版のプログラムのきろくなので、この版では書きこめません。ドリルはそのままできます。"},
    {"moved.corrupt", "きろくのファイルがこわれていたので、「%1」という名前でとっておき、新しいきろくを始めました。"},
    {"moved.not_a_record",
     "きろくの場所にあったのは、このプログラムのきろくではないファイルでした。手をつけずに「%1」という名前でとっておき、新しいきろくを始めました。"},
}};

// A message box: its title and, where the shell draws the box itself, its
// button.
inline constexpr std::array<NamedText, 2> message{{
    {"title", "お知らせ"},
    {"ok", "OK"},
}};

// What a screen reader says for each picture, by its design name (the score
// window's boy is "score").
inline constexpr std::array<NamedText, 3> pictures{{
    {"Image1", "えらんでね"},
    {"imghinto2", "ヒントの先生"},
    {"score", "ブイサインをする男の子"},
}};

// The browser's 先生用 dialog: a teacher's own problem file, picked from the
// machine and kept in the browser (%1 the file's name, or the line's number).
inline constexpr std::array<NamedText, 10> teacher_web{{
    {"button", "先生用"},
    {"title", "先生用：自分の問題ファイルをつかう"},
    {"shipped", "いまは、はじめからある問題ファイルをつかっています。"},
    {"kept", "いまは「%1」をつかっています。"},
    {"usable", "このファイルはつかえます。「つかう」をおしてください。"},
    {"not_kept", "このブラウザには、ファイルをのこせませんでした。"},
    {"line", "%1行目："},
    {"use", "つかう"},
    {"remove", "もとにもどす"},
    {"close", "とじる"},
}};

// The browser's closing screen, where the desktop's program would end.
inline constexpr std::array<NamedText, 2> goodbye_web{{
    {"goodbye", "おつかれさま"},
    {"goodbye_again", "もういちど はじめる"},
}};

// The keypad's three command keys: caption, tool tip, what a screen reader says.
struct KeyText {
  std::string_view name;
  std::string_view caption;
  std::string_view tip;
  std::string_view accessible;
};

inline constexpr std::array<KeyText, 3> keypad{{
    {"cmdnaosi", "なおす", "答えを消せるよ", "なおす"},
    {"cmdtugi", "→", "答えを書く場所を変えられるよ", "つぎの場所へ"},
    {"cmdtasikame", "たしかめる", "答えを書いたらおしてね", "たしかめる"},
}};

// The tool bar of both drill windows, left to right: each picture with the
// caption under it, and the function key that runs the same command.
struct ToolBarText {
  Command command;
  std::string_view picture;  // design name of the picture
  std::string_view picture_tip;
  std::string_view caption_name;  // design name of its caption
  std::string_view caption;
  std::string_view caption_tip;
  std::string_view accessible;  // what a screen reader says of the picture
  int function_key;             // F1 to F5
};

inline constexpr std::array<ToolBarText, 5> tool_bar{{
    {Command::first_hint, "imghinto", "ヒントがみれるよ", "la2(0)", "ヒント１(f.1)", "ヒントがみれるよ、ｆ・１",
     "ヒント１", 1},
    {Command::further_hint, "imghinto1", "もっとヒントが見られるよ", "la2(1)", "ヒント２(f.2)",
     "もっとヒントがみれるよ、ｆ・２", "ヒント２", 2},
    {Command::once_more, "imgmoitido", "もう一度やりなおせるよ", "la2(2)", "もう一度(f.3)",
     "もう一度やりなおせるよ、ｆ・３", "もう一度", 3},
    {Command::back_to_menu, "imgmodoru", "はじめの画面にもどる", "la2(3)", "もどる(f.4)",
     "はじめの画面にもどる、ｆ・４", "もどる", 4},
    {Command::end, "imgend", "終わりにする", "la2(4)", "終わる(f.5)", "終わりにする、ｆ・５", "終わる", 5},
}};

struct WindowTexts {
  std::string_view window;
  std::span<const NamedText> texts;
};

inline constexpr std::array<WindowTexts, 9> all{{{"menu", menu},
                                                 {"drill", drill},
                                                 {"score", score},
                                                 {"kiroku", kiroku},
                                                 {"kiroku_web", kiroku_web},
                                                 {"message", message},
                                                 {"pictures", pictures},
                                                 {"teacher_web", teacher_web},
                                                 {"goodbye_web", goodbye_web}}};

}  // namespace window_texts

}  // namespace bunsu
