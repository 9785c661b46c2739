// SPDX-License-Identifier: GPL-3.0-or-later
// The small window behind 「プリントする」: the paper (A4 or B5), then the
// worksheet as a PDF file or on a printer. It opens without blocking the
// window it stands over and deletes itself when closed. Where a child may
// press it too (the score window), the PDF goes straight to the documents
// folder under the type's own name, with no file chooser to wander in.
#pragma once

#include <QDialog>

#include "base/app_context.h"
#include "print/worksheet.h"

class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace bunsu {

class WorksheetDialog : public QDialog {
  Q_OBJECT
 public:
  enum class PdfPlace { chosen, documents };
  WorksheetDialog(Worksheet sheet, PdfPlace place, QWidget* parent);

  Paper paper() const;
  // Writes the PDF and says so in the dialog; false with the reason shown.
  bool save_pdf(const QString& path);
  // Where the PDF goes unless the teacher picks another place.
  QString suggested_pdf_path() const;

  QRadioButton* opta4 = nullptr;
  QRadioButton* optb5 = nullptr;
  QPushButton* cmdpdf = nullptr;
  QPushButton* cmdprinter = nullptr;
  QPushButton* cmdyameru = nullptr;
  QLabel* lblkekka = nullptr;

 private:
  void choose_pdf();
  void print_on_paper();

  Worksheet sheet_;
  PdfPlace place_;
};

// A printer made ready for a worksheet: the paper, portrait, the page's
// whole area ours (the sheet keeps its own margins).
void set_up_printer(QPrinter& printer, Paper paper);

// Opens the dialog over `parent` for the sheet.
WorksheetDialog* open_worksheet_dialog(const Worksheet& sheet, WorksheetDialog::PdfPlace place, QWidget* parent);

// The same for ten problems of the drill's type, drawn from its problem file
// the way a drill draws them; a file the drill could not use is told of in a
// message box instead, and nothing opens.
WorksheetDialog* open_drill_worksheet(AppContext& context, QWidget* parent);

}  // namespace bunsu
