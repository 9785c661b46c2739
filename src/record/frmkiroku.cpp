// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/frmkiroku.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QValueAxis>
#include <cmath>

#include "bank/catalogue.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "record/kiroku_layout.h"
#include "record/record_store.h"

namespace bunsu {

namespace {

// Builds the dialog that shows a child's record: a score graph by day, figures for each type of
// problem, recent mistakes with a hint, and what to practise next. The constructor creates and
// names the widgets, then calls fill(), which takes a ready view or writes out waiting answers and
// reads the store's file into view_. The tables and plot() draw from that one view_, so choosing
// another type in the combo box replots without reading again. lay_out() comes after fill(),
// because row heights and axis fonts depend on what has been put in, and runs again when the size
// changes.
constexpr std::uint32_t window_colour = 0x00F0FFFF;  // pale yellow, as the menu's family
// Red is in the lowest byte and blue in the third, so 0x00FF0000 is blue here and 0x000000FF is
// red.
constexpr std::uint32_t heading_blue = 0x00FF0000;
constexpr std::uint32_t warning_back = 0x00D0D0FF;   // pale red
constexpr std::uint32_t close_colour = 0x00FFFF00;   // cyan, as 「もう一度する」
constexpr std::uint32_t csv_colour = 0x00C0FFC0;     // pale green
constexpr std::uint32_t line_colour = 0x000000FF;    // red, as the score

QString u8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// 「４.たし算」 from the menu text, for a narrow column.
QString short_name(int syurui) {
  // A type the catalogue does not know is shown by its number counted from 1, so syurui 3 becomes
  // "4".
  const auto e = exercise(syurui);
  if (!e) return QString::number(syurui + 1);
  const QString text = u8(e->menu_text);
  const qsizetype bracket = text.indexOf(QStringLiteral("（"));
  // A text without a bracket (index -1), or one that starts with it, stays whole, so the name is
  // not cut down to nothing.
  return bracket > 0 ? text.left(bracket) : text;
}

// A whole of zero gives a dash, as no first tries means no share rather than 0%. Otherwise the
// share is rounded to the nearest percent: 7 of 9 is 77.8 and reads "78%".
QString share_text(int part, int whole) {
  if (whole <= 0) return QStringLiteral("－");
  return QStringLiteral("%1%").arg(std::lround(100.0 * part / whole));
}

QTableWidget* make_table(QWidget* parent, const QStringList& headers) {
  auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  t->setHorizontalHeaderLabels(headers);
  t->verticalHeader()->setVisible(false);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setWordWrap(true);
  t->setTabKeyNavigation(false);  // Tab goes on to the next control
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setTextElideMode(Qt::ElideRight);
  return t;
}

// The item has no owner until setItem() hands it to a table, which then deletes it when its row is
// removed.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align);
  return item;
}

}  // namespace

// With a null store the dialog still opens: fill() then reports that the record is not ready.
frmkiroku::frmkiroku(AppContext& context, RecordStore* store, QWidget* parent, QDate today)
    : frmkiroku(context, store, std::nullopt, QString(), parent, today) {}

// Shows a view that was read elsewhere, with `note` in the status line. There is no store behind
// it, so export_csv() does something only if write_csv has been set.
frmkiroku::frmkiroku(AppContext& context, RecordView view, QString note, QWidget* parent, QDate today)
    : frmkiroku(context, nullptr, std::move(view), std::move(note), parent, today) {}

