// SPDX-License-Identifier: GPL-3.0-or-later
// The record window 「きろく」 for a child and a parent: the scores over the
// days, the figures of each exercise type, the mistakes that come back with
// an example each, what to practise next, and the CSV for a teacher. Opened
// over the menu or the score window; it only reads.
#pragma once

#include <QDialog>
#include <QDate>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "base/app_context.h"
#include "base/domain.h"
#include "record/record_reader.h"
#include "record/record_writer.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QChartView;

namespace bunsu {

class RecordStore;

class frmkiroku : public QDialog {
  Q_OBJECT
 public:
  // `store` may be null: the record is not kept at this start.
  frmkiroku(AppContext& context, RecordStore* store, QWidget* parent, QDate today = QDate::currentDate());
  // A record read elsewhere (a child's, from the school's server), with a
  // line that says whose it is.
  frmkiroku(AppContext& context, RecordView view, QString note, QWidget* parent, QDate today = QDate::currentDate());

  // A line more under the heading (how far the school's server has the record).
  void add_note(const QString& line);

  QLabel* lblmidasi = nullptr;
  QLabel* lbljotai = nullptr;     // why the record cannot be kept, when it cannot
  QComboBox* cmbsyurui = nullptr;  // all types or one, for the plot
  QChartView* chtten = nullptr;
  // The plot's scores by day as a table for a screen reader: behind the
  // plot, never drawn, reached by Tab right after it.
  QTableView* tblhibi = nullptr;
  QLabel* lblkara = nullptr;
  QTableView* tblsyurui = nullptr;
  QLabel* lbltumazuki = nullptr;
  QTableView* tbltumazuki = nullptr;
  QLabel* lbltugi = nullptr;
  QPushButton* cmdcsv = nullptr;
  QPushButton* cmdtojiru = nullptr;
  // A drill made for the most frequent mistake; on the child's own record only.
  QPushButton* cmdrensyu = nullptr;

  // Where the CSV goes; by default the desktop's own save dialog. Empty: not written.
  std::function<QString(QWidget*, const QString& suggested)> choose_csv_path;
  // Writes the CSV for a record read elsewhere; unset: the store's file.
  std::function<bool(const QString& csv_path, QString* error)> write_csv;

  const std::optional<RecordView>& view() const { return view_; }
  // The child's own record is read off the window's thread, and so are a
  // type's days when that type is first chosen for the plot; until they
  // come the window says so.
  bool reading() const { return reading_ || std::ranges::count(days_, Days::reading) > 0; }
  float bairitu() const { return bairitu_; }

  // Writes the CSV (asking where) and says how it went.
  void export_csv();

 signals:
  // The figures read have been put on the window.
  void shown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  frmkiroku(AppContext& context, RecordStore* store, std::optional<RecordView> given, QString note, QWidget* parent,
            QDate today);
  void paint_background();
  void make_heading();
  void make_plot();
  void make_figures();
  void make_buttons();
  void name_and_order();
  void wire_controls();
  void make_practice_button();
  void show_first();
  void lay_out();
  void make_room_for_the_message();
  void start_reading();
  void show_figures(const RecordStatus& status, std::optional<RecordView> read, const QString& error);
  void choose_plot(int syurui);
  void plot(int syurui);
  void list_days(int syurui);
  // A type's days, for a record read without them.
  enum class Days { unread, reading, here, failed };
  Days days_of(int syurui) const;
  void read_days(int syurui);
  void describe();

  AppContext& ctx_;
  RecordStore* store_;
  QDate today_;
  std::optional<RecordView> view_;
  std::optional<RecordView> given_;
  QString note_;
  float bairitu_ = 1.0f;
  QSize laid_out_for_;
  int plotted_ = -1;  // the type on the plot; -1: all
  bool reading_ = false;
  // Of each type, for a record read without its days: whether they are
  // being read or have been, and why they could not be.
  std::array<Days, exercise_count> days_{};
  std::array<QString, exercise_count> days_error_;
};

}  // namespace bunsu
