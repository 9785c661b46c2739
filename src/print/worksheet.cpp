// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/worksheet.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

#include "bank/catalogue.h"
#include "bank/file_rules.h"
#include "bank/problem_maker.h"
#include "base/data_folders.h"
#include "base/qt_paint.h"

namespace bunsu {

namespace {

// The drill's colours of the operands: blue the first, green the second (the
// three-term window: blue, green, red), black signs; answers in red.
constexpr std::array<std::uint32_t, 2> two_term_colours{0x00FF0000, 0x00008000};
constexpr std::array<std::uint32_t, 3> three_term_colours{0x00FF0000, 0x0000C000, 0x000000FF};
constexpr std::uint32_t answer_red = 0x000000FF;

// One piece of a problem's row, in widths of the digit unit g.
struct Piece {
  enum Kind { number, fraction, sign, answer } kind;
  QString top;     // a number's text, a numerator, a sign; the answer's numerator
  QString bottom;  // a denominator; the answer's denominator
  QString whole;   // the answer's whole part
  QColor colour = Qt::black;
};

// The answer: a box for the whole part, unless no answer of the type has
// one, then the stacked boxes of the fraction.
constexpr qreal answer_box_g = 1.05;
constexpr qreal whole_box_gap_g = 0.35;
constexpr qreal fraction_answer_g = answer_box_g + 0.25;

qreal width_of(Piece::Kind kind, bool whole_box) {
  switch (kind) {
    case Piece::number: return 0.9;
    case Piece::fraction: return 1.4;
    case Piece::sign: return 1.0;
    case Piece::answer: return fraction_answer_g + (whole_box ? answer_box_g + whole_box_gap_g : 0.0);
  }
  return 1.0;
}

bool has_whole_box(int syurui) {
  const auto e = exercise(syurui);
  return !e || !answers_below_one(*e);
}

QString text_of(std::int16_t v) { return QString::number(v); }

// The pieces of a problem, hiding what the drill hides: a part that is 0 and
// the bar of a missing denominator. A whole-number second operand stands
// where a whole part stands.
std::vector<Piece> pieces_of(int syurui, const Problem& p) {
  std::vector<Piece> out;
  const auto exercise_entry = exercise(syurui);
  if (!exercise_entry) return out;
  if (is_three_term(exercise_entry->operation)) {
    for (std::size_t t = 0; t < 3; ++t) {
      if (t > 0) {
        const std::int16_t code = t == 1 ? p.hojo1 : p.hojo2;
        out.push_back({Piece::sign, to_qstring(operator_sign(code)), {}, {}, Qt::black});
      }
      out.push_back({Piece::fraction, QString::fromStdString(p.captions[2 * t]),
                     QString::fromStdString(p.captions[2 * t + 1]), {}, qcolour(three_term_colours[t])});
    }
  } else {
    for (std::size_t op = 0; op < 2; ++op) {
      if (op == 1) out.push_back({Piece::sign, to_qstring(operation_sign(exercise_entry->operation)), {}, {}, Qt::black});
      const std::size_t base = 3 * op;
      const QColor colour = qcolour(two_term_colours[op]);
      const auto caption = [&](std::size_t k) { return QString::fromStdString(p.captions[base + k]); };
      if (p.written[base]) out.push_back({Piece::number, caption(0), {}, {}, colour});
      if (p.written[base + 1])
        out.push_back({Piece::fraction, caption(2), caption(1), {}, colour});
      else if (p.written[base + 2])
        out.push_back({Piece::number, caption(2), {}, {}, colour});
    }
  }
  out.push_back({Piece::sign, QStringLiteral("＝"), {}, {}, Qt::black});
  return out;
}

// What the answer boxes hold on the answer page: the parts that are not 0.
Piece answer_piece(const Answer& a) {
  const bool fraction = a.bunbo != 0;
  return {Piece::answer, fraction ? text_of(a.bunsi) : QString(), fraction ? text_of(a.bunbo) : QString(),
          a.seisu != 0 || !fraction ? text_of(a.seisu) : QString(), qcolour(answer_red)};
}

// Millimetres to the device's pixels, from the corner of what it paints.
class PageScale {
 public:
  PageScale(const QPagedPaintDevice& device, const QRectF& paint_mm)
      : origin_(paint_mm.topLeft()), k_(device.width() / paint_mm.width()) {}
  PageScale(QPointF origin, qreal k) : origin_(origin), k_(k) {}
  QPointF at(qreal x, qreal y) const { return {(x - origin_.x()) * k_, (y - origin_.y()) * k_}; }
  QRectF box(const QRectF& mm) const { return {at(mm.left(), mm.top()), mm.size() * k_}; }
  qreal length(qreal mm) const { return mm * k_; }
  QFont font(Face face, bool bold, qreal mm) const {
    QFont f = design_font(face, bold, 0);
    f.setPixelSize(std::max(1, qRound(length(mm))));
    return f;
  }
  // Japanese words on paper: a PDF names each letter by the code the font
  // maps back to its shape, and the Noto faces draw 月, 日 and 口 with the
  // shapes of radicals, so a copied or searched 月 would read as ⽉. The IPA
  // face keeps them apart; without it the design face stands in.
  QFont words(bool bold, qreal mm) const {
    QFont f = font(Face::gothic, bold, mm);
    QStringList families{QStringLiteral("IPAGothic")};
    families << f.families();
    if (families.size() == 1) families << f.family();
    f.setFamilies(families);
    return f;
  }