frmkiroku::frmkiroku(AppContext& context, RecordStore* store, std::optional<RecordView> given, QString note,
                     QWidget* parent, QDate today)
    : QDialog(parent), ctx_(context), store_(store), today_(today), given_(std::move(given)), note_(std::move(note)) {
  setWindowTitle(QStringLiteral("きろく"));
  setAccessibleDescription(QStringLiteral("分数ドリル：これまでの点数とつまずきのきろく"));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(window_colour));
  setPalette(back);

  lblmidasi = new QLabel(QStringLiteral("きろく"), this);
  lblmidasi->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  lbljotai = new QLabel(this);
  lbljotai->setWordWrap(true);
  // Read by what it says; what it is for, as its description.
  lbljotai->setAccessibleDescription(QStringLiteral("きろくのようす"));

  cmbsyurui = new QComboBox(this);
  cmbsyurui->setAccessibleName(QStringLiteral("グラフにする問題"));
  // A combo box is read by its value and by the label whose buddy it is;
  // this one stands unseen, so the box is read by what it is for.
  auto* combo_label = new QLabel(QStringLiteral("グラフにする問題"), this);
  combo_label->setObjectName(QStringLiteral("lblsyurui"));
  combo_label->setBuddy(cmbsyurui);
  combo_label->hide();
  // The item data is what plot() compares with each day's syurui. -1 therefore picks the days
  // stored under -1, and the other entries carry their index in the catalogue.
  cmbsyurui->addItem(QStringLiteral("ぜんぶの問題"), -1);
  for (int t = 0; t < exercise_count; ++t) cmbsyurui->addItem(u8(catalogue[static_cast<std::size_t>(t)].menu_text), t);

  chtten = new QChartView(this);
  chtten->setAccessibleName(QStringLiteral("日ごとの点数のグラフ"));
  chtten->setRenderHint(QPainter::Antialiasing);
  // Reached by Tab, for its text: the scores by day.
  chtten->setFocusPolicy(Qt::TabFocus);
  lblkara = new QLabel(QStringLiteral("まだ終わりまでしたドリルがありません。\nドリルを終わりまですると、ここに点数のグラフが出ます。"),
                       this);
  lblkara->setAlignment(Qt::AlignCenter);
  lblkara->setWordWrap(true);

  tblsyurui = make_table(this, {QStringLiteral("問題"), QStringLiteral("回数"), QStringLiteral("最高"),
                                QStringLiteral("最後"), QStringLiteral("1回目○")});
  tblsyurui->horizontalHeaderItem(1)->setToolTip(QStringLiteral("終わりまでしたドリルの数"));
  tblsyurui->horizontalHeaderItem(2)->setToolTip(QStringLiteral("いちばんよかった点"));
  tblsyurui->horizontalHeaderItem(3)->setToolTip(QStringLiteral("さいごにしたときの点"));
  tblsyurui->horizontalHeaderItem(4)->setToolTip(QStringLiteral("1回目の答えで正かいだったわりあい"));
  tblsyurui->setAccessibleName(QStringLiteral("問題ごとのきろく"));
  // Undoes the wrapping make_table() turned on, so a long menu text is elided on one line; its
  // tooltip holds the whole.
  tblsyurui->setWordWrap(false);
  lbltumazuki = new QLabel(QStringLiteral("つまずき（この%1週間）").arg(mistake_weeks), this);
  lbltumazuki->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  tbltumazuki = make_table(this, {QStringLiteral("まちがいのかたち"), QStringLiteral("回数"),
                                  QStringLiteral("れい（問題 → 書いた答え）"), QStringLiteral("ひとこと")});
  tbltumazuki->setAccessibleName(QStringLiteral("つまずき"));
  lbltugi = new QLabel(this);
  lbltugi->setWordWrap(true);
  lbltugi->setAccessibleDescription(QStringLiteral("つぎにれんしゅうする問題"));
  // Reached by Tab too, as a screen reader passes over a line without spaces.
  lbltugi->setFocusPolicy(Qt::TabFocus);

  cmdcsv = new QPushButton(QStringLiteral("先生用に CSV で書き出す"), this);
  cmdcsv->setStyleSheet(button_style(csv_colour));
  cmdcsv->setToolTip(QStringLiteral("答えの一つ一つを、表計算ソフトで読めるファイルに書き出します"));
  cmdtojiru = new QPushButton(QStringLiteral("とじる"), this);
  cmdtojiru->setStyleSheet(button_style(close_colour));
  cmdtojiru->setDefault(true);
  cmdtojiru->setToolTip(QStringLiteral("きろくをとじて、もとの画面にもどります（Esc キーでも）"));

  // lay_out() finds widgets by these names, so each must match its row in kiroku_layout.
  for (auto [w, name] : {std::pair<QWidget*, const char*>{lblmidasi, "lblmidasi"}, {lbljotai, "lbljotai"},
                         {cmbsyurui, "cmbsyurui"}, {chtten, "chtten"}, {lblkara, "lblkara"},
                         {tblsyurui, "tblsyurui"}, {lbltumazuki, "lbltumazuki"}, {tbltumazuki, "tbltumazuki"},
                         {lbltugi, "lbltugi"}, {cmdcsv, "cmdcsv"}, {cmdtojiru, "cmdtojiru"}})
    w->setObjectName(QString::fromLatin1(name));
  // Each call places its second widget after its first, so the pairs are given in the order Tab
  // should follow.
  setTabOrder(cmbsyurui, chtten);
  setTabOrder(chtten, tblsyurui);
  setTabOrder(tblsyurui, tbltumazuki);
  setTabOrder(tbltumazuki, lbltugi);
  setTabOrder(lbltugi, cmdcsv);
  setTabOrder(cmdcsv, cmdtojiru);

  // Held in a member so that the file dialog can be replaced. An empty path means the user
  // cancelled.
  choose_csv_path = [](QWidget* over, const QString& suggested) {
    return QFileDialog::getSaveFileName(over, QStringLiteral("きろくを CSV で書き出す"), suggested,
                                        QStringLiteral("CSV ファイル (*.csv)"));
  };
  connect(cmdtojiru, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdcsv, &QPushButton::clicked, this, &frmkiroku::export_csv);
  // Connected only after the items are in: adding the first one changes the current index, which
  // would call plot() before the chart view exists.
  connect(cmbsyurui, &QComboBox::currentIndexChanged, this,
          [this](int index) { plot(cmbsyurui->itemData(index).toInt()); });

  fill();
  const QSize size = parent ? parent->size() : ctx_.screen_size();
  resize(size);
  lay_out();
  cmdtojiru->setFocus();
}

