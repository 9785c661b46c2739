// SPDX-License-Identifier: GPL-3.0-or-later
// The class window 「クラスのきろく」 for a teacher: the teacher's classes (a
// choice when there are more than one), every child of the chosen class
// against every exercise type practised (drills done, last and best score,
// the share of first-try right answers, the hard cells coloured), the
// mistakes the class makes most with an example each, a child's own record
// on a double-click, and the CSV of the whole class. It reads the school's
// server only, off the window's thread, so a slow network never holds the
// window; with no server named it says so and shows nothing.
#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/app_context.h"
#include "server/class_reader.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace bunsu {

class ClassCellsModel;
class ClassMistakesModel;

class frmclass : public QWidget {
  Q_OBJECT
 public:
  // `setting` names the server (empty: none is set, the window refuses).
  frmclass(AppContext& context, QString setting, QWidget* parent = nullptr, QDate today = QDate::currentDate());
  ~frmclass() override;

  QLabel* lblmidasi = nullptr;
  QComboBox* cmbkumi = nullptr;  // which class, when the teacher has more than one
  QComboBox* cmbmiru = nullptr;  // which figure the cells show
  QLabel* lbljotai = nullptr;
  QTableView* tblclass = nullptr;
  QLabel* lbltumazuki = nullptr;
  QTableView* tbltumazuki = nullptr;
  QLabel* lblsetumei = nullptr;
  QPushButton* cmdcsv = nullptr;
  QPushButton* cmdtojiru = nullptr;

  // Where the CSV goes; by default the desktop's save dialog. Empty: not written.
  std::function<QString(QWidget*, const QString& suggested)> choose_csv_path;

  // Nothing is being read from the server.
  bool idle() const { return !busy_; }
  const std::optional<ClassView>& view() const { return view_; }
  const QStringList& classes() const { return classes_; }
  float bairitu() const { return bairitu_; }

  // Reads the teacher's classes and the chosen one again.
  void reload();
  // Reads another of the teacher's classes.
  void choose_class(const QString& class_name);
  // One child's record, in the record window, over this one.
  void open_child(int row);
  void export_csv();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  void finished_reading();

 private:
  void lay_out();
  void fill();
  void show_cells();
  // Runs `work` off the window's thread with a connection of its own, then
  // `done` back here.
  void off_thread(std::function<void(QSqlDatabase, QString*)> work, std::function<void(const QString& error)> done);

  AppContext& ctx_;
  QString setting_;
  QDate today_;
  std::optional<ClassView> view_;
  QStringList classes_;  // the teacher's classes as last read
  QString chosen_;       // the class asked for; empty: the first
  QString error_;  // why the last read failed, in the server's words
  ClassCellsModel* cells_ = nullptr;
  ClassMistakesModel* mistakes_ = nullptr;
  bool busy_ = false;
  bool refused_ = false;  // nothing to show, and why
  float bairitu_ = 1.0f;
  QSize laid_out_for_;
};

}  // namespace bunsu
