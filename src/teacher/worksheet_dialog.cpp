// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/worksheet_dialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "base/qt_look.h"
#include "layout/window_texts.h"
#include "teacher/teacher_look.h"

namespace bunsu {

namespace {

// Offers a finished worksheet as a PDF or on a printer, on A4 or B5. The dialog keeps its own copy
// of the sheet and reads the paper choice when a button is pressed. PdfPlace decides whether the
// PDF button opens a file chooser or writes straight to the suggested path. The dialogs are opened
// without blocking, so results arrive through signals and are reported in the label at the bottom.
// Two free functions open it, one for a given sheet and one that first draws a sheet from the
// drill's problem file.
constexpr std::uint32_t pdf_green = 0x0080FF80;
constexpr std::uint32_t printer_cyan = 0x00FFFF80;

// Sizes are fixed here, as this dialog does not scale its text with its height.
QPushButton* make_button(QWidget* parent, const QString& name, const QString& text, std::uint32_t colour) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setStyleSheet(teacher_button_style(colour));
  b->setFont(design_font(Face::gothic, true, 12));
  b->setMinimumHeight(36);
  return b;
}

}  // namespace

WorksheetDialog::WorksheetDialog(Worksheet sheet, PdfPlace place, QWidget* parent)
    : QDialog(parent), sheet_(std::move(sheet)), place_(place) {
  setObjectName(QStringLiteral("frmprint"));
  setWindowTitle(QStringLiteral("プリントする"));
  // The dialog deletes itself on closing, so it has to be created with new, and a pointer to it
  // must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette back = palette();
  back.setColor(QPalette::Window, qcolour(teacher_background));
  setPalette(back);
  setAutoFillBackground(true);

  // A type without a catalogue entry leaves the second line of the heading empty.
  const auto entry = exercise(sheet_.syurui);
  auto* heading = new QLabel(
      QStringLiteral("10問のプリントと、答えのページをつくります。\n%1").arg(entry ? to_qstring(entry->menu_text) : QString()),
      this);
  heading->setObjectName(QStringLiteral("lblsetumei"));
  heading->setFont(design_font(Face::gothic, true, 12));
  heading->setWordWrap(true);

  auto* paper_label = new QLabel(QStringLiteral("紙の大きさ:"), this);
  paper_label->setFont(design_font(Face::gothic, true, 12));
  opta4 = new QRadioButton(QStringLiteral("A&4"), this);
  opta4->setObjectName(QStringLiteral("opta4"));
  optb5 = new QRadioButton(QStringLiteral("&B5"), this);
  optb5->setObjectName(QStringLiteral("optb5"));
  for (QRadioButton* r : {opta4, optb5}) r->setFont(design_font(Face::gothic, true, 12));
  // One paper is checked from the start, and paper() treats everything but a checked B5 as A4.
  opta4->setChecked(true);
  opta4->setAccessibleName(QStringLiteral("紙の大きさ A4"));
  optb5->setAccessibleName(QStringLiteral("紙の大きさ B5"));
  auto* group = new QButtonGroup(this);
  group->addButton(opta4);
  group->addButton(optb5);

  // The trailing dots promise a further dialog, so they appear only when a file chooser will
  // follow.
  cmdpdf = make_button(this, QStringLiteral("cmdpdf"),
                       place_ == PdfPlace::chosen ? QStringLiteral("PDFにする(&D)…") : QStringLiteral("PDFにする(&D)"),
                       pdf_green);
  // No chooser will show the place in this mode, so the tool tip tells it beforehand.
  if (place_ == PdfPlace::documents)
    cmdpdf->setToolTip(QStringLiteral("%1 に書きます").arg(QDir::toNativeSeparators(suggested_pdf_path())));
  cmdprinter = make_button(this, QStringLiteral("cmdprinter"), QStringLiteral("プリンターでいんさつする(&P)…"), printer_cyan);
  cmdyameru = make_button(this, QStringLiteral("cmdyameru"), QStringLiteral("とじる"), teacher_close_grey);
  // Looked up once, while the dialog is built. Without a printer the button is disabled and its
  // tip points to the PDF way.
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    cmdprinter->setEnabled(false);
    cmdprinter->setToolTip(QStringLiteral("プリンターが見つかりません。PDFにしてからいんさつできます"));
  }
  lblkekka = new QLabel(this);
  lblkekka->setObjectName(QStringLiteral("lblkekka"));
  lblkekka->setWordWrap(true);
  lblkekka->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblkekka->setFont(design_font(Face::gothic, false, 11));

  auto* papers = new QHBoxLayout;
  papers->addWidget(paper_label);
  papers->addWidget(opta4);
  papers->addWidget(optb5);
  papers->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdpdf);
  buttons->addWidget(cmdprinter);
  buttons->addWidget(cmdyameru);
  auto* all = new QVBoxLayout(this);
  all->addWidget(heading);
  all->addLayout(papers);
  all->addLayout(buttons);
  all->addWidget(lblkekka);

  connect(cmdpdf, &QPushButton::clicked, this, &WorksheetDialog::choose_pdf);
  connect(cmdprinter, &QPushButton::clicked, this, &WorksheetDialog::print_on_paper);
  connect(cmdyameru, &QPushButton::clicked, this, &QDialog::reject);
  // Enter presses the PDF button, which works whether or not a printer exists.
  cmdpdf->setDefault(true);
  cmdpdf->setFocus();
}