// Settles first where the figures come from and what the status line says, then fills the tables,
// the advice line and the graph from view_. A missing view_ leaves the tables empty.
void frmkiroku::fill() {
  RecordStatus status;
  if (store_) {
    store_->writer().retry_now();
    // The answers just judged are written in a few milliseconds; a file
    // that cannot be written is not waited for.
    store_->writer().flush(300);
    // Asked for after the flush, so that it tells how the latest try at writing went.
    status = store_->writer().status();
  } else {
    status.problem = FileProblem::failed;
    status.detail = QStringLiteral("きろくはまだ用意できていません");
  }
  QString why = given_ ? QString() : status_text(status);
  if (given_) view_ = given_;
  // Only these three problems rule out reading. After another one, such as a full disk or a locked
  // file, the rows already written may still be readable, so they are shown below the warning.
  const bool readable = !given_ && store_ && status.problem != FileProblem::newer && status.problem != FileProblem::no_driver &&
                        status.problem != FileProblem::corrupt;
  if (readable) {
    QString error;
    view_ = read_record(store_->path(), today_, &error);
    // A write problem has filled `why` already, so a failed read adds nothing to it. A record that
    // does not exist yet is told by the exact wording of the error and is no trouble, so the two
    // texts must stay the same.
    if (!view_ && status.problem != FileProblem::none) {
      // Already said why.
    } else if (!view_ && !error.isEmpty() && error != QStringLiteral("まだきろくがありません。")) {
      why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("きろくを読めません（%1）。").arg(error);
    }
  }
  // Taken before `why` receives the note or the usual summary, so that only real trouble gets the
  // warning colour.
  const bool trouble = !why.isEmpty();
  if (given_)
    why = note_;
  else if (!trouble && view_)
    why = QStringLiteral("これまでに答えた問題：%1 問　　きろくのファイル：%2")
              .arg(view_->answers)
              .arg(QDir::toNativeSeparators(store_->path()));
  lbljotai->setText(why);
  lbljotai->setStyleSheet(trouble ? QStringLiteral("background-color: %1; padding: 2px;").arg(qcolour(warning_back).name())
                                  : QString());
  lbljotai->setVisible(!why.isEmpty());
  cmdcsv->setEnabled(view_ && view_->answers > 0);

  tblsyurui->setRowCount(0);
  tbltumazuki->setRowCount(0);
  if (view_) {
    for (const TypeFigures& t : view_->types) {
      const int row = tblsyurui->rowCount();
      tblsyurui->insertRow(row);
      // syurui is used as an index into the catalogue unchecked, so the view must hold only types
      // the catalogue has.
      tblsyurui->setItem(row, 0, cell(u8(catalogue[static_cast<std::size_t>(t.syurui)].menu_text)));
      tblsyurui->item(row, 0)->setToolTip(u8(catalogue[static_cast<std::size_t>(t.syurui)].menu_text));
      tblsyurui->setItem(row, 1, cell(QString::number(t.drills), Qt::AlignRight | Qt::AlignVCenter));
      // A negative best or last score stands for no score and is shown as a dash; 0 is a real
      // score.
      tblsyurui->setItem(row, 2, cell(t.best < 0 ? QStringLiteral("－") : QString::number(t.best), Qt::AlignRight | Qt::AlignVCenter));
      tblsyurui->setItem(row, 3, cell(t.last < 0 ? QStringLiteral("－") : QString::number(t.last), Qt::AlignRight | Qt::AlignVCenter));
      tblsyurui->setItem(row, 4, cell(share_text(t.first_right, t.first_tries), Qt::AlignRight | Qt::AlignVCenter));
    }
    for (const MistakeFigure& m : view_->mistakes) {
      const MistakePattern& p = pattern_of(m.mistake);
      const int row = tbltumazuki->rowCount();
      tbltumazuki->insertRow(row);
      tbltumazuki->setItem(row, 0, cell(u8(p.parent_name)));
      tbltumazuki->setItem(row, 1, cell(QString::number(m.count), Qt::AlignRight | Qt::AlignVCenter));
      // The three texts go in with one arg() call, so a percent sign and digit inside one of them
      // is not taken for a placeholder.
      tbltumazuki->setItem(row, 2, cell(QStringLiteral("%1 → %2（正しくは %3）").arg(m.problem, m.written, m.correct)));
      tbltumazuki->item(row, 2)->setToolTip(short_name(m.syurui));
      tbltumazuki->setItem(row, 3, cell(u8(p.child_line)));
    }
  }
  // The order of the cases matters: a failed read is told apart from a record that is still empty,
  // and only then is there advice to give. practise_next may be 0, the first type, so the test
  // further down is for zero or more.
  if (!view_ && trouble) {
    // Nothing read: the reason stands at the top.
    lbltugi->setText(QStringLiteral("きろくを読めないので、ここには何も出せません。"));
    lblkara->setText(QStringLiteral("きろくを読めません（わけは上に書いてあります）。"));
  } else if (!view_ || view_->answers == 0) {
    lbltugi->setText(QStringLiteral("まだきろくがありません。ドリルをすると、ここに出てきます。"));
  } else if (view_->practise_next >= 0) {
    lbltugi->setText(QStringLiteral("つぎは「%1」をれんしゅうしよう。")
                         .arg(u8(catalogue[static_cast<std::size_t>(view_->practise_next)].menu_text)));
  } else {
    lbltugi->setText(QStringLiteral("このちょうしで、つづけよう。"));
  }
  // Matches the combo box, whose first entry carries -1.
  plot(-1);
}

