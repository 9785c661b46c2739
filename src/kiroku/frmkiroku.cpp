// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/frmkiroku.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <map>
#include <memory>

#include "bank/catalogue.h"
#include "base/line_breaks.h"
#include "base/numbers.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "layout/kiroku_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "record/background_read.h"
#include "record/record_store.h"

namespace bunsu {

namespace {

// A type's days that take longer than this to read are said to be coming.
constexpr int slow_read_ms = 150;

QString in_brackets(const QString& why) { return why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why); }

consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::kiroku, name); }

constexpr std::uint32_t window_colour = colour("window.back");
constexpr std::uint32_t heading_blue = colour("heading");
constexpr std::uint32_t warning_back = colour("warning.back");
constexpr std::uint32_t close_colour = colour("close.back");
constexpr std::uint32_t csv_colour = colour("csv.back");
constexpr std::uint32_t practice_colour = colour("practice.back");
constexpr std::uint32_t line_colour = colour("line");


consteval std::string_view words(std::string_view name) { return text_named(window_texts::kiroku, name); }

// 「４.たし算」 from the menu text, for a narrow column.
QString short_name(int syurui) {
  const auto e = exercise(syurui);
  if (!e) return QString::number(syurui + 1);
  const QString text = to_qstring(e->menu_text);
  const qsizetype bracket = text.indexOf(QStringLiteral("（"));
  return bracket > 0 ? text.left(bracket) : text;
}

QString share_text(int part, int whole) {
  if (whole <= 0) return QStringLiteral("－");
  return QStringLiteral("%1%").arg(std::lround(100.0 * part / whole));
}

// Draws a cell's text on as many lines as its column needs, each ending
// between phrases, and asks the row for the height they take: nothing is cut.
class PhraseCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    const QString text = look.text;
    look.text.clear();
    const QWidget* view = look.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &look, painter, view);
    const QRect room = option.rect.adjusted(margin_x, margin_y, -margin_x, -margin_y);
    painter->save();
    painter->setFont(look.font);
    painter->setPen(look.palette.color(look.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(room, static_cast<int>(look.displayAlignment), lines(text, look.font, room.width()));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    // Without a column width (a column sized to its contents), one line.
    const int width = option.rect.width() > 2 * margin_x ? option.rect.width() - 2 * margin_x : 1 << 20;
    const QSizeF size = QFontMetricsF(look.font).size(0, lines(look.text, look.font, width));
    return {static_cast<int>(std::ceil(size.width())) + 2 * margin_x,
            static_cast<int>(std::ceil(size.height())) + 2 * margin_y};
  }

 private:
  static constexpr int margin_x = 3;
  static constexpr int margin_y = 2;

  static QString lines(const QString& text, const QFont& font, int width) {
    const QFontMetricsF metrics(font);
    return broken_at_phrases(text, width, [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
  }
};

// Paints a word-wrapped label's text on lines that end between phrases; its
// text stays as it was set.
class PhraseLines : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() != QEvent::Paint || !label || !label->wordWrap()) return false;
    QPainter painter(label);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(label->foregroundRole()));
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetricsF metrics(label->font());
    painter.drawText(room, static_cast<int>(label->alignment()),
                     broken_at_phrases(label->text(), room.width(),
                                       [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); }));
    return true;
  }
};

// A table of text cells over rows read elsewhere: a header with a note
// under the mouse pointer, and cells that say where they stand and what a
// cut-short text says in full.
class TextTable : public QAbstractTableModel {
 public:
  struct Heading {
    QString text, tip;
  };
  struct Cell {
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString tip;
  };
  using Row = std::vector<Cell>;

  TextTable(std::vector<Heading> headings, QObject* parent)
      : QAbstractTableModel(parent), headings_(std::move(headings)) {}

  void set_rows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (static_cast<std::size_t>(index.column()) >= row.size()) return {};
    const Cell& c = row[static_cast<std::size_t>(index.column())];
    switch (role) {
      case Qt::DisplayRole: return c.text;
      case Qt::TextAlignmentRole: return QVariant::fromValue(c.align);
      case Qt::ToolTipRole: return c.tip.isEmpty() ? QVariant() : QVariant(c.tip);
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnCount()) return {};
    const Heading& h = headings_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return h.text;
    if (role == Qt::ToolTipRole && !h.tip.isEmpty()) return h.tip;
    return {};
  }

 private:
  std::vector<Heading> headings_;
  std::vector<Row> rows_;
};

// The plot's days as a table: each day's cells are written as a screen
// reader or the view asks for them, not all as the days come in.
class DayTable : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void set_days(std::vector<DayScore> days) {
    beginResetModel();
    days_ = std::move(days);
    // The year only when the days reach into another one.
    years_ = !days_.empty() && days_.front().day.year() != days_.back().day.year();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    const DayScore& d = days_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
      case 0:
        return years_ ? QStringLiteral("%1年%2月%3日").arg(d.day.year()).arg(d.day.month()).arg(d.day.day())
                      : QStringLiteral("%1月%2日").arg(d.day.month()).arg(d.day.day());
      case 1: return QStringLiteral("%1点").arg(std::lround(d.mean));
      default: return QStringLiteral("%1回").arg(d.drills);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
      case 0: return QStringLiteral("日");
      case 1: return QStringLiteral("平均点");
      case 2: return QStringLiteral("ドリルの回数");
      default: return {};
    }
  }

 private:
  std::vector<DayScore> days_;
  bool years_ = false;
};