Paper WorksheetDialog::paper() const { return optb5->isChecked() ? Paper::b5 : Paper::a4; }

// Falls back to the home folder when the system names no documents folder or the named one does
// not exist. Types count from 0 but the file name from 1, so type 4 suggests 分数のプリント5.pdf.
QString WorksheetDialog::suggested_pdf_path() const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("分数のプリント%1.pdf").arg(sheet_.syurui + 1));
}

// write_worksheet_pdf reports success as an empty string. The label colour is set either way, so a
// success after a failure turns black again.
bool WorksheetDialog::save_pdf(const QString& path) {
  const QString error = write_worksheet_pdf(path, sheet_, paper());
  QPalette colours = lblkekka->palette();
  colours.setColor(QPalette::WindowText, error.isEmpty() ? QColor(Qt::black) : qcolour(teacher_error_red));
  lblkekka->setPalette(colours);
  lblkekka->setText(error.isEmpty() ? QStringLiteral("%1 に書きました").arg(QDir::toNativeSeparators(path)) : error);
  return error.isEmpty();
}

// In documents mode the file is written at once. Otherwise the method returns while the chooser is
// still open, and cancelling it writes nothing, because fileSelected is sent only for an accepted
// file.
void WorksheetDialog::choose_pdf() {
  if (place_ == PdfPlace::documents) {
    save_pdf(suggested_pdf_path());
    return;
  }
  auto* chooser = new QFileDialog(this, QStringLiteral("PDFの保存先"), suggested_pdf_path(), QStringLiteral("PDF (*.pdf)"));
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending gets one: "sheet" becomes "sheet.pdf".
  chooser->setDefaultSuffix(QStringLiteral("pdf"));
  chooser->selectFile(suggested_pdf_path());
  connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) { save_pdf(path); });
  chooser->open();
}

void WorksheetDialog::print_on_paper() {
  // The print dialog holds only a plain pointer and stays open after this method returns. The
  // shared pointer captured by the handler below keeps the printer alive as long as the connection
  // exists.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  // Set before the dialog is created, so that it starts from the paper chosen here.
  set_up_printer(*printer, paper());
  auto* dialog = new QPrintDialog(printer.get(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("いんさつ"));
  // QPrintDialog has an accepted signal of its own that carries the printer. The handler uses the
  // plain one from QDialog, as it already holds the printer.
  connect(static_cast<QDialog*>(dialog), &QDialog::accepted, this, [this, printer] {
    if (paint_worksheet(*printer, sheet_))
      lblkekka->setText(QStringLiteral("プリンター「%1」に送りました").arg(printer->printerName()));
    else
      lblkekka->setText(QStringLiteral("いんさつできませんでした"));
  });
  dialog->open();
}

void set_up_printer(QPrinter& printer, Paper paper) {
  printer.setPageSize(page_size(paper));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setFullPage(true);
  // The name under which the job appears in the print queue.
  printer.setDocName(QStringLiteral("分数のドリル"));
}

// Returns as soon as the dialog is shown. Only the windows it stands over are blocked, and the
// returned pointer is valid until the dialog closes.
WorksheetDialog* open_worksheet_dialog(const Worksheet& sheet, WorksheetDialog::PdfPlace place, QWidget* parent) {
  auto* dialog = new WorksheetDialog(sheet, place, parent);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

// Returns null in two cases: silently when the type has no catalogue entry, and after a message
// when no sheet could be drawn from the file.
WorksheetDialog* open_drill_worksheet(AppContext& context, QWidget* parent) {
  const std::optional<Exercise> entry = exercise(context.syurui);
  if (!entry) return nullptr;
  // The random draw is passed as a callable, which leaves it to worksheet_of_file when to ask for
  // it.
  const FileWorksheet drawn = worksheet_of_file(context.syurui, context.data_path(std::string(entry->file)),
                                                [&] { return mazeru(context.make_random()); });
  if (!drawn.sheet) {
    context.services->message(parent, drawn.fault, to_qstring(text_named(window_texts::message, "title")));
    return nullptr;
  }
  return open_worksheet_dialog(*drawn.sheet, WorksheetDialog::PdfPlace::documents, parent);
}

}  // namespace bunsu
