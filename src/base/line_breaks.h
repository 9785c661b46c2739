// SPDX-License-Identifier: GPL-3.0-or-later
// Where a line of the program's text may end. Japanese is written without
// blanks, so a line that ends anywhere between two letters splits words
// (う / ごくよ); lines here end only between phrases.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace bunsu {

// The positions, in increasing order, at which a new line may start:
// - after a blank, a comma (lists such as "4,8,12" and ", 1, 2") or a
//   Japanese punctuation mark;
// - after hiragana followed by a letter of another kind, since a particle or
//   a word's ending closes a phrase (答えを｜書く｜場所が), and not between two
//   hiragana, where the word boundary cannot be told;
// - before an opening bracket that follows a Japanese letter ("ヒント１｜(f.1)").
// So a line never starts inside a number (nor after the blank of "2 3/5"), a word of Latin letters, brackets
// such as "(f.4)", nor with a blank, a closing mark, a small kana or a
// long-vowel mark.
std::vector<qsizetype> line_starts(const QString& text);

// `text` with a line feed wherever its lines, `width` wide as `advance`
// measures them, must end: only where `line_starts` lets a line begin, and
// a phrase wider than a line stands alone rather than broken. The line
// feeds already in it stay; the blanks at a line's end go.
QString broken_at_phrases(const QString& text, double width, const std::function<double(QStringView)>& advance);

}  // namespace bunsu