QTableView* make_table(QWidget* parent, std::vector<TextTable::Heading> headings) {
  auto* t = new QTableView(parent);
  t->setModel(new TextTable(std::move(headings), t));
  t->verticalHeader()->setVisible(false);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setWordWrap(true);
  t->setTabKeyNavigation(false);  // Tab goes on to the next control
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setItemDelegate(new PhraseCells(t));
  return t;
}

void set_rows(QTableView* table, std::vector<TextTable::Row> rows) {
  static_cast<TextTable*>(table->model())->set_rows(std::move(rows));
}

constexpr Qt::Alignment figure = Qt::AlignRight | Qt::AlignVCenter;

std::vector<TextTable::Row> type_rows(const std::vector<TypeFigures>& types) {
  std::vector<TextTable::Row> rows;
  for (const TypeFigures& t : types) {
    const QString name = to_qstring(catalogue[static_cast<std::size_t>(t.syurui)].menu_text);
    rows.push_back({{name, Qt::AlignLeft | Qt::AlignVCenter, name},
                    {QString::number(t.drills), figure, {}},
                    {t.best < 0 ? QStringLiteral("－") : QString::number(t.best), figure, {}},
                    {t.last < 0 ? QStringLiteral("－") : QString::number(t.last), figure, {}},
                    {share_text(t.first_right, t.first_tries), figure, {}}});
  }
  return rows;
}

std::vector<TextTable::Row> mistake_rows(const std::vector<MistakeFigure>& mistakes) {
  std::vector<TextTable::Row> rows;
  for (const MistakeFigure& m : mistakes) {
    const MistakePattern& p = pattern_of(m.mistake);
    rows.push_back({{to_qstring(p.parent_name), Qt::AlignLeft | Qt::AlignVCenter, {}},
                    {QString::number(m.count), figure, {}},
                    {QString::fromStdString(mistake_example_text(m.problem.toStdString(), m.written.toStdString(), m.correct.toStdString())),
                     Qt::AlignLeft | Qt::AlignVCenter, short_name(m.syurui)},
                    {to_qstring(p.child_line), Qt::AlignLeft | Qt::AlignVCenter, {}}});
  }
  return rows;
}

// What a read of the child's own record brings back to the window.
struct Look {
  RecordStatus status;
  std::optional<RecordView> view;
  QString error;
};

bool readable(const RecordStatus& status) {
  return status.problem != FileProblem::newer && status.problem != FileProblem::no_driver &&
         status.problem != FileProblem::corrupt;
}

}  // namespace

frmkiroku::frmkiroku(AppContext& context, RecordStore* store, QWidget* parent, QDate today)
    : frmkiroku(context, store, std::nullopt, QString(), parent, today) {}

frmkiroku::frmkiroku(AppContext& context, RecordView view, QString note, QWidget* parent, QDate today)
    : frmkiroku(context, nullptr, std::move(view), std::move(note), parent, today) {}

frmkiroku::frmkiroku(AppContext& context, RecordStore* store, std::optional<RecordView> given, QString note,
                     QWidget* parent, QDate today)
    : QDialog(parent), ctx_(context), store_(store), today_(today), given_(std::move(given)), note_(std::move(note)) {
  // Made in this order, which the controls' stacking follows.
  paint_background();
  make_heading();
  make_plot();
  make_figures();
  make_buttons();
  name_and_order();
  wire_controls();
  make_practice_button();
  show_first();
  const QSize size = parent ? parent->size() : ctx_.screen_size();
  resize(size);
  lay_out();
  cmdtojiru->setFocus();
}

// The window's title and its own colour.
void frmkiroku::paint_background() {
  setWindowTitle(to_qstring(words("title")));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(window_colour));
  setPalette(back);
}

// The heading and the line under it that says how the record stands.
void frmkiroku::make_heading() {
  lblmidasi = new QLabel(to_qstring(words("lblmidasi")), this);
  lblmidasi->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  lbljotai = new QLabel(this);
  lbljotai->setWordWrap(true);
  // Read by what it says; what it is for, as its description.
  lbljotai->setAccessibleDescription(QStringLiteral("きろくのようす"));
}

