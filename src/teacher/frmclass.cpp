// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/frmclass.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QUuid>
#include <cmath>

#include "bank/catalogue.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "layout/class_layout.h"
#include "kiroku/frmkiroku.h"
#include "teacher/class_model.h"
#include "teacher/teacher_look.h"
#include "record/background_read.h"
#include "server/server_link.h"
#include "server/server_schema.h"

namespace bunsu {

namespace {

// Builds and drives a window that reads a class from a server and shows it in two tables.
// reload(), open_child() and export_csv() each hand two functions to off_thread(): the first works
// on a database connection away from the window's thread and leaves its result in a shared object,
// the second takes that result up in the window. fill() then derives the note, the CSV button and
// both tables from the members. busy_ lets one read run at a time, and the models point into
// view_, so they are cleared before view_ is replaced or destroyed.
constexpr std::uint32_t window_colour = class_colour("window.back");
constexpr std::uint32_t heading_blue = class_colour("heading");
constexpr std::uint32_t warning_back = class_colour("warning.back");
constexpr std::uint32_t close_colour = class_colour("close.back");
constexpr std::uint32_t csv_colour = class_colour("csv.back");

// The table becomes a child of the window but does not take over the model, which needs an owner
// of its own. Tab is kept out of the cells so that it moves on along the window's tab order.
QTableView* make_table(QWidget* parent, QAbstractItemModel* model) {
  auto* t = new QTableView(parent);
  t->setModel(model);
  t->verticalHeader()->setVisible(false);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setTabKeyNavigation(false);
  t->setTextElideMode(Qt::ElideRight);
  return t;
}

}  // namespace

frmclass::frmclass(AppContext& context, QString setting, QWidget* parent, QDate today)
    : QWidget(parent), ctx_(context), setting_(std::move(setting)), today_(today) {
  setWindowTitle(QStringLiteral("クラスのきろく"));
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(window_colour));
  setPalette(back);

  lblmidasi = new QLabel(QStringLiteral("クラスのきろく"), this);
  lblmidasi->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  cmbkumi = new QComboBox(this);
  cmbkumi->setAccessibleName(QStringLiteral("クラス"));
  cmbkumi->setVisible(false);
  cmbmiru = new QComboBox(this);
  cmbmiru->setAccessibleName(QStringLiteral("表に出すもの"));
  // Items go in by the order of figures, because show_cells() uses the chosen index as an index
  // into that table. This happens before the signal is connected, as the first item selects itself
  // while the models do not exist yet.
  for (const FigureRow& f : figures) cmbmiru->addItem(QString::fromUtf8(f.name));
  lbljotai = new QLabel(this);
  lbljotai->setWordWrap(true);
  lbljotai->setAccessibleName(QStringLiteral("きろくのようす"));
  cells_ = new ClassCellsModel(this);
  mistakes_ = new ClassMistakesModel(this);
  tblclass = make_table(this, cells_);
  tblclass->setAccessibleName(QStringLiteral("子どもと問題ごとのきろく"));
  tblclass->setSelectionMode(QAbstractItemView::SingleSelection);
  tblclass->setWordWrap(false);
  lbltumazuki = new QLabel(QStringLiteral("クラスのつまずき（この%1週間）").arg(mistake_weeks), this);
  lbltumazuki->setStyleSheet(QStringLiteral("color: %1;").arg(qcolour(heading_blue).name()));
  tbltumazuki = make_table(this, mistakes_);
  tbltumazuki->setAccessibleName(QStringLiteral("クラスのつまずき"));
  tbltumazuki->setSelectionBehavior(QAbstractItemView::SelectRows);
  tbltumazuki->setWordWrap(true);
  // Each colour's words kept on one line (a word joiner between their
  // letters), so the legend wraps only between colours.
  QStringList legend;
  for (const Shade& s : shades) {
    const QString words = QString::fromUtf8(s.colour) + QChar(0x00A0) +
                          QString::fromUtf8(s.meaning).replace(QLatin1String("%1"), QString::number(enough_first_tries));
    QString joined;
    for (const QChar c : words) joined += joined.isEmpty() ? QString(c) : QString(QChar(0x2060)) + c;
    legend << joined;
  }
  lblsetumei = new QLabel(QStringLiteral("名前をダブルクリック（Enter）で、その子のきろく。\n"
                                         "色は1回目の正かい：") + legend.join(QStringLiteral("・")),
                          this);
  lblsetumei->setAccessibleName(lblsetumei->text().remove(QChar(0x2060)));
  lblsetumei->setWordWrap(true);
  cmdcsv = new QPushButton(QStringLiteral("クラス全員を CSV で書き出す"), this);
  cmdcsv->setStyleSheet(button_style(csv_colour));
  cmdcsv->setToolTip(QStringLiteral("えらんだクラスの全員の答えの一つ一つを、表計算ソフトで読めるファイルに書き出します"));
  cmdtojiru = new QPushButton(QStringLiteral("とじる"), this);
  cmdtojiru->setStyleSheet(button_style(close_colour));
  cmdtojiru->setToolTip(QStringLiteral("クラスのきろくをとじます（Esc キーでも）"));

