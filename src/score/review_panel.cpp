// SPDX-License-Identifier: GPL-3.0-or-later
#include "score/review_panel.h"

#include <QLabel>
#include <QPushButton>

#include "base/qt_look.h"
#include "layout/score_layout.h"

namespace bunsu {

namespace {

// Dark enough on white for a child to read at a glance: the problem in
// black, what was written in red, the right answer in blue, the advice in
// dark green.
constexpr const char* problem_colour = "#000000";
constexpr const char* written_colour = "#C00000";
constexpr const char* answer_colour = "#0030C0";
constexpr const char* advice_colour = "#006020";

QLabel* make_text(QWidget* parent, const QString& name, const QString& text, const char* colour) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(QLatin1String(colour)));
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// The 10 points do not last, since setPixelSize replaces them. Qt refuses a pixel size of 0 or
// less, so the smallest is 1: 0.3 rounds to 0 and becomes 1.
QFont pixel_font(bool bold, float px) {
  QFont f = design_font(Face::gothic, bold, 10);
  f.setPixelSize(std::max(1, qRound(px)));
  return f;
}

void place(QWidget* w, float left, float top, float width, float height) {
  w->setGeometry(qRound(left), qRound(top), qRound(width), qRound(height));
}

}  // namespace

// Makes four labels for each line, in the order given, and keeps only the labels; an empty list
// leaves just the heading and the closing button. The object names count from 1, so the first
// problem is lblmondai1.
ReviewPanel::ReviewPanel(const std::vector<ReviewLine>& lines, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("minaosi"));
  // A child widget paints no background by default, and the score would show through the panel.
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, Qt::white);
  setPalette(back);

  lblminaosi = make_text(this, QStringLiteral("lblminaosi"), QStringLiteral("見なおし　まちがえた問題"), problem_colour);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ReviewLine& r = lines[k];
    const QString n = QString::number(k + 1);
    Band b;
    b.problem = make_text(this, QStringLiteral("lblmondai") + n, to_qstring(r.problem), problem_colour);
    b.written = make_text(this, QStringLiteral("lblkaita") + n, QStringLiteral("書いた答え　") + to_qstring(r.written),
                          written_colour);
    b.answer = make_text(this, QStringLiteral("lblseikai") + n, QStringLiteral("正しい答え　") + to_qstring(r.answer),
                         answer_colour);
    b.advice = make_text(this, QStringLiteral("lbladvice") + n, to_qstring(r.advice), advice_colour);
    bands.push_back(b);
  }
  cmdtojiru = new QPushButton(QStringLiteral("とじる"), this);
  cmdtojiru->setObjectName(QStringLiteral("cmdtojiru"));
  cmdtojiru->setStyleSheet(button_style(0x00FFE0C0));
  // Hiding keeps the panel and its labels, so it can be shown again without being rebuilt.
  connect(cmdtojiru, &QPushButton::clicked, this, &QWidget::hide);
  lay_out();
}

void ReviewPanel::lay_out() {
  const ReviewLayout r = review_layout(static_cast<float>(width()), static_cast<float>(height()),
                                       static_cast<int>(bands.size()));
  place(lblminaosi, r.heading.left, r.heading.top, r.heading.width, r.heading.height);
  lblminaosi->setFont(pixel_font(true, r.heading_px));
  place(cmdtojiru, r.close.left, r.close.top, r.close.width, r.close.height);
  cmdtojiru->setFont(pixel_font(true, 0.5f * r.close.height));
  // The figures take the upper half of a band and the advice the rest: a band 80 high gives each
  // 40.
  const float first_line = 0.5f * r.first_band.height;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    // Bands stand a fixed step apart: with the first at 100 and a step of 90, the third (k = 2)
    // starts at 280.
    const float top = r.first_band.top + static_cast<float>(k) * r.band_step;
    const Band& b = bands[k];
    const std::array<QLabel*, 3> figures{b.problem, b.written, b.answer};
    for (std::size_t c = 0; c < 3; ++c) {
      place(figures[c], r.first_band.left + r.column_left[c], top, r.column_width[c], first_line);
      figures[c]->setFont(pixel_font(true, r.figures_px));
    }
    // Indented by 3 in 100 of the band and narrowed by as much, so the right edge stays the
    // band's: 1000 wide gives 30 and 970.
    place(b.advice, r.first_band.left + 0.03f * r.first_band.width, top + first_line, 0.97f * r.first_band.width,
          r.first_band.height - first_line);
    b.advice->setFont(pixel_font(false, r.advice_px));
  }
}

// lay_out moves only the panel's children, so running it at each resize does not set off another
// one.
void ReviewPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out();
}

}  // namespace bunsu