// The type chosen for the plot, the plot, what stands in its place while
// there is nothing to plot, and its days as a table for a screen reader.
void frmkiroku::make_plot() {
  cmbsyurui = new QComboBox(this);
  cmbsyurui->setAccessibleName(QStringLiteral("グラフにする問題"));
  // A combo box is read by its value and by the label whose buddy it is;
  // this one stands unseen, so the box is read by what it is for.
  auto* combo_label = new QLabel(QStringLiteral("グラフにする問題"), this);
  combo_label->setObjectName(QStringLiteral("lblsyurui"));
  combo_label->setBuddy(cmbsyurui);
  combo_label->hide();
  cmbsyurui->addItem(QStringLiteral("ぜんぶの問題"), -1);
  for (int t = 0; t < exercise_count; ++t) cmbsyurui->addItem(to_qstring(catalogue[static_cast<std::size_t>(t)].menu_text), t);

  chtten = new QChartView(this);
  chtten->setAccessibleName(QStringLiteral("日ごとの点数のグラフ"));
  chtten->setRenderHint(QPainter::Antialiasing);
  // Reached by Tab, for its text: the scores by day.
  chtten->setFocusPolicy(Qt::TabFocus);
  lblkara = new QLabel(to_qstring(words("lblkara")), this);
  lblkara->setAlignment(Qt::AlignCenter);
  lblkara->setWordWrap(true);
  // Walked by a screen reader, never seen: it stands under the plot, takes
  // its place and paints nothing (no frame, no focus mark), so the plot looks
  // as it always does whether the table has the focus or not.
  tblhibi = new QTableView(this);
  // The days of the plot, one row each: the day, its mean score and the
  // number of drills finished that day, as a screen reader walks them cell by cell.
  tblhibi->setModel(new DayTable(tblhibi));
  tblhibi->setAccessibleName(QStringLiteral("日ごとの点数の表"));
  tblhibi->setAccessibleDescription(QStringLiteral("グラフの点数を日ごとに、平均点とドリルの回数で"));
  tblhibi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblhibi->setSelectionMode(QAbstractItemView::SingleSelection);
  tblhibi->setSelectionBehavior(QAbstractItemView::SelectItems);
  tblhibi->setTabKeyNavigation(false);  // the arrows go from cell to cell, Tab on to the next control
  tblhibi->verticalHeader()->setVisible(false);
  tblhibi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tblhibi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* unseen = new QGraphicsOpacityEffect(tblhibi);
  unseen->setOpacity(0);
  tblhibi->setGraphicsEffect(unseen);
  tblhibi->stackUnder(chtten);
}

// Each type's figures, the mistakes that come back, and what to practise next.
void frmkiroku::make_figures() {
  tblsyurui = make_table(this, {{to_qstring(words("tblsyurui.type")), {}},
                                {to_qstring(words("tblsyurui.count")), QStringLiteral("終わりまでしたドリルの数")},
                                {to_qstring(words("tblsyurui.best")), QStringLiteral("いちばんよかった点")},
                                {to_qstring(words("tblsyurui.last")), QStringLiteral("さいごにしたときの点")},
                                {to_qstring(words("tblsyurui.first")), QStringLiteral("1回目の答えで正かいだったわりあい")}});
  tblsyurui->setAccessibleName(QStringLiteral("問題ごとのきろく"));
  lbltumazuki = new QLabel(to_qstring(words("lbltumazuki")).arg(mistake_weeks), this);
  lbltumazuki->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  tbltumazuki = make_table(this, {{to_qstring(words("tbltumazuki.pattern")), {}}, {to_qstring(words("tbltumazuki.count")), {}},
                                  {to_qstring(words("tbltumazuki.example")), {}}, {to_qstring(words("tbltumazuki.line")), {}}});
  tbltumazuki->setAccessibleName(to_qstring(words("tbltumazuki")));
  lbltugi = new QLabel(this);
  lbltugi->setWordWrap(true);
  lbltugi->setAccessibleDescription(QStringLiteral("つぎにれんしゅうする問題"));
  // Reached by Tab too, as a screen reader passes over a line without spaces.
  lbltugi->setFocusPolicy(Qt::TabFocus);
}

// The CSV for a teacher, and the close.
void frmkiroku::make_buttons() {
  cmdcsv = new QPushButton(to_qstring(words("cmdcsv")), this);
  cmdcsv->setStyleSheet(button_style(csv_colour));
  cmdtojiru = new QPushButton(to_qstring(words("cmdtojiru")), this);
  cmdtojiru->setStyleSheet(button_style(close_colour));
  cmdtojiru->setDefault(true);
  cmdtojiru->setToolTip(QStringLiteral("きろくをとじて、もとの画面にもどります（Esc キーでも）"));
}

// Each control's name, and the order Tab walks them in.
void frmkiroku::name_and_order() {
  for (auto [w, name] : {std::pair<QWidget*, const char*>{lblmidasi, "lblmidasi"}, {lbljotai, "lbljotai"},
                         {cmbsyurui, "cmbsyurui"}, {chtten, "chtten"}, {tblhibi, "tblhibi"}, {lblkara, "lblkara"},
                         {tblsyurui, "tblsyurui"}, {lbltumazuki, "lbltumazuki"}, {tbltumazuki, "tbltumazuki"},
                         {lbltugi, "lbltugi"}, {cmdcsv, "cmdcsv"}, {cmdtojiru, "cmdtojiru"}})
    w->setObjectName(QString::fromLatin1(name));
  setTabOrder(cmbsyurui, chtten);
  setTabOrder(chtten, tblhibi);
  setTabOrder(tblhibi, tblsyurui);
  setTabOrder(tblsyurui, tbltumazuki);
  setTabOrder(tbltumazuki, lbltugi);
  setTabOrder(lbltugi, cmdcsv);
  setTabOrder(cmdcsv, cmdtojiru);
}

