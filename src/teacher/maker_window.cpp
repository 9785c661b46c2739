// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/maker_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_maker.h"
#include "base/data_folders.h"
#include "base/placing.h"
#include "base/qt_look.h"
#include "print/problem_file_save.h"
#include "print/worksheet.h"
#include "teacher/teacher_look.h"
#include "teacher/worksheet_dialog.h"

namespace bunsu {

namespace {

// Lets a teacher make sets of fraction problems, look at them, then save or print them. A change
// in one of the three input boxes ends in remake, which turns their values and seed_ into encoded
// lines, keeps those in lines_ and hands decoded problems to the painted list. Saving and printing
// both read lines_, so they work on the set on screen. The index in the type box doubles as the
// index into the catalogue, which supplies the file name and the denominator limits. Fonts,
// buttons and list rows are scaled from the window height on every resize.
constexpr std::uint32_t heading_blue = 0x00FF0000;
// Blue sits in the high byte of these colours and red in the low one, the reverse of the #rrggbb
// order used in style sheets.
constexpr std::uint32_t make_green = 0x0000FF00;
constexpr std::uint32_t save_pink = 0x00FF80FF;
constexpr std::uint32_t print_cyan = 0x00FFFF00;

// The window is laid out for a height of 600 pixels and its fonts grow with it.
constexpr double design_height = 600.0;

// The shared style also greys a disabled button, which is how remake shows that a failed set can
// be neither saved nor printed.
QPushButton* make_button(QWidget* parent, const QString& name, const QString& text, std::uint32_t colour,
                         const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setStyleSheet(teacher_button_style(colour));
  return b;
}

// A line of text for screen readers: 「1: 2/5 ＋ 1/5 ＝ 3/5」.
QString spoken(int syurui, int number, const Problem& p) {
  QString text = QString::number(number) + QStringLiteral(": ");
  const std::vector<QString> parts = problem_texts(syurui, p);
  text += QStringList(parts.begin(), parts.end()).join(QLatin1Char(' '));
  const std::vector<QString> answer = answer_texts(p.answer);
  return text + QLatin1Char(' ') + QStringList(answer.begin(), answer.end()).join(QLatin1Char(' '));
}

}  // namespace

ProblemList::ProblemList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("problem_list"));
  setAccessibleName(QStringLiteral("つくった問題"));
  // Qt fills the widget with the palette's Window colour before paintEvent runs, so the painting
  // code never clears the old picture itself. Setting that role here keeps the list white inside a
  // window with another background.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

// Takes over the whole set at once. The type must belong to the problems, since both the spoken
// text and the painting interpret them by it.
void ProblemList::set_problems(int syurui, std::vector<Problem> problems) {
  syurui_ = syurui;
  problems_ = std::move(problems);
  QStringList lines;
  for (std::size_t i = 0; i < problems_.size(); ++i) lines << spoken(syurui_, static_cast<int>(i) + 1, problems_[i]);
  // The problems are painted, not built from child widgets, so a screen reader can reach them only
  // through this text, one line per problem.
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  updateGeometry();
  resize(width(), sizeHint().height());
  update();
}

// The floor of 40 pixels keeps a cell from collapsing, as paintEvent takes 8 pixels of the height
// for its insets.
void ProblemList::set_row_height(int pixels) {
  row_height_ = std::max(40, pixels);
  updateGeometry();
  resize(width(), sizeHint().height());
  update();
}

// Two problems share a row and an odd one gets a row of its own: 21 problems make (21 + 1) / 2 =
// 11 rows, 990 pixels at a row height of 90. An empty list still asks for one row.
QSize ProblemList::sizeHint() const {
  const int rows = (count() + 1) / 2;
  return {row_height_ * 8, std::max(1, rows) * row_height_};
}

// Cells run left to right, then down. At a width of 800 and a row height of 90, index 3 falls in
// row 1, column 1: the cell starts at (400, 90), and after the insets it starts at (408, 94) and
// measures 384 by 82.
void ProblemList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal column = width() / 2.0;
  std::vector<QRectF> cells;
  for (std::size_t i = 0; i < problems_.size(); ++i) {
    const auto row = static_cast<qreal>(i / 2);
    cells.push_back(QRectF(column * static_cast<qreal>(i % 2), row * row_height_, column, row_height_).adjusted(8, 4, -8, -4));
  }
  paint_problems(painter, cells, syurui_, problems_, true);
}