 private:
  QPointF origin_;
  qreal k_;
};

void text_in(QPainter& painter, const PageScale& s, const QRectF& mm, const QString& text, Qt::Alignment align) {
  painter.drawText(s.box(mm), static_cast<int>(align), text);
}

void bar(QPainter& painter, const PageScale& s, qreal x1, qreal x2, qreal y, qreal thickness, const QColor& colour) {
  painter.setPen(QPen(colour, s.length(thickness), Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(s.at(x1, y), s.at(x2, y));
}

void answer_box(QPainter& painter, const PageScale& s, const QRectF& mm, const QString& text, qreal g,
                const QColor& colour) {
  painter.setPen(QPen(Qt::black, s.length(0.03 * g)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(s.box(mm));
  if (text.isEmpty()) return;
  painter.setPen(colour);
  painter.setFont(s.font(Face::gothic, true, 0.7 * g));
  text_in(painter, s, mm, text, Qt::AlignCenter);
}

// On paper the digits stop growing at 11 mm, however large the cell.
constexpr qreal largest_digit_mm = 11.0;
constexpr qreal room_before_row_g = 0.6;

// The widths of the problem part of a row (left of the answer), in g.
qreal question_units(const std::vector<Piece>& pieces, bool whole_box) {
  qreal units = 0;
  for (const Piece& p : pieces) units += width_of(p.kind, whole_box);
  return units;
}

// One size for every problem of a sheet: the digit unit g that fits the
// widest row into its cell, and the width of the widest question, so that
// every "＝" and the boxes after it stand one under another.
struct RowMetrics {
  qreal g = 0;
  qreal question_units = 0;
  bool whole_box = true;
};

RowMetrics row_metrics(const QSizeF& cell, int syurui, const std::vector<Problem>& problems, qreal largest_g) {
  RowMetrics m;
  m.whole_box = has_whole_box(syurui);
  for (const Problem& p : problems) m.question_units = std::max(m.question_units, question_units(pieces_of(syurui, p), m.whole_box));
  const qreal units = room_before_row_g + m.question_units + width_of(Piece::answer, m.whole_box);
  m.g = std::min({cell.width() / units, cell.height() / 3.4, largest_g});
  return m;
}

// One cell: its number, then the problem's row set right against the common
// "＝", and on the answer page the answer in its boxes.
void paint_cell(QPainter& painter, const PageScale& s, const QRectF& cell, int number, const std::vector<Piece>& pieces,
                const Answer* answer, const RowMetrics& m) {
  const qreal g = m.g;
  const qreal mid = cell.top() + cell.height() * 0.55;

  painter.setPen(Qt::black);
  painter.setFont(s.font(Face::gothic, false, 0.5 * g));
  text_in(painter, s, QRectF(cell.left(), cell.top(), 3 * g, 0.7 * g), QStringLiteral("(%1)").arg(number),
          Qt::AlignLeft | Qt::AlignVCenter);

  std::vector<Piece> row = pieces;
  row.push_back(answer ? answer_piece(*answer) : Piece{Piece::answer, {}, {}, {}, Qt::black});
  const QFont digits = s.font(Face::gothic, true, 0.75 * g);
  qreal x = cell.left() + (room_before_row_g + m.question_units - question_units(pieces, m.whole_box)) * g;
  for (const Piece& p : row) {
    const qreal w = width_of(p.kind, m.whole_box) * g;
    painter.setFont(digits);
    painter.setPen(p.colour);
    switch (p.kind) {
      case Piece::number:
      case Piece::sign:
        text_in(painter, s, QRectF(x, mid - 0.5 * g, w, g), p.top, Qt::AlignCenter);
        break;
      case Piece::fraction:
        text_in(painter, s, QRectF(x, mid - 1.1 * g, w, g), p.top, Qt::AlignCenter);
        bar(painter, s, x + 0.1 * g, x + w - 0.1 * g, mid, 0.07 * g, Qt::black);
        painter.setPen(p.colour);
        text_in(painter, s, QRectF(x, mid + 0.1 * g, w, g), p.bottom, Qt::AlignCenter);
        break;
      case Piece::answer: {
        const qreal box = answer_box_g * g;
        qreal fx = x;
        if (m.whole_box) {
          answer_box(painter, s, QRectF(x, mid - box / 2, box, box), p.whole, g, p.colour);
          fx += box + whole_box_gap_g * g;
        }
        answer_box(painter, s, QRectF(fx, mid - 0.18 * g - box, box, box), p.top, g, p.colour);
        bar(painter, s, fx - 0.1 * g, fx + box + 0.1 * g, mid, 0.07 * g, Qt::black);
        answer_box(painter, s, QRectF(fx, mid + 0.18 * g, box, box), p.bottom, g, p.colour);
        break;
      }
    }
    x += w;
  }
}

void paint_name_lines(QPainter& painter, const PageScale& s, const WorksheetLayout& layout) {
  painter.setPen(Qt::black);
  painter.setFont(s.words(false, layout.name_line.height() * 0.55));
  text_in(painter, s, layout.name_line, QStringLiteral("なまえ"), Qt::AlignLeft | Qt::AlignVCenter);
  text_in(painter, s, layout.date_line, QStringLiteral("月　　　日"), Qt::AlignRight | Qt::AlignVCenter);
  const qreal underline = layout.name_line.bottom();
  bar(painter, s, layout.name_line.left() + layout.name_line.height() * 2.0, layout.name_line.right(), underline, 0.3,
      Qt::black);
  bar(painter, s, layout.date_line.left(), layout.date_line.right(), underline, 0.3, Qt::black);
}

void paint_page(QPainter& painter, const PageScale& s, const WorksheetLayout& layout, const Worksheet& sheet,
                bool answers) {
  const auto entry = exercise(sheet.syurui);
  const QString menu_text = entry ? to_qstring(entry->menu_text) : QString();
  painter.setPen(Qt::black);
  // A long menu text is set smaller until it fits the width.
  QFont heading = s.words(true, layout.heading.height() * 0.6);
  const QString title = (answers ? QStringLiteral("こたえ　") : QStringLiteral("分数のドリル　")) + menu_text;
  while (heading.pixelSize() > 4 && QFontMetricsF(heading, painter.device()).horizontalAdvance(title) >
                                        s.length(layout.heading.width()))
    heading.setPixelSize(heading.pixelSize() - 1);
  painter.setFont(heading);
  text_in(painter, s, layout.heading, title, Qt::AlignLeft | Qt::AlignVCenter);

  // The answers are the teacher's: no name to write on them.
  if (!answers) paint_name_lines(painter, s, layout);

  // Every cell of the layout is one size, and both pages share one size.
  const RowMetrics m = row_metrics(layout.cells[0].size(), sheet.syurui, sheet.problems, largest_digit_mm);
  for (std::size_t i = 0; i < sheet.problems.size() && i < layout.cells.size(); ++i)
    paint_cell(painter, s, layout.cells[i], static_cast<int>(i) + 1, pieces_of(sheet.syurui, sheet.problems[i]),
               answers ? &sheet.problems[i].answer : nullptr, m);
}

}  // namespace

QPageSize page_size(Paper paper) { return QPageSize(paper == Paper::b5 ? QPageSize::JisB5 : QPageSize::A4); }

Worksheet worksheet_of(int syurui, const ProblemLines& rows, const Order& order) {
  Worksheet sheet{syurui, {}};
  for (int i = 0; i < drill_length; ++i) {
    const auto row = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
    sheet.problems.push_back(decode_problem(rows.lines[row], syurui));
  }
  return sheet;
}

Worksheet worksheet_of(int syurui, const std::vector<std::string>& lines, const Order& order) {
  return worksheet_of(syurui, problem_lines_of(lines), order);
}

Worksheet worksheet_of(int syurui, const std::vector<std::string>& lines) {
  Order in_file_order{};
  for (std::size_t i = 0; i < in_file_order.size(); ++i) in_file_order[i] = static_cast<std::int16_t>(i);
  Worksheet sheet = worksheet_of(syurui, lines, in_file_order);
  sheet.problems.resize(std::min(sheet.problems.size(), lines.size()));
  return sheet;
}

FileWorksheet worksheet_of_file(int syurui, const QString& path, const std::function<Order()>& draw) {
  const std::optional<Exercise> entry = exercise(syurui);
  if (!entry) return {};
  const std::string file(entry->file);
  const ReadResult read = read_problem_file(path.toStdString());
  const std::string folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdString();
  if (read.error != ReadError::none) return {std::nullopt, to_qstring(read_error_message(read.error, file, folder))};
  if (const std::optional<Finding> unusable = first_unusable_line(syurui, read.problems))
    return {std::nullopt, to_qstring(unusable_line_message(file, *unusable, folder))};
  return {worksheet_of(syurui, read.problems, draw()), {}};
}

WorksheetLayout worksheet_layout(const QSizeF& page_mm) {
  const qreal w = page_mm.width(), h = page_mm.height();
  const qreal margin = 0.07 * w;
  const qreal inner = w - 2 * margin;
  WorksheetLayout l;
  l.heading = QRectF(margin, margin, inner, 0.035 * h);
  const qreal name_top = l.heading.bottom() + 0.015 * h;
  l.name_line = QRectF(margin, name_top, 0.58 * inner, 0.03 * h);
  l.date_line = QRectF(margin + 0.68 * inner, name_top, 0.32 * inner, 0.03 * h);
  const qreal top = l.name_line.bottom() + 0.03 * h;
  const qreal row = (h - margin - top) / 5;
  for (int i = 0; i < drill_length; ++i) {
    const int column = i / 5, line = i % 5;
    l.cells[static_cast<std::size_t>(i)] = QRectF(margin + column * inner / 2, top + line * row, inner / 2, row);
  }
  return l;
}

std::vector<QString> problem_texts(int syurui, const Problem& p) {
  std::vector<QString> out;
  for (const Piece& piece : pieces_of(syurui, p)) {
    out.push_back(piece.top);
    if (piece.kind == Piece::fraction) out.push_back(piece.bottom);
  }
  return out;
}

std::vector<QString> answer_texts(const Answer& a) {
  const Piece p = answer_piece(a);
  std::vector<QString> out;
  for (const QString& t : {p.whole, p.top, p.bottom})
    if (!t.isEmpty()) out.push_back(t);
  return out;
}

void paint_problem(QPainter& painter, const QRectF& cell, int number, int syurui, const Problem& p, bool with_answer) {
  const PageScale pixels(QPointF(0, 0), 1.0);
  paint_cell(painter, pixels, cell, number, pieces_of(syurui, p), with_answer ? &p.answer : nullptr,
             row_metrics(cell.size(), syurui, {p}, cell.height()));
}

void paint_problems(QPainter& painter, const std::vector<QRectF>& cells, int syurui, const std::vector<Problem>& problems,
                    bool with_answer) {
  if (cells.empty()) return;
  const PageScale pixels(QPointF(0, 0), 1.0);
  const RowMetrics m = row_metrics(cells.front().size(), syurui, problems, cells.front().height());
  for (std::size_t i = 0; i < problems.size() && i < cells.size(); ++i)
    paint_cell(painter, pixels, cells[i], static_cast<int>(i) + 1, pieces_of(syurui, problems[i]),
               with_answer ? &problems[i].answer : nullptr, m);
}

bool paint_worksheet(QPagedPaintDevice& device, const Worksheet& sheet) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  const QPageLayout page = device.pageLayout();
  const QRectF paint_mm = page.paintRect(QPageLayout::Millimeter);
  const PageScale scale(device, paint_mm);
  const WorksheetLayout layout = worksheet_layout(page.fullRect(QPageLayout::Millimeter).size());
  paint_page(painter, scale, layout, sheet, false);
  if (!device.newPage()) return false;
  paint_page(painter, scale, layout, sheet, true);
  return painter.end();
}

QString write_worksheet_pdf(const QString& path, const Worksheet& sheet, Paper paper) {
  const QFileInfo where(path);
  if (where.isDir()) return QStringLiteral("「%1」はフォルダです。ファイルの名前を書いてください").arg(path);
  if (!QFileInfo(where.absolutePath()).isDir())
    return QStringLiteral("フォルダ「%1」が見つかりません").arg(where.absolutePath());
  // The file is opened before anything is painted, so a folder that takes
  // no file is told of in words of ours; and a sheet cut off half way never
  // takes the place of one that was whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return could_not_write(path);
  {
    QPdfWriter writer(&file);
    writer.setPageSize(page_size(paper));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("bunsu-drill"));
    const auto entry = exercise(sheet.syurui);
    writer.setTitle(QStringLiteral("分数のドリル ") + (entry ? to_qstring(entry->menu_text) : QString()));
    if (!paint_worksheet(writer, sheet)) return could_not_write(path);
  }
  if (file.size() == 0 || !file.commit()) return could_not_write(path);
  return {};
}

}  // namespace bunsu