// What the buttons and the choice of type for the plot do.
void frmkiroku::wire_controls() {
  choose_csv_path = [](QWidget* over, const QString& suggested) {
    return QFileDialog::getSaveFileName(over, QStringLiteral("きろくを CSV で書き出す"), suggested,
                                        QStringLiteral("CSV ファイル (*.csv)"));
  };
  connect(cmdtojiru, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdcsv, &QPushButton::clicked, this, &frmkiroku::export_csv);
  connect(cmbsyurui, &QComboBox::currentIndexChanged, this,
          [this](int index) { choose_plot(cmbsyurui->itemData(index).toInt()); });
}

// The drill made for the most frequent mistake: on the child's own record only.
void frmkiroku::make_practice_button() {
  cmdrensyu = new QPushButton(QStringLiteral("このまちがいをれんしゅうする"), this);
  cmdrensyu->setObjectName(QStringLiteral("cmdrensyu"));
  cmdrensyu->setStyleSheet(button_style(practice_colour));
  cmdrensyu->setToolTip(QStringLiteral("いちばん多いまちがいが出やすい問題を10問します"));
  cmdrensyu->setVisible(!given_);
  connect(cmdrensyu, &QPushButton::clicked, this, [this] {
    if (ctx_.hand_over) ctx_.hand_over->start_practice(this);
  });
}

// What the window shows as it opens: a record given, the child's own
// being read, or why there is none.
void frmkiroku::show_first() {
  if (given_) {
    show_figures({}, given_, {});
  } else if (store_) {
    start_reading();
  } else {
    RecordStatus status;
    status.problem = FileProblem::failed;
    status.detail = QStringLiteral("きろくはまだ用意できていません");
    show_figures(status, std::nullopt, {});
  }
}

void frmkiroku::start_reading() {
  reading_ = true;
  lbljotai->setVisible(false);
  lbltugi->setText(QStringLiteral("よみこみちゅう…"));
  lblkara->setText(QStringLiteral("よみこみちゅう…"));
  cmdcsv->setEnabled(false);
  describe();
  RecordStore* store = store_;
  const QDate today = today_;
  // The answers just judged are written in a few milliseconds; a file that
  // cannot be written is not waited for long, and never on the window's thread.
  read_in_background(
      this,
      [store, today] {
        store->writer().retry_now();
        store->writer().flush(300);
        Look look;
        look.status = store->writer().status();
        if (readable(look.status)) look.view = store->reading().read(today, &look.error);
        return look;
      },
      [this](const Look& look) {
        reading_ = false;
        lblkara->setText(to_qstring(words("lblkara")));
        show_figures(look.status, look.view, look.error);
        lay_out();
        emit shown();
      },
      store->reading().thread());
}

void frmkiroku::show_figures(const RecordStatus& status, std::optional<RecordView> read, const QString& error) {
  QString why = given_ ? QString() : status_text(status);
  view_ = std::move(read);
  if (!given_ && !view_ && status.problem == FileProblem::none && !error.isEmpty())
    why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("きろくを読めません（%1）。").arg(error);
  const bool trouble = !why.isEmpty();
  if (given_)
    why = note_;
  else if (!trouble && view_)
    why = QStringLiteral("これまでに答えた問題：%1 問").arg(view_->answers);
  // Where the record lies is for the teacher or parent who looks for the
  // file, beside the button that writes it out, not in the child's view.
  QString csv_tip = QStringLiteral("答えの一つ一つを、表計算ソフトで読めるファイルに書き出します");
  if (store_) csv_tip += QStringLiteral("\nきろくのファイル：%1").arg(QDir::toNativeSeparators(store_->path()));
  cmdcsv->setToolTip(csv_tip);
  lbljotai->setText(why);
  lbljotai->setStyleSheet(trouble ? QStringLiteral("background-color: %1; padding: 2px;").arg(qcolour(warning_back).name())
                                  : QString());
  lbljotai->setVisible(!why.isEmpty());
  describe();
  cmdcsv->setEnabled(view_ && view_->answers > 0);

  set_rows(tblsyurui, view_ ? type_rows(view_->types) : std::vector<TextTable::Row>{});
  set_rows(tbltumazuki, view_ ? mistake_rows(view_->mistakes) : std::vector<TextTable::Row>{});
  if (!view_ && trouble) {
    // Nothing read: the reason stands at the top.
    lbltugi->setText(QStringLiteral("きろくを読めないので、ここには何も出せません。"));
    lblkara->setText(QStringLiteral("きろくを読めません（わけは上に書いてあります）。"));
  } else if (!view_ || view_->answers == 0) {
    lbltugi->setText(QStringLiteral("まだきろくがありません。ドリルをすると、ここに出てきます。"));
  } else if (view_->practise_next >= 0) {
    lbltugi->setText(QStringLiteral("つぎは「%1」をれんしゅうしよう。")
                         .arg(to_qstring(catalogue[static_cast<std::size_t>(view_->practise_next)].menu_text)));
  } else {
    lbltugi->setText(QStringLiteral("このちょうしで、つづけよう。"));
  }
  // All types on the plot, drawn as the window is laid out for them.
  plotted_ = -1;
  days_.fill(Days::unread);
}