// Both seeds start equal, so the opening set uses first_seed itself and the first press of the
// make button uses first_seed + 1.
MakerWindow::MakerWindow(QString folder, std::uint64_t first_seed, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), seed_(first_seed), next_seed_(first_seed) {
  setObjectName(QStringLiteral("frmmondai"));
  setWindowTitle(QStringLiteral("問題をつくる"));
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(teacher_background));
  setPalette(back);
  setAutoFillBackground(true);

  lblmidasi = new QLabel(QStringLiteral("問題をつくる"), this);
  lblmidasi->setObjectName(QStringLiteral("lblmidasi"));
  QPalette blue = lblmidasi->palette();
  blue.setColor(QPalette::WindowText, qcolour(heading_blue));
  lblmidasi->setPalette(blue);

  QGridLayout* choices = make_choices();
  QHBoxLayout* buttons = make_buttons();
  make_list_and_texts();
  auto* all = new QVBoxLayout(this);
  all->addWidget(lblmidasi);
  all->addLayout(choices);
  all->addWidget(scroll, 1);
  all->addWidget(lblkekka);
  all->addWidget(lblbasyo);
  all->addLayout(buttons);

  // Signals are connected only once every control exists and has its starting value. Earlier,
  // filling the type box would already call type_changed, which needs the denominator box, the
  // list and the message label.
  connect_controls();

  resize(900, 640);
  // The type box chose its first entry before its signal was connected, so the first set has to be
  // made by hand here. The fonts likewise need a direct call, because a hidden window gets its
  // resize event only when it is shown.
  type_changed();
  scale_fonts();
  cmbsyurui->setFocus();
}

QGridLayout* MakerWindow::make_choices() {
  cmbsyurui = new QComboBox(this);
  cmbsyurui->setObjectName(QStringLiteral("cmbsyurui"));
  // Entries must stay in catalogue order with nothing added between them, because syurui() returns
  // the bare index and other methods use it to look up the catalogue.
  for (const Exercise& e : catalogue) cmbsyurui->addItem(to_qstring(e.menu_text));
  cmbsyurui->setAccessibleName(QStringLiteral("問題の種類"));
  auto* syurui_label = new QLabel(QStringLiteral("問題の種類(&T)"), this);
  // The buddy is what makes the label's Alt+T move the focus to the box; the other two labels work
  // the same way.
  syurui_label->setBuddy(cmbsyurui);

  spnkazu = new QSpinBox(this);
  spnkazu->setObjectName(QStringLiteral("spnkazu"));
  spnkazu->setRange(fewest_made_lines, most_made_lines);
  spnkazu->setValue(fewest_made_lines);
  spnkazu->setSuffix(QStringLiteral(" 問"));
  spnkazu->setAccessibleName(QStringLiteral("問題の数"));
  spnkazu->setToolTip(QStringLiteral("ドリルは前の20問から10問を選びます"));
  auto* kazu_label = new QLabel(QStringLiteral("問題の数(&K)"), this);
  kazu_label->setBuddy(spnkazu);

  spnbunbo = new QSpinBox(this);
  spnbunbo->setObjectName(QStringLiteral("spnbunbo"));
  spnbunbo->setRange(smallest_max_denominator, largest_max_denominator);  // each type narrows it
  spnbunbo->setAccessibleName(QStringLiteral("いちばん大きい分母"));
  auto* bunbo_label = new QLabel(QStringLiteral("いちばん大きい分母(&D)"), this);
  bunbo_label->setBuddy(spnbunbo);

  auto* choices = new QGridLayout;
  choices->addWidget(syurui_label, 0, 0);
  choices->addWidget(cmbsyurui, 0, 1, 1, 3);
  choices->addWidget(kazu_label, 1, 0);
  choices->addWidget(spnkazu, 1, 1);
  choices->addWidget(bunbo_label, 1, 2);
  choices->addWidget(spnbunbo, 1, 3);
  choices->setColumnStretch(1, 1);
  choices->setColumnStretch(3, 1);
  return choices;
}

QHBoxLayout* MakerWindow::make_buttons() {
  cmdtukuru = make_button(this, QStringLiteral("cmdtukuru"), QStringLiteral("新しくつくる(&N)"), make_green,
                          QStringLiteral("同じ種類で、ちがう問題をつくります（Ctrl+N）"));
  cmdhozon = make_button(this, QStringLiteral("cmdhozon"), QStringLiteral("保存する(&S)"), save_pink,
                         QStringLiteral("ドリルがこの問題を使うように保存します（Ctrl+S）"));
  cmdprint = make_button(this, QStringLiteral("cmdprint"), QStringLiteral("プリントする(&P)"), print_cyan,
                         QStringLiteral("10問のプリントをつくります（Ctrl+P）"));
  cmdtojiru = make_button(this, QStringLiteral("cmdtojiru"), QStringLiteral("とじる"), teacher_close_grey,
                          QStringLiteral("この画面をとじます（Esc）"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdtukuru, cmdhozon, cmdprint, cmdtojiru}) buttons->addWidget(b);
  return buttons;
}