  // lay_out() looks widgets up by the names in the layout rows, so a name here must match its row
  // there.
  for (auto [w, name] : {std::pair<QWidget*, const char*>{lblmidasi, "lblmidasi"}, {cmbkumi, "cmbkumi"}, {cmbmiru, "cmbmiru"},
                         {lbljotai, "lbljotai"}, {tblclass, "tblclass"}, {lbltumazuki, "lbltumazuki"},
                         {tbltumazuki, "tbltumazuki"}, {lblsetumei, "lblsetumei"}, {cmdcsv, "cmdcsv"},
                         {cmdtojiru, "cmdtojiru"}})
    w->setObjectName(QString::fromLatin1(name));
  setTabOrder(cmbkumi, cmbmiru);
  setTabOrder(cmbmiru, tblclass);
  setTabOrder(tblclass, tbltumazuki);
  setTabOrder(tbltumazuki, cmdcsv);
  setTabOrder(cmdcsv, cmdtojiru);

  choose_csv_path = [](QWidget* over, const QString& suggested) {
    return QFileDialog::getSaveFileName(over, QStringLiteral("クラスのきろくを CSV で書き出す"), suggested,
                                        QStringLiteral("CSV ファイル (*.csv)"));
  };
  connect(cmdtojiru, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdcsv, &QPushButton::clicked, this, &frmclass::export_csv);
  connect(cmbmiru, &QComboBox::currentIndexChanged, this, [this] { show_cells(); });
  // activated comes from the user's choice alone, so refilling the list after a read does not
  // start another read.
  connect(cmbkumi, &QComboBox::activated, this, [this](int index) { choose_class(cmbkumi->itemText(index)); });
  connect(tblclass, &QTableView::doubleClicked, this, [this](const QModelIndex& at) { open_child(at.row()); });
  // Where the desktop activates on a double-click, both signals arrive; the second call finds
  // busy_ set and returns.
  connect(tblclass, &QTableView::activated, this, [this](const QModelIndex& at) { open_child(at.row()); });

  resize(parent ? parent->size() : ctx_.screen_size());
  // The size and refused_ must both be settled before lay_out(), since refused_ decides who gets
  // the table's room. fill() does not lay out by itself here, as laid_out_for_ is still invalid.
  fill();
  lay_out();
  // Without a server setting or a driver this emits finished_reading before the constructor
  // returns, when nobody can be connected yet, so a caller should ask idle() first.
  reload();
}

// view_ is destroyed after this body but before QWidget deletes its children, so the models
// outlive what they point at.
frmclass::~frmclass() {
  // The tables are shown again as the widget closes, after the view has gone.
  cells_->show(nullptr, Figure::first_try);
  mistakes_->show(nullptr);
}