frmkiroku::Days frmkiroku::days_of(int syurui) const {
  if (syurui < 0 || syurui >= exercise_count || !view_ || view_->each_type_days) return Days::here;
  return days_[static_cast<std::size_t>(syurui)];
}

// A type's days are read the first time it is chosen. The plot drawn before
// stays while they come (a few milliseconds), and says that they are being
// read only if they are slow.
void frmkiroku::choose_plot(int syurui) {
  if (days_of(syurui) == Days::unread) read_days(syurui);
  if (days_of(syurui) != Days::reading) {
    plot(syurui);
    return;
  }
  QTimer::singleShot(slow_read_ms, this, [this, syurui] {
    if (cmbsyurui->currentData().toInt() == syurui && days_of(syurui) == Days::reading) plot(syurui);
  });
}

void frmkiroku::read_days(int syurui) {
  if (!store_ || days_of(syurui) != Days::unread) return;
  const auto at = static_cast<std::size_t>(syurui);
  days_[at] = Days::reading;
  RecordReading* reading = &store_->reading();
  using Read = std::pair<std::optional<std::vector<DayScore>>, QString>;
  read_in_background(
      this,
      [reading, syurui] {
        Read out;
        out.first = reading->read_days(syurui, &out.second);
        return out;
      },
      [this, syurui, at](const Read& read) {
        // The record read again meanwhile asks for its own.
        if (days_[at] != Days::reading) return;
        if (read.first && view_) {
          view_->days.insert(view_->days.end(), read.first->begin(), read.first->end());
          days_[at] = Days::here;
        } else {
          days_[at] = Days::failed;
          days_error_[at] = read.second;
        }
        if (cmbsyurui->currentData().toInt() == syurui) plot(syurui);
      },
      reading->thread());
}

namespace {

// What a point of the plot is, in one line.
QString plot_note(bool counts_written) {
  // Over many days only the counts that fit are written; every point tells
  // its own under the mouse pointer.
  return counts_written ? QStringLiteral("●：その日に終わりまでしたドリルの平均点（数は回数）")
                        : QStringLiteral("●：その日に終わりまでしたドリルの平均点");
}

}  // namespace