void MakerWindow::make_list_and_texts() {
  // Made without a parent because setWidget below hands it to the scroll area, which then owns and
  // deletes it.
  problem_list = new ProblemList;
  scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("scroll"));
  scroll->setWidget(problem_list);
  scroll->setWidgetResizable(true);
  scroll->setAccessibleName(QStringLiteral("つくった問題と答え"));

  lblkekka = new QLabel(this);
  lblkekka->setObjectName(QStringLiteral("lblkekka"));
  lblkekka->setWordWrap(true);
  lblkekka->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblbasyo = new QLabel(QStringLiteral("保存するフォルダ: %1").arg(QDir::toNativeSeparators(folder_)), this);
  lblbasyo->setObjectName(QStringLiteral("lblbasyo"));
  lblbasyo->setWordWrap(true);
  lblbasyo->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void MakerWindow::connect_controls() {
  connect(cmbsyurui, &QComboBox::currentIndexChanged, this, &MakerWindow::type_changed);
  connect(spnkazu, &QSpinBox::valueChanged, this, &MakerWindow::remake);
  connect(spnbunbo, &QSpinBox::valueChanged, this, &MakerWindow::remake);
  connect(cmdtukuru, &QPushButton::clicked, this, [this] {
    // Each press draws from the next seed, so a set once seen can be made again.
    seed_ = ++next_seed_;
    // remake reads seed_, so the new seed has to be stored first. Changing a box calls remake
    // without touching the seed.
    remake();
  });
  connect(cmdhozon, &QPushButton::clicked, this, &MakerWindow::ask_and_save);
  connect(cmdprint, &QPushButton::clicked, this, &MakerWindow::print);
  connect(cmdtojiru, &QPushButton::clicked, this, &QWidget::close);
  // The shortcuts go through click(), which does nothing on a disabled button. Calling the slots
  // directly would let Ctrl+S or Ctrl+P act after a failed make.
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] { cmdtukuru->click(); });
  new QShortcut(QKeySequence::Save, this, [this] { cmdhozon->click(); });
  new QShortcut(QKeySequence::Print, this, [this] { cmdprint->click(); });
  new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
}

int MakerWindow::syurui() const { return cmbsyurui->currentIndex(); }

// Each catalogue entry names its own file, so the path changes with the type box and is worked out
// afresh at each call.
QString MakerWindow::target_path() const {
  return QDir(folder_).filePath(to_qstring(catalogue[static_cast<std::size_t>(syurui())].file));
}

void MakerWindow::type_changed() {
  // Setting the minimum can push the value up, and setValue can change it again. Without the
  // blocker each change would call remake; with it the set is made once, by the call at the end.
  const QSignalBlocker quiet(spnbunbo);
  const Exercise& e = catalogue[static_cast<std::size_t>(syurui())];
  // Below its least a type cannot make a file, so the box does not go there.
  spnbunbo->setMinimum(e.least_max_denominator);
  spnbunbo->setValue(number_range(e).highest_denominator);
  // The marker %1 stands twice in the text and the first arg call fills both places; the second
  // call then fills %2.
  spnbunbo->setToolTip(QStringLiteral("この種類は %1 から %2 までです（%1 より小さいと、ちがう問題が20こそろいません）")
                           .arg(e.least_max_denominator)
                           .arg(largest_max_denominator));
  remake();
}

// Makes the set from the boxes and seed_, and replaces lines_, the list and the message together.
// It must run after any change to these inputs, or the screen and lines_ no longer match them.
void MakerWindow::remake() {
  const MakeOptions options{.count = spnkazu->value(), .seed = seed_, .max_denominator = spnbunbo->value()};
  const MadeProblems made = make_problems(syurui(), options);
  // The encoded lines are what save and print use; the decoded problems serve only the display.
  lines_ = made.lines;
  std::vector<Problem> problems;
  for (const std::string& line : lines_) problems.push_back(decode_problem(line, syurui()));
  problem_list->set_problems(syurui(), std::move(problems));
  // An error leaves lines_ holding whatever came back with it, so both buttons that would use the
  // lines are switched off until a later make succeeds.
  cmdhozon->setEnabled(made.error.empty());
  cmdprint->setEnabled(made.error.empty());
  if (!made.error.empty())
    say(to_qstring(made.error), true);
  else
    say(QStringLiteral("%1 問つくりました（番号 %2。%3 でも同じ問題ができます）")
            .arg(lines_.size())
            .arg(seed_)
            .arg(to_qstring(maker_command(syurui(), options))),
        false);
}