// A call while busy_ is set is dropped, and neither done nor the signal follows from it. work must
// keep to what it captured by value or shares with done, because the window's members belong to
// the window's thread; done runs there and may use them.
void frmclass::off_thread(std::function<void(QSqlDatabase, QString*)> work, std::function<void(const QString&)> done) {
  if (busy_) return;
  busy_ = true;
  cmdcsv->setEnabled(false);
  cmbkumi->setEnabled(false);
  read_in_background(
      this,
      [setting = setting_, work = std::move(work)] {
        QString error;
        // Qt keeps connections by name for the whole process, so a fresh id keeps two reads from
        // sharing one. If the link does not open, work is skipped and done finds its result still
        // at the starting value.
        ServerLink link(setting, QStringLiteral("bunsu-class-") + QUuid::createUuid().toString(QUuid::Id128));
        if (!link.open())
          error = link.error();
        else
          work(link.db(), &error);
        return error;
      },
      [this, done = std::move(done)](const QString& error) {
        // busy_ falls before fill() runs, because fill() enables the CSV button by it. fill()
        // comes after done so that it shows what done has just stored.
        busy_ = false;
        cmbkumi->setEnabled(true);
        done(error);
        fill();
        emit finished_reading();
      });
}

void frmclass::reload() {
  if (!setting_.isEmpty() && !server_driver_available()) {
    // Nothing can be read: the window says what to install.
    error_ = missing_driver_text();
    fill();
    emit finished_reading();
    return;
  }
  if (setting_.isEmpty()) {
    fill();
    emit finished_reading();
    return;
  }
  lbljotai->setText(QStringLiteral("学校のサーバーから読んでいます…"));
  lbljotai->setVisible(true);
  struct Read {
    std::optional<QStringList> classes;
    std::optional<ClassView> view;
  };
  // Held by both functions, so it lives until the later one is gone. No value in classes means the
  // list was not read; an empty list means the teacher has none.
  auto result = std::make_shared<Read>();
  const QDate today = today_;
  off_thread(
      [result, today, chosen = chosen_](QSqlDatabase db, QString* error) {
        // Tables of a version without classes are the administrator's to bring up.
        if (const ServerSchema s = check_server(db, error); s == ServerSchema::older || s == ServerSchema::not_set_up) {
          *error = QStringLiteral("サーバーのきろくの表が古い版のままです。コンピューターの係の人に、"
                                  "bunsu-drill --set-up-record-server をもう一度使ってもらってください");
          return;
        }
        result->classes = read_classes(db, error);
        if (!result->classes || result->classes->isEmpty()) return;
        // A class that is no longer listed gives way to the first: asked for 1-3 with 1-1 and 1-2
        // listed, 1-1 is read.
        const QString name = result->classes->contains(chosen) ? chosen : result->classes->front();
        result->view = read_class(db, name, today, error);
      },
      [this, result](const QString& error) {
        error_ = error;
        // A failed read keeps the old class list, so the teacher can still choose, but view_ is
        // replaced in any case and old figures do not stand beside an error.
        if (result->classes) classes_ = *result->classes;
        // The models let go of the old view before it goes.
        cells_->show(nullptr, Figure::first_try);
        mistakes_->show(nullptr);
        view_ = std::move(result->view);
        if (view_) chosen_ = view_->class_name;
        cmbkumi->clear();
        cmbkumi->addItems(classes_);
        cmbkumi->setCurrentIndex(static_cast<int>(classes_.indexOf(chosen_)));
        cmbkumi->setVisible(classes_.size() > 1);
      });
}

void frmclass::choose_class(const QString& class_name) {
  // Choosing the shown class again does nothing, but with no view after a failure the same choice
  // tries once more.
  if (busy_ || (view_ && view_->class_name == class_name)) return;
  chosen_ = class_name;
  reload();
}

