// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu/frmhyosi.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <span>

#include "bank/catalogue.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "base/widgets.h"
#include "layout/menu_layout.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"

namespace bunsu {

namespace {

consteval std::uint32_t colour(std::string_view name) { return colour_named(window_colours::menu, name); }
consteval std::string_view words(std::string_view name) { return text_named(window_texts::menu, name); }

constexpr std::uint32_t menu_background = colour("window.back");
constexpr std::uint32_t heading_blue = colour("heading");
constexpr std::uint32_t list_white = colour("list.back");
constexpr std::uint32_t start_green = colour("start.back");
constexpr std::uint32_t sound_frame = colour("sound.frame");
constexpr std::uint32_t sound_on_red = colour("sound.on");
constexpr std::uint32_t record_blue = colour("record.back");

// The round indicator is drawn at a fixed size by the style; at 38 points it
// would look like a dot beside its caption, so it follows the caption's size.
QString radio_style(std::uint32_t text, int indicator_px) {
  return QStringLiteral(
             "QRadioButton { color: %1; background-color: %2; spacing: %3px; } "
             "QRadioButton::indicator { width: %4px; height: %4px; }")
      .arg(qcolour(text).name(), qcolour(sound_frame).name())
      .arg(std::max(3, indicator_px / 3))
      .arg(indicator_px);
}

int indicator_px(const QWidget* option) {
  const QFont f = option->font();
  const double em = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * option->logicalDpiY() / 72.0;
  return std::max(10, static_cast<int>(std::lround(0.7 * em)));
}

}  // namespace

frmhyosi::frmhyosi(AppContext& context, QWidget* parent) : QMainWindow(parent), ctx_(context) {
  setWindowTitle(to_qstring(words("title")));
  setAccessibleDescription(QStringLiteral("分数ドリル：学習する問題をえらぶ画面"));
  auto* area = new QWidget(this);
  area->setAutoFillBackground(true);
  QPalette back = area->palette();
  back.setColor(QPalette::Window, qcolour(menu_background));
  area->setPalette(back);
  setCentralWidget(area);

  auto* heading = new DesignLabel(to_qstring(words("Label1")), area);
  heading->set_look(box_look({.text = heading_blue, .transparent = true, .centred = true}));
  Label1 = heading;

  List1 = new QListWidget(area);
  // Every entry is one line in one font: the list need not lay out all 22
  // texts to size its rows, which it would do before its first paint.
  List1->setUniformItemSizes(true);
  List1->setStyleSheet(QStringLiteral("QListWidget { background-color: %1; }").arg(qcolour(list_white).name()));
  List1->setToolTip(QStringLiteral("学習したいところをクリックしてね"));
  List1->setAccessibleName(QStringLiteral("学習すること"));
  for (const Exercise& e : catalogue) List1->addItem(to_qstring(e.menu_text));

  Image1 = new SvgPicture(QStringLiteral(":/art/image1.svg"), area);
  Image1->setAccessibleName(to_qstring(text_named(window_texts::pictures, "Image1")));

  Command1 = new QPushButton(to_qstring(words("Command1")), area);
  Command1->setStyleSheet(button_style(start_green));
  Command1->setToolTip(QStringLiteral("ここをおすと学習が始まるよ"));

  picoto = make_panel(area, "picoto", sound_frame, false);
  picoto->setAccessibleName(QStringLiteral("音"));
  opotoari = new QRadioButton(to_qstring(words("opotoari")), picoto);
  opotoari->setToolTip(QStringLiteral("音がでるよ"));
  opotonasi = new QRadioButton(to_qstring(words("opotonasi")), picoto);
  opotonasi->setToolTip(QStringLiteral("音がでないよ"));
  // The option shows the sound setting as it is: a child who chose silence
  // earlier sees "音なし" still chosen.
  (ctx_.otonasi == 1 ? opotonasi : opotoari)->setChecked(true);

  cmdkiroku = new QPushButton(to_qstring(words("cmdkiroku")), area);
  cmdkiroku->setStyleSheet(button_style(record_blue));
  cmdkiroku->setToolTip(QStringLiteral("これまでの点数やまちがいを見られるよ"));
  cmdkiroku->setAutoDefault(false);

  QMenu* mnuerabu = menuBar()->addMenu(QStringLiteral("選ぶ(&F)"));
  mnuhajime = mnuerabu->addAction(QStringLiteral("学習を始める(&S)"));
  mnuhajime->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuend = mnuerabu->addAction(QStringLiteral("終わる(&X)"));
  mnuend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

  connect(Command1, &QPushButton::clicked, this, &frmhyosi::start);
  connect(mnuhajime, &QAction::triggered, this, &frmhyosi::start);
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { start(); });
  connect(cmdkiroku, &QPushButton::clicked, this, [this] { ctx_.hand_over->show_record(this); });
  connect(mnuend, &QAction::triggered, this, [this] { ctx_.hand_over->end_program(); });
  connect(opotoari, &QRadioButton::clicked, this, [this] { ctx_.otonasi = 0; });
  connect(opotonasi, &QRadioButton::clicked, this, [this] { ctx_.otonasi = 1; });

  for (auto [control, name] : {std::pair<QWidget*, const char*>{Label1, "Label1"}, {List1, "List1"},
                               {Image1, "Image1"}, {Command1, "Command1"}, {picoto, "picoto"},
                               {opotoari, "opotoari"}, {opotonasi, "opotonasi"}, {cmdkiroku, "cmdkiroku"}})
    control->setObjectName(QString::fromLatin1(name));

  List1->setCurrentRow(0);
  ctx_.syurui = 0;
  List1->setFocus();

  area->installEventFilter(this);
  const QSize screen = ctx_.screen_size();
  setGeometry(0, 0, screen.width(), screen.height());
  if (layout()) layout()->activate();  // gives the inner area its size before the first showing
  lay_out();
}

void frmhyosi::lay_out() {
  const QSize inner = centralWidget()->size();
  laid_out_for_ = inner;
  const MenuPlacing placing = menu_placing(inner.width(), inner.height());
  bairitu_ = placing.bairitu;
  left_ = placing.left;
  place_rows(this, menu_layout, bairitu_);
  place_rows(this, std::span(&record_button_row, 1), bairitu_);
  if (left_ != 0) {
    for (const LayoutRow& row : menu_layout)
      if (QWidget* w = named(this, row.name); w && w->parentWidget() == centralWidget())
        w->move(w->x() + left_, w->y());
    cmdkiroku->move(cmdkiroku->x() + left_, cmdkiroku->y());
  }
  opotoari->setStyleSheet(radio_style(sound_on_red, indicator_px(opotoari)));
  opotonasi->setStyleSheet(radio_style(system_window_text, indicator_px(opotonasi)));
}

bool frmhyosi::eventFilter(QObject* watched, QEvent* event) {
  // Laid out for the inner area: a window manager may only settle its size
  // after the window is shown, and the menu bar takes its share.
  if (watched == centralWidget() && event->type() == QEvent::Resize && centralWidget()->size() != laid_out_for_)
    lay_out();
  return QMainWindow::eventFilter(watched, event);
}

void frmhyosi::start() {
  const int row = List1->currentRow();
  ctx_.syurui = static_cast<std::int16_t>(row < 0 ? 0 : row);
  ctx_.hand_over->show(drill_screen(ctx_.syurui), this);
}

void frmhyosi::keyPressEvent(QKeyEvent* event) {
  // Command1 is the default button: Enter presses it wherever the focus is,
  // but for another button that has the focus, which Enter presses instead.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused && focused->window() == this && focused->isVisible())
      focused->click();
    else
      Command1->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}


}  // namespace bunsu
