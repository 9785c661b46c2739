// SPDX-License-Identifier: GPL-3.0-or-later
// A worksheet on paper: ten problems of one type as stacked fractions, the
// way the drill shows them, with lines for the child's name and the date and
// boxes for the answers; a second page holds the answers. Drawn on any paged
// device, so a PDF and a printer get the same pages. Drawing needs no
// widgets: the printer itself is the teacher's dialog's.
#pragma once

#include <QPageSize>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/shuffle.h"

class QPagedPaintDevice;
class QPainter;

namespace bunsu {

enum class Paper { a4, b5 };

// B5 is the Japanese B5 that school paper uses (182 x 257 mm).
QPageSize page_size(Paper paper);

struct Worksheet {
  int syurui = 0;
  std::vector<Problem> problems;  // ten, in the order they are numbered
};

// Ten problems as a drill draws them: the rows of `order` 0 to 9.
Worksheet worksheet_of(int syurui, const ProblemLines& rows, const Order& order);
// The same from freshly made lines, as if they were a file's.
Worksheet worksheet_of(int syurui, const std::vector<std::string>& lines, const Order& order);
// The first ten of freshly made lines.
Worksheet worksheet_of(int syurui, const std::vector<std::string>& lines);

// Ten problems of the problem file at `path`, drawn in the order `draw`
// gives, as a drill of the file would; or, where the drill could not use
// the file, what it says of it instead (in Japanese, the sheet empty).
struct FileWorksheet {
  std::optional<Worksheet> sheet;
  QString fault;
};
FileWorksheet worksheet_of_file(int syurui, const QString& path, const std::function<Order()>& draw);

// Where the parts of a page lie, in millimetres from the page's top-left
// corner: the heading, the name and date lines, and the ten problem cells in
// two columns of five, numbered down the left column first.
struct WorksheetLayout {
  QRectF heading;
  QRectF name_line;
  QRectF date_line;
  std::array<QRectF, drill_length> cells;
};
WorksheetLayout worksheet_layout(const QSizeF& page_mm);

// The texts of one problem as the sheet writes them, left to right: the
// operands (a whole part, then numerator over denominator), the signs, "＝".
// The answer page adds the answer after them.
std::vector<QString> problem_texts(int syurui, const Problem& p);
std::vector<QString> answer_texts(const Answer& a);

// One problem with its number, drawn into `cell` (in the painter's pixels),
// as on the sheet; with its answer in the boxes, as on the answer page.
void paint_problem(QPainter& painter, const QRectF& cell, int number, int syurui, const Problem& p, bool with_answer);

// Problems numbered from 1 in cells of one size, as on a sheet: one digit
// size for all of them, their "＝" one under another.
void paint_problems(QPainter& painter, const std::vector<QRectF>& cells, int syurui, const std::vector<Problem>& problems,
                    bool with_answer);

// Draws both pages on `device`, which must be sized already and not yet
// painted on. False when the device could not be painted on.
bool paint_worksheet(QPagedPaintDevice& device, const Worksheet& sheet);

// Writes the worksheet as a PDF at `path`; an error in Japanese, or empty.
QString write_worksheet_pdf(const QString& path, const Worksheet& sheet, Paper paper);

}  // namespace bunsu
