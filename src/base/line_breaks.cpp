// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/line_breaks.h"

#include <QStringList>
#include <string_view>

namespace bunsu {

// The toolkit's Unicode line breaking (QTextBoundaryFinder) is not used: it
// ends lines between any two Japanese letters, inside "(f.1)" after the dot,
// and never after the blanks of a list such as "1, 2, 3".

namespace {

bool in(char16_t c, char16_t first, char16_t last) { return c >= first && c <= last; }

bool hiragana(char16_t c) { return in(c, u'ぁ', u'ゖ') || c == u'ゝ' || c == u'ゞ'; }

// Kana, kanji, Japanese punctuation and full-width forms.
bool japanese(char16_t c) {
  return in(c, 0x3000, 0x30FF) || in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) ||
         in(c, 0xFF00, 0xFFEF);
}

bool digit(char16_t c) { return in(c, u'0', u'9') || in(c, u'０', u'９'); }

bool blank(char16_t c) { return c == u' ' || c == u'　'; }

bool contains(std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; }

bool opening(char16_t c) { return contains(u"([{（［｛「『【〈《", c); }

// Marks that close what comes before them, and letters that belong to the
// one before them.
bool never_first(char16_t c) {
  return contains(u")]},.!?:;）］｝」』】〉》、。，．！？：；", c) ||
         contains(u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶーゝゞヽヾ々・～", c);
}

bool ends_phrase(char16_t c) { return blank(c) || contains(u",、。，．！？", c); }

bool may_start_line(char16_t before, char16_t after) {
  if (blank(after) || never_first(after) || opening(before) || (digit(before) && digit(after))) return false;
  if (ends_phrase(before)) return true;
  if (opening(after)) return japanese(before);
  return hiragana(before) && !hiragana(after);
}

}  // namespace

std::vector<qsizetype> line_starts(const QString& text) {
  std::vector<qsizetype> starts;
  // Leading blanks are no line of their own.
  qsizetype i = 1;
  while (i < text.size() && blank(text[i - 1].unicode())) ++i;
  for (; i < text.size(); ++i) {
    // The blank of a mixed number (2 3/5) holds it together.
    if (i >= 2 && text[i - 1] == QLatin1Char(' ') && digit(text[i - 2].unicode()) && digit(text[i].unicode())) continue;
    if (may_start_line(text[i - 1].unicode(), text[i].unicode())) starts.push_back(i);
  }
  return starts;
}

QString broken_at_phrases(const QString& text, double width, const std::function<double(QStringView)>& advance) {
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    const std::vector<qsizetype> starts = line_starts(paragraph);
    qsizetype line = 0;  // where the line being filled begins
    qsizetype end = 0;   // the furthest phrase end that still fits
    const auto take = [&](qsizetype to) {
      out << paragraph.mid(line, to - line).trimmed();
      line = to;
    };
    for (std::size_t k = 0; k <= starts.size(); ++k) {
      const qsizetype next = k < starts.size() ? starts[k] : paragraph.size();
      if (advance(QStringView(paragraph).mid(line, next - line).trimmed()) > width && end > line) take(end);
      end = next;
    }
    take(paragraph.size());
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace bunsu