// The first case that fits gives the note, so an error goes before what was read. error_ is set by
// reload() alone; failures in open_child() and export_csv() go to a message and leave the class
// shown. This also runs after those two, so it must be repeatable without a new view.
void frmclass::fill() {
  QString note;
  bool trouble = false;
  if (setting_.isEmpty()) {
    note = QStringLiteral("学校のきろくのサーバーが決められていないので、クラスのきろくは読めません。\n"
                          "コンピューターの係の人に、/etc/xdg/bunsu-drill/bunsu-drill.conf の [record] に "
                          "server=（サーバーの接続文字列かサービス名）を書いてもらってください。"
                          "ためすだけなら --record-server でも指定できます。");
    trouble = true;
  } else if (!error_.isEmpty() && !server_driver_available()) {
    note = error_;
    trouble = true;
  } else if (!error_.isEmpty()) {
    note = QStringLiteral("学校のサーバーからクラスのきろくを読めません（%1）。").arg(error_.trimmed());
    trouble = true;
  } else if (busy_) {
    note = QStringLiteral("学校のサーバーから読んでいます…");
  } else if (!view_ && classes_.isEmpty()) {
    note = QStringLiteral("学校のサーバーに、この先生のクラスがありません（サーバー：%1）。\n"
                          "コンピューターの係の人に、クラスを作って先生と子どもを入れてもらってください"
                          "（bunsu-drill --help の --set-up-record-server に、やり方があります）。")
               .arg(shown_setting(setting_));
    trouble = true;
  } else if (view_) {
    note = QStringLiteral("%1　%2 人　1回目の答え %3 問　サーバー：%4")
               .arg(view_->class_name)
               .arg(view_->children.size())
               .arg(view_->answers)
               .arg(shown_setting(setting_));
    if (view_->latest.isValid())
      note += QStringLiteral("　さいごの答え：%1").arg(view_->latest.toLocalTime().toString(QStringLiteral("M月d日 H:mm")));
  }
  lbljotai->setText(note);
  lbljotai->setStyleSheet(trouble ? QStringLiteral("background-color: %1; padding: 2px;").arg(qcolour(warning_back).name())
                                  : QString());
  lbljotai->setVisible(!note.isEmpty());
  lbljotai->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // With nothing to show, the reason takes the table's room, so all of it is read.
  const bool was_refused = refused_;
  refused_ = trouble && !view_;
  // A new layout is needed just when refusing starts or ends, and not before the first one has
  // been made.
  if (refused_ != was_refused && laid_out_for_.isValid()) lay_out();
  cmdcsv->setEnabled(!busy_ && view_ && view_->answers > 0);
  show_cells();

  // The view sits inside the optional, so its address can stay the same when its contents change;
  // the reset in show() is what makes the table read again.
  mistakes_->show(view_ ? &*view_ : nullptr);
  tbltumazuki->resizeRowsToContents();
}