// Makes a new chart for one type, or for -1, and replaces the old one. The graph and the label
// that explains its absence are never both shown, as the one needs a point and the other none.
void frmkiroku::plot(int syurui) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(2, 2, 2, 2));
  auto* series = new QLineSeries;
  series->setColor(qcolour(line_colour));
  int points = 0;
  QDate first, last;
  if (view_) {
    for (const DayScore& d : view_->days) {
      if (d.syurui != syurui) continue;
      // The axis counts in milliseconds since the epoch; noon puts each point in the middle of its
      // day.
      series->append(static_cast<qreal>(QDateTime(d.day, QTime(12, 0)).toMSecsSinceEpoch()), d.mean);
      // The first and last matching rows give the ends of the axis, which relies on the days
      // coming in date order.
      if (!first.isValid()) first = d.day;
      last = d.day;
      ++points;
    }
  }
  series->setPointsVisible(points <= 60);
  chart->addSeries(series);
  auto* x = new QDateTimeAxis;
  x->setFormat(QStringLiteral("M/d"));
  x->setTickCount(points > 1 ? 7 : 2);
  // A day is added at each side so that no point lies on the edge: a single score on the 10th gets
  // an axis from the 9th to the 11th. Without points it covers the week up to today.
  const QDate from = first.isValid() ? first.addDays(-1) : today_.addDays(-7);
  const QDate to = last.isValid() ? last.addDays(1) : today_;
  x->setRange(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59)));
  auto* y = new QValueAxis;
  y->setRange(0, 100);
  // Six ticks over 0 to 100 put a line at every 20 points.
  y->setTickCount(6);
  y->setLabelFormat(QStringLiteral("%d"));
  y->setTitleText(QStringLiteral("点"));
  // An axis must belong to the chart before a series can be attached to it, so these calls come
  // ahead of attachAxis().
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  const QFont f = chtten->font();
  x->setLabelsFont(f);
  y->setLabelsFont(f);
  y->setTitleFont(f);
  // setChart() takes ownership of the new chart and gives the old one back to the caller, who must
  // delete it or it would leak at every replot.
  QChart* old = chtten->chart();
  chtten->setChart(chart);
  delete old;
  chtten->setVisible(points > 0);
  lblkara->setVisible(points == 0);
  // The plot as words, for a screen reader: each day and its score.
  QStringList said;
  if (view_)
    for (const DayScore& d : view_->days)
      if (d.syurui == syurui)
        said << QStringLiteral("%1月%2日 %3点").arg(d.day.month()).arg(d.day.day()).arg(std::lround(d.mean));
  chtten->setAccessibleDescription(said.join(QStringLiteral("、")));
}