void frmkiroku::plot(int syurui) {
  plotted_ = syurui;
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  const QFont font = chtten->font();
  std::vector<const DayScore*> days;
  if (view_)
    for (const DayScore& d : view_->days)
      if (d.syurui == syurui) days.push_back(&d);
  const int points = static_cast<int>(days.size());
  // Each day drawn as a marker of its own while the days are few; beyond,
  // the dots are painted with the line, and only the counts that fit are
  // written, so that a long history costs what the plot shows.
  const bool each_marked = points <= plot_labelled_days;
  const bool counts_written = points > 0;

  // The days are counted as day numbers, so that a point stands on its
  // day's tick whatever the clock and the time zone.
  auto* line = new QLineSeries;
  line->setColor(qcolour(line_colour));
  chart->addSeries(line);
  QList<QPointF> line_points;
  QList<int> drills_on;  // the drills of each day, beside its point
  line_points.reserve(points);
  drills_on.reserve(points);
  for (const DayScore* d : days) {
    line_points.append({static_cast<qreal>(d->day.toJulianDay()), d->mean});
    drills_on.append(d->drills);
  }
  const qreal dot = scaled(bairitu_, each_marked ? plot_point_units : plot_small_point_units);
  const auto tell = [this](const QPointF& at, int drills) {
    const QDate day = QDate::fromJulianDay(std::llround(at.x()));
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1：平均 %2 点（ドリル %3 回）")
                                           .arg(day.toString(QStringLiteral("yyyy/M/d")))
                                           .arg(std::lround(at.y()))
                                           .arg(drills),
                       chtten);
  };
  if (!each_marked) {
    // One item paints every dot: no marker of its own for each day. The
    // dots' radius is one and a half times this pen's width.
    auto* painted = new QLineSeries;
    painted->setPen(QPen(QBrush(qcolour(line_colour)), std::max(1.0, std::round(dot / 3)), Qt::NoPen));
    painted->setPointsVisible(true);
    painted->replace(line_points);
    // Under the mouse pointer, the day nearest to it.
    connect(painted, &QLineSeries::hovered, this, [tell, line_points, drills_on](const QPointF& at, bool over) {
      if (!over || line_points.isEmpty()) return QToolTip::hideText();
      const auto after = std::lower_bound(line_points.begin(), line_points.end(), at.x(),
                                          [](const QPointF& p, qreal x) { return p.x() < x; });
      auto near = after == line_points.end() ? after - 1 : after;
      if (after != line_points.begin() && after != line_points.end() && at.x() - (after - 1)->x() < after->x() - at.x())
        near = after - 1;
      tell(*near, drills_on[near - line_points.begin()]);
    });
    chart->addSeries(painted);
  }
  // One series for each number of drills in a day, which it writes beside
  // its points: the markers themselves while the days are few, else only the
  // counts that fit, with no marker seen.
  struct Counted {
    QScatterSeries* series;
    QPointF at;
    int index;      // in its series, while each day has its marker
    qreal wide;     // its count's width, the same for every point of its series
  };
  const QFontMetricsF label_metrics(font);
  std::map<int, qreal> count_width;
  auto counted = std::make_shared<std::vector<Counted>>();
  counted->reserve(days.size());
  std::map<int, QScatterSeries*> dots;
  std::map<QScatterSeries*, QList<QPointF>> dot_points;
  for (const DayScore* d : days) {
    const QPointF at(static_cast<qreal>(d->day.toJulianDay()), d->mean);
    QScatterSeries*& series = dots[d->drills];
    if (!series) {
      series = new QScatterSeries;
      series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
      series->setMarkerSize(dot);
      series->setColor(each_marked ? qcolour(line_colour) : QColor(Qt::transparent));
      series->setBorderColor(each_marked ? qcolour(line_colour) : QColor(Qt::transparent));
      series->setPointLabelsFormat(QStringLiteral("%1回").arg(d->drills));
      series->setPointLabelsVisible(counts_written);
      series->setPointLabelsFont(font);
      series->setPointLabelsColor(Qt::black);
      series->setPointLabelsClipping(false);
      if (each_marked) {
        const int drills = d->drills;
        connect(series, &QScatterSeries::hovered, this, [tell, drills](const QPointF& point, bool over) {
          if (!over) return QToolTip::hideText();
          tell(point, drills);
        });
      }
      chart->addSeries(series);
    }
    QList<QPointF>& in_series = dot_points[series];
    auto [width, fresh] = count_width.try_emplace(d->drills, 0.0);
    if (fresh) width->second = label_metrics.horizontalAdvance(series->pointLabelsFormat());
    counted->push_back({series, at, static_cast<int>(in_series.size()), width->second});
    if (each_marked) in_series.append(at);
  }
  // The points go in at once, series by series: a series told of each
  // point on its own lays all of them out again each time.
  line->replace(line_points);
  for (auto& [series, at] : dot_points) series->replace(at);
  // The counts that fit, once the plot's pixels are known.
  connect(chart, &QChart::plotAreaChanged, chart, [chart, counted, each_marked, label_metrics] {
    // Over a long history only inside the plot, and a line's height apart,
    // so that the counts stand out of the dots rather than cover them.
    const QRectF inside = chart->plotArea();
    std::vector<LabelBox> boxes;
    std::vector<std::size_t> candidates;
    boxes.reserve(counted->size());
    candidates.reserve(counted->size());
    for (std::size_t i = 0; i < counted->size(); ++i) {
      const Counted& c = (*counted)[i];
      const QPointF at = chart->mapToPosition(c.at, c.series);
      // Centred over the point, its foot the marker's half and its border above.
      const qreal foot = at.y() - c.series->markerSize() / 2 - c.series->pen().widthF() - 2 + label_metrics.descent();
      const LabelBox box{at.x() - c.wide / 2, foot - label_metrics.height(), at.x() + c.wide / 2, foot};
      if (!each_marked && (box.top < inside.top() || box.left < inside.left() || box.right > inside.right())) continue;
      boxes.push_back(box);
      candidates.push_back(i);
    }
    const std::vector<bool> fit = labels_that_fit(boxes, each_marked ? 2 : label_metrics.height());
    std::vector<bool> fits(counted->size(), false);
    for (std::size_t k = 0; k < candidates.size(); ++k) fits[candidates[k]] = fit[k];
    if (each_marked) {
      std::map<QScatterSeries*, QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>>> hidden;
      for (std::size_t i = 0; i < counted->size(); ++i) {
        const Counted& c = (*counted)[i];
        hidden[c.series];
        if (!fits[i]) hidden[c.series][c.index][QXYSeries::PointConfiguration::LabelVisibility] = false;
      }
      for (auto& [series, config] : hidden)
        if (series->pointsConfiguration() != config) series->setPointsConfiguration(config);
    } else {
      std::map<QScatterSeries*, QList<QPointF>> written;
      for (std::size_t i = 0; i < counted->size(); ++i) {
        const Counted& c = (*counted)[i];
        if (fits[i]) written[c.series].append(c.at);
      }
      for (QAbstractSeries* s : chart->series())
        if (auto* series = qobject_cast<QScatterSeries*>(s); series && series->points() != written[series])
          series->replace(written[series]);
    }
  });

  // Ticks on whole days, as many as their labels leave room for; the year
  // is written when the plot reaches into another one.
  const QDate first = days.empty() ? today_.addDays(-7) : days.front()->day;
  const QDate last = days.empty() ? today_ : days.back()->day;
  const qint64 from = first.toJulianDay() - 1;
  const qint64 span = last.toJulianDay() + 1 - from;
  const QFontMetricsF metrics(font);
  // The plot's width: the chart less its figures at the left and half a label at the right.
  const qreal room = std::max(1.0, chtten->width() - metrics.horizontalAdvance(QStringLiteral("100点　")) -
                                       metrics.horizontalAdvance(QStringLiteral("2026/12/31")) / 2 - 8);
  bool years = first.year() != last.year();
  qint64 step = 1, steps = span;
  for (int pass = 0; pass < 2; ++pass) {
    const qreal label = metrics.horizontalAdvance(years ? QStringLiteral("2026/12/31") : QStringLiteral("12/31")) +
                        metrics.horizontalAdvance(QStringLiteral("　　　"));
    const qint64 fit = std::max<qint64>(1, static_cast<qint64>(room / label));
    step = (span + fit - 1) / fit;
    steps = (span + step - 1) / step;
    const bool reaches = QDate::fromJulianDay(from).year() != QDate::fromJulianDay(from + steps * step).year();
    if (reaches == years) break;
    years = reaches;
  }
  // The last label stands centred on the right end.
  chart->setMargins(QMargins(2, 2, 2 + static_cast<int>(std::ceil(metrics.horizontalAdvance(
                                          years ? QStringLiteral("2026/12/31") : QStringLiteral("12/31")) / 2)),
                             2));
  auto* x = new QCategoryAxis;
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setStartValue(static_cast<qreal>(from));
  for (qint64 k = 0; k <= steps; ++k) {
    const qint64 day = from + k * step;
    x->append(QDate::fromJulianDay(day).toString(years ? QStringLiteral("yyyy/M/d") : QStringLiteral("M/d")),
              static_cast<qreal>(day));
  }
  x->setRange(static_cast<qreal>(from), static_cast<qreal>(from + steps * step));
  // 「点」 beside each figure reads across, as an axis title set on its side would not.
  auto* y = new QCategoryAxis;
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  y->setStartValue(0);
  for (int score = 0; score <= 100; score += 20) y->append(QStringLiteral("%1点").arg(score), score);
  y->setRange(0, 100);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x);
    series->attachAxis(y);
  }
  x->setLabelsFont(font);
  y->setLabelsFont(font);
  chart->setTitleFont(font);
  chart->setTitle(plot_note(counts_written));
  QChart* old = chtten->chart();
  chtten->setChart(chart);
  delete old;
  // The plot as words for a screen reader: each day and its score while the
  // days are few, else how many and the last (each day is said by the table
  // behind the plot too).
  chtten->setAccessibleDescription(QString());
  if (each_marked) {
    QStringList said;
    for (const DayScore* d : days)
      said << QStringLiteral("%1月%2日 %3点").arg(d->day.month()).arg(d->day.day()).arg(std::lround(d->mean));
    chtten->setAccessibleDescription(said.join(QStringLiteral("、")));
  } else {
    const DayScore& d = *days.back();
    chtten->setAccessibleDescription(QStringLiteral("%1 日分。さいごは %2：平均 %3 点（ドリル %4 回）")
                                         .arg(points)
                                         .arg(d.day.toString(QStringLiteral("yyyy/M/d")))
                                         .arg(std::lround(d.mean))
                                         .arg(d.drills));
  }
  chtten->setVisible(points > 0);
  lblkara->setVisible(points == 0);
  if (view_ && !reading_) {
    const Days state = days_of(syurui);
    lblkara->setText(state == Days::reading ? QStringLiteral("よみこみちゅう…")
                     : state == Days::failed
                         ? QStringLiteral("この問題の点数を読めません。") + in_brackets(days_error_[static_cast<std::size_t>(syurui)])
                         : to_qstring(words("lblkara")));
  }
  list_days(syurui);
}