void frmclass::show_cells() {
  // An index of -1, nothing chosen, falls back to the first figure.
  cells_->show(view_ ? &*view_ : nullptr, figures[static_cast<std::size_t>(std::max(0, cmbmiru->currentIndex()))].figure);
  tblclass->horizontalHeader()->setFont(tblclass->font());
  tblclass->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void frmclass::open_child(int row) {
  if (!view_ || row < 0 || row >= view_->children.size() || busy_) return;
  const QString login = view_->children[row];
  auto result = std::make_shared<std::optional<RecordView>>();
  const QDate today = today_;
  off_thread([result, login, today](QSqlDatabase db, QString* error) { *result = read_child(db, login, today, error); },
             [this, result, login](const QString& error) {
               // Empty both when the link did not open and when the child's read gave nothing; the
               // message passes the reason on.
               if (!result->has_value()) {
                 ctx_.services->message(this, QStringLiteral("%1 さんのきろくを読めません。\n%2").arg(login, error),
                                        QStringLiteral("読めません"));
                 return;
               }
               auto* window = new frmkiroku(ctx_, **result,
                                            QStringLiteral("%1 さんのきろく（学校のサーバー）　答えた問題：%2 問")
                                                .arg(login)
                                                .arg((*result)->answers),
                                            this, today_);
               window->setWindowTitle(QStringLiteral("%1 さんのきろく").arg(login));
               const QString setting = setting_;
               // A child's own CSV is a short read: written on the spot.
               window->write_csv = [setting, login](const QString& path, QString* why) {
                 ServerLink link(setting, QStringLiteral("bunsu-child-csv-") + QUuid::createUuid().toString(QUuid::Id128));
                 if (!link.open()) {
                   *why = link.error();
                   return false;
                 }
                 return write_child_csv(link.db(), login, path, why);
               };
               // Without this, closed record windows would pile up as children of this one.
               window->setAttribute(Qt::WA_DeleteOnClose);
               window->setWindowModality(Qt::WindowModal);
               window->setGeometry(geometry());
               keep_on_screen(window);  // its own frame comes on top of that size
               window->open();
             });
}

void frmclass::export_csv() {
  if (!view_ || busy_) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Characters that some file systems refuse in names become underscores: class 3/1 is offered as
  // 3_1. Without a documents folder the home folder is offered.
  const QString suggested =
      QDir(folder.isEmpty() ? QDir::homePath() : folder)
          .filePath(QStringLiteral("クラスのきろく-%1-%2.csv")
                        .arg(QString(view_->class_name).replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")),
                                                                QStringLiteral("_")),
                             today_.toString(QStringLiteral("yyyyMMdd"))));
  const QString path = choose_csv_path(this, suggested);
  if (path.isEmpty()) return;
  // Starts false so that a link that does not open, where work never runs, is reported as not
  // written.
  auto ok = std::make_shared<bool>(false);
  // The file is made over a new connection by class name, not from the figures on screen.
  off_thread([ok, path, name = view_->class_name](QSqlDatabase db, QString* error) {
               *ok = write_class_csv(db, name, path, error);
             },
             [this, ok, path](const QString& error) {
               if (*ok)
                 ctx_.services->message(this, QStringLiteral("「%1」に書き出しました。").arg(QDir::toNativeSeparators(path)),
                                        QStringLiteral("書き出しました"));
               else
                 ctx_.services->message(
                     this, QStringLiteral("「%1」に書き出せませんでした。\n%2").arg(QDir::toNativeSeparators(path), error),
                     QStringLiteral("書き出せません"));
             });
}

void frmclass::lay_out() {
  laid_out_for_ = size();
  // The smaller ratio wins, so the 800 by 600 design fits whole and the spare room is split
  // evenly. At 1000 by 600 the ratios are 1.25 and 1.0: the factor is 1.0, left is 100 and top is
  // 0.
  bairitu_ = static_cast<float>(std::min(width() / 800.0, height() / 600.0));
  place_rows(this, class_layout, bairitu_);
  // Needs the rectangles place_rows() has just set, and comes before the centring below, which
  // then moves the enlarged note as one piece.
  if (refused_) lbljotai->setGeometry(lbljotai->geometry().united(tblclass->geometry()));
  tblclass->setVisible(!refused_);
  const int left = std::max(0, static_cast<int>(std::lround((width() - 800.0 * bairitu_) / 2)));
  const int top = std::max(0, static_cast<int>(std::lround((height() - 600.0 * bairitu_) / 2)));
  // The shift is added to the present position, so it relies on place_rows() having put the
  // widgets back first; otherwise it would add up with each layout.
  if (left || top)
    for (const LayoutRow& row : class_layout)
      if (QWidget* w = named(this, row.name)) w->move(w->x() + left, w->y() + top);
  tblclass->horizontalHeader()->setFont(tblclass->font());
  tbltumazuki->horizontalHeader()->setFont(tbltumazuki->font());
  // The model reports five columns even without a view, so these sections exist from the start.
  // The last column takes the width left over, and the rows are measured after that because
  // wrapped text depends on it.
  for (int c = 0; c < 4; ++c) tbltumazuki->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  tbltumazuki->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
  tbltumazuki->resizeRowsToContents();
}

void frmclass::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The constructor has already laid out for its size, so a first resize event with that same size
  // costs nothing more.
  if (size() != laid_out_for_) lay_out();
}

void frmclass::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace bunsu