void frmkiroku::lay_out() {
  // Noted first, so that a resize event for this same size does not lay everything out again.
  laid_out_for_ = size();
  bairitu_ = kiroku_factor(width(), height());
  place_rows(this, kiroku_layout, bairitu_);
  // Centres the 800 by 600 design in a window of another shape. At a factor of 1, a window 1000
  // wide and 600 high gives left 100 and top 0.
  const int left = std::max(0, static_cast<int>(std::lround((width() - 800.0 * bairitu_) / 2)));
  const int top = std::max(0, static_cast<int>(std::lround((height() - 600.0 * bairitu_) / 2)));
  // Adds to the positions place_rows() has just set, so it must come after that call.
  if (left || top)
    for (const LayoutRow& row : kiroku_layout)
      if (QWidget* w = named(this, row.name)) w->move(w->x() + left, w->y() + top);
  lblkara->setFont(tblsyurui->font());
  // The plot's axes take the view's font.
  if (QChart* chart = chtten->chart())
    for (QAbstractAxis* axis : chart->axes()) {
      axis->setLabelsFont(chtten->font());
      axis->setTitleFont(chtten->font());
    }
  // The figures fill their table's width; in つまずき the child's line
  // takes what the other columns leave and wraps.
  tblsyurui->horizontalHeader()->setFont(tblsyurui->font());
  tblsyurui->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for the whole header, which would otherwise set this column back to
  // fitting its contents.
  tblsyurui->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tbltumazuki->horizontalHeader()->setFont(tbltumazuki->font());
  for (int c = 0; c < 3; ++c) tbltumazuki->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  tbltumazuki->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  // Row heights come last, since wrapped text needs the final fonts and column widths.
  tblsyurui->resizeRowsToContents();
  tbltumazuki->resizeRowsToContents();
}

void frmkiroku::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (size() != laid_out_for_) lay_out();
}

// Adds a line below what fill() wrote and keeps its colour. The label is shown explicitly because
// fill() hides it when it has nothing to say.
void frmkiroku::add_note(const QString& line) {
  if (line.isEmpty()) return;
  lbljotai->setText(lbljotai->text().isEmpty() ? line : lbljotai->text() + QLatin1Char('\n') + line);
  lbljotai->setVisible(true);
}

void frmkiroku::export_csv() {
  // Past this point a null store implies that write_csv is set, which the choice between the two
  // writers below relies on.
  if (!store_ && !write_csv) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString suggested =
      QDir(folder.isEmpty() ? QDir::homePath() : folder)
          .filePath(QStringLiteral("きろく-%1.csv").arg(today_.toString(QStringLiteral("yyyyMMdd"))));
  const QString path = choose_csv_path(this, suggested);
  if (path.isEmpty()) return;
  QString error;
  // write_csv goes before the store's own export when both are there. Whichever runs puts its
  // reason in `error` for the failure message.
  if (write_csv ? write_csv(path, &error) : write_record_csv(store_->path(), path, &error)) {
    ctx_.services->message(this, QStringLiteral("「%1」に書き出しました。").arg(QDir::toNativeSeparators(path)),
                           QStringLiteral("書き出しました"));
  } else {
    ctx_.services->message(this, QStringLiteral("「%1」に書き出せませんでした。\n%2").arg(QDir::toNativeSeparators(path), error),
                           QStringLiteral("書き出せません"));
  }
}

}  // namespace bunsu