void frmkiroku::list_days(int syurui) {
  std::vector<DayScore> days;
  if (view_)
    for (const DayScore& d : view_->days)
      if (d.syurui == syurui) days.push_back(d);
  const bool any = !days.empty();
  static_cast<DayTable*>(tblhibi->model())->set_days(std::move(days));
  // Where the plot is, and there only while it is.
  tblhibi->setGeometry(chtten->geometry());
  tblhibi->setVisible(any);
}

void frmkiroku::lay_out() {
  laid_out_for_ = size();
  bairitu_ = kiroku_factor(width(), height());
  const float across = kiroku_factor_across(width(), height());
  // The fonts by the grid's factor; the boxes drawn out across the width and
  // centred top to bottom.
  place_rows(this, kiroku_layout, bairitu_);
  const int top = std::max(0, static_cast<int>(std::lround((height() - 600.0 * bairitu_) / 2)));
  for (const LayoutRow& row : kiroku_layout)
    if (QWidget* w = named(this, row.name))
      haiti(w, scaled_px(across, row.width), scaled_px(bairitu_, row.height), scaled_px(across, row.left),
            static_cast<std::int16_t>(scaled_px(bairitu_, row.top) + top));
  make_room_for_the_message();
  lblkara->setFont(tblsyurui->font());
  // The names in the figures take what the numbers leave; in つまずき each
  // column has its share. Every cell wraps between phrases.
  tblsyurui->horizontalHeader()->setFont(tblsyurui->font());
  tblsyurui->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tblsyurui->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tbltumazuki->horizontalHeader()->setFont(tbltumazuki->font());
  const int room = tbltumazuki->width() - 2 * tbltumazuki->frameWidth() -
                   tbltumazuki->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tbltumazuki);
  int shares = 0;
  for (int share : tumazuki_shares) shares += share;
  for (int c = 0; c < static_cast<int>(tumazuki_shares.size()); ++c) {
    tbltumazuki->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
    tbltumazuki->setColumnWidth(c, room * tumazuki_shares[static_cast<std::size_t>(c)] / shares);
  }
  tbltumazuki->horizontalHeader()->setStretchLastSection(true);
  tblsyurui->resizeRowsToContents();
  tbltumazuki->resizeRowsToContents();
  // On the heading's row of つまずき, at the right end of its table.
  cmdrensyu->setFont(cmdcsv->font());
  const int wide = cmdrensyu->fontMetrics().horizontalAdvance(cmdrensyu->text()) + cmdrensyu->fontMetrics().height();
  cmdrensyu->setGeometry(tbltumazuki->geometry().right() + 1 - wide, lbltumazuki->y(), wide, lbltumazuki->height());
  // The labels' own wrapping would end lines between any two letters.
  for (QLabel* label : {lbltugi, lblkara})
    if (!label->property("phrase_lines").toBool()) {
      label->setProperty("phrase_lines", true);
      label->installEventFilter(new PhraseLines(label));
    }
  // Drawn again for its new size: the points, the ticks and the fonts follow it.
  plot(plotted_);
}