// Returns true only after the file is written. An empty set or an unapproved overwrite returns
// false without a message, while a folder or write failure is also shown in the window.
bool MakerWindow::save(bool overwrite) {
  if (lines_.empty()) return false;
  const QString path = target_path();
  if (QFileInfo::exists(path) && !overwrite) return false;
  // The folder is asked for just before writing, after the checks that can still refuse, so a
  // refused save does not create it.
  if (!make_private_folder(folder_)) {
    say(QStringLiteral("フォルダ「%1」をつくれませんでした").arg(QDir::toNativeSeparators(folder_)), true);
    return false;
  }
  // An empty string means success; anything else is the text shown to the teacher.
  if (const QString error = save_problem_file(path, lines_); !error.isEmpty()) {
    say(error, true);
    return false;
  }
  // Both values go into one arg call, which replaces the markers in a single pass. With chained
  // calls, a folder name containing %2 would be taken for a marker.
  say(QStringLiteral("%1 に保存しました。ドリルの「%2」には、次から この問題が出ます")
          .arg(QDir::toNativeSeparators(path), cmbsyurui->currentText()),
      false);
  return true;
}

// With no file in the way this saves at once. Otherwise it opens a question and returns before the
// answer is known; the writing then happens in the handler below.
void MakerWindow::ask_and_save() {
  if (!QFileInfo::exists(target_path())) {
    save(false);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("問題をつくる"),
                              QStringLiteral("「%1」はもうあります。書きかえますか？").arg(QDir::toNativeSeparators(target_path())),
                              QMessageBox::NoButton, this);
  box->setObjectName(QStringLiteral("overwrite_question"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* yes = box->addButton(QStringLiteral("書きかえる"), QMessageBox::AcceptRole);
  box->addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
  box->setDefaultButton(yes);
  // Only the overwrite button leads to a save. save(true) works out the path again from the type
  // box, which the teacher cannot change meanwhile because open() makes the question modal to this
  // window.
  connect(box, &QMessageBox::buttonClicked, this, [this, yes](QAbstractButton* pressed) {
    if (pressed == yes) save(true);
  });
  box->open();
}

// Prints from lines_, so the set need not be saved first. The draw starts from seed_ on each call,
// not from where an earlier print left off. With fewer than bank_rows lines nothing opens.
void MakerWindow::print() {
  if (lines_.size() < static_cast<std::size_t>(bank_rows)) return;
  // Ten of the set, drawn the way a drill draws them.
  open_worksheet_dialog(worksheet_of(syurui(), lines_, mazeru(seeded_unit_random(seed_))),
                        WorksheetDialog::PdfPlace::chosen, this);
}

// The colour is set for both cases, since black has to replace the red that an earlier fault left
// on the label.
void MakerWindow::say(const QString& text, bool fault) {
  QPalette colours = lblkekka->palette();
  colours.setColor(QPalette::WindowText, fault ? qcolour(teacher_error_red) : QColor(Qt::black));
  lblkekka->setPalette(colours);
  lblkekka->setText(text);
}

void MakerWindow::scale_fonts() {
  // A height of 900 gives k = 1.5, hence button heights of 60 and rows of 165. Below 480 pixels k
  // stays at 0.8, so text stops shrinking and rows stay at 88.
  const double k = std::max(0.8, height() / design_height);
  lblmidasi->setFont(design_font(Face::mincho, true, 22 * k));
  const QFont text = design_font(Face::gothic, true, 12 * k);
  // Walking the children reaches the labels that have no member of their own. The heading keeps
  // its larger font, and the list is scaled through its row height instead.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == lblmidasi || w == problem_list) continue;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QSpinBox*>(w))
      w->setFont(text);
  }
  for (QPushButton* b : {cmdtukuru, cmdhozon, cmdprint, cmdtojiru}) b->setMinimumHeight(static_cast<int>(40 * k));
  problem_list->set_row_height(static_cast<int>(110 * k));
}

void MakerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scale_fonts();
}

void show_maker_window(MakerWindow& window) {
  // As large as it was designed, or the whole screen when that is smaller.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    // A free area of 1366 by 728 gives a window of 900 by 680, moved in by 233 and 24 pixels; one
    // of 800 by 600 is filled completely.
    window.resize(std::min(free.width(), 900), std::min(free.height(), 680));
    // The free area need not begin at (0, 0), for example beside a panel, so its corner is added
    // to the centring offset.
    window.move(free.topLeft() + QPoint((free.width() - window.width()) / 2, (free.height() - window.height()) / 2));
  }
  // The frame the window manager adds comes on top of that size.
  keep_on_screen(&window);
  // show() alone does not bring forward a window that is already open, hence the two calls after
  // it.
  window.show();
  window.raise();
  window.activateWindow();
}

int run_problem_maker(const QString& folder) {
  // The remainder keeps the seed to nine digits at most, short enough to read off the message and
  // type again: a clock of 1,234,567,890,123 ms gives 567,890,123.
  const auto seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch() % 1000000000);
  // The window lives on the stack until the event loop ends, so it must not be set to delete
  // itself on close.
  MakerWindow window(folder.isEmpty() ? user_data_folder() : folder, seed);
  show_maker_window(window);
  return QApplication::exec();
}

}  // namespace bunsu