void frmkiroku::make_room_for_the_message() {
  // A fault's message is read whole: when it needs more lines than its box
  // has, the box grows down and the plot and the figures beside it, up to
  // the mistakes' heading, move down and give up that much of their height.
  if (lbljotai->isHidden()) return;
  const int band_top = lbljotai->y() + lbljotai->height();
  const int band_bottom = lbltumazuki->y();
  // The padding of its warning colour on both sides, and a line's leading.
  const int need = lbljotai->heightForWidth(lbljotai->width()) + 6;
  // The plot keeps at least half of its band.
  const int extra = std::min(need - lbljotai->height(), (band_bottom - band_top) / 2);
  if (extra <= 0) return;
  lbljotai->resize(lbljotai->width(), lbljotai->height() + extra);
  for (QWidget* w : std::initializer_list<QWidget*>{cmbsyurui, chtten, lblkara, tblsyurui}) {
    if (w->y() < band_top || w->y() >= band_bottom) continue;
    const bool reaches_bottom = w->y() + w->height() + extra > band_bottom;
    w->move(w->x(), w->y() + extra);
    if (reaches_bottom) w->resize(w->width(), std::max(0, w->height() - extra));
  }
}

void frmkiroku::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (size() != laid_out_for_) lay_out();
}

void frmkiroku::add_note(const QString& line) {
  if (line.isEmpty()) return;
  lbljotai->setText(lbljotai->text().isEmpty() ? line : lbljotai->text() + QLatin1Char('\n') + line);
  lbljotai->setVisible(true);
  describe();
  lay_out();
}

void frmkiroku::describe() {
  // A screen reader says the window's description as the window opens, and
  // not the labels in it then: the line under the heading goes with it.
  const QString what = QStringLiteral("分数ドリル：これまでの点数とつまずきのきろく");
  setAccessibleDescription(lbljotai->text().isEmpty() ? what : what + QStringLiteral("。") + lbljotai->text());
}

void frmkiroku::export_csv() {
  if (!store_ && !write_csv) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString suggested =
      QDir(folder.isEmpty() ? QDir::homePath() : folder)
          .filePath(to_qstring(words("csv_name")).arg(today_.toString(QStringLiteral("yyyyMMdd"))));
  const QString path = choose_csv_path(this, suggested);
  if (path.isEmpty()) return;
  QString error;
  if (write_csv ? write_csv(path, &error) : write_record_csv(store_->path(), path, &error)) {
    ctx_.services->message(this, QStringLiteral("「%1」に書き出しました。").arg(QDir::toNativeSeparators(path)),
                           QStringLiteral("書き出しました"));
  } else {
    ctx_.services->message(this, QStringLiteral("「%1」に書き出せませんでした。\n%2").arg(QDir::toNativeSeparators(path), error),
                           QStringLiteral("書き出せません"));
  }
}

}  // namespace bunsu
