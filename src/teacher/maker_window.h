// SPDX-License-Identifier: GPL-3.0-or-later
// 「問題をつくる」: the problem maker for a teacher who does not use a terminal.
// Pick a type and the number of problems, see them as fractions with their
// answers, save them into the teacher's folder (where the drill takes them
// from instead of the shipped file), or print ten of them as a worksheet.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/problem_line.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace bunsu {

// The made problems as fractions, two to a row, each with its answer.
class ProblemList : public QWidget {
  Q_OBJECT
 public:
  explicit ProblemList(QWidget* parent = nullptr);
  void set_problems(int syurui, std::vector<Problem> problems);
  void set_row_height(int pixels);
  QSize sizeHint() const override;
  int count() const { return static_cast<int>(problems_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int syurui_ = 0;
  std::vector<Problem> problems_;
  int row_height_ = 90;
};

class MakerWindow : public QWidget {
  Q_OBJECT
 public:
  // Saves into `folder`, the teacher's own folder.
  MakerWindow(QString folder, std::uint64_t first_seed, QWidget* parent = nullptr);

  // The exercise type shown (0 to 21), its lines as made, the seed they came from.
  int syurui() const;
  const std::vector<std::string>& lines() const { return lines_; }
  std::uint64_t seed() const { return seed_; }
  QString target_path() const;

  // Saves the lines shown; `overwrite` answers the question whether an
  // existing file may be replaced (the window asks the teacher).
  bool save(bool overwrite);

  QLabel* lblmidasi = nullptr;
  QComboBox* cmbsyurui = nullptr;
  QSpinBox* spnkazu = nullptr;
  QSpinBox* spnbunbo = nullptr;
  QPushButton* cmdtukuru = nullptr;
  QPushButton* cmdhozon = nullptr;
  QPushButton* cmdprint = nullptr;
  QPushButton* cmdtojiru = nullptr;
  QLabel* lblkekka = nullptr;
  QLabel* lblbasyo = nullptr;
  ProblemList* problem_list = nullptr;
  QScrollArea* scroll = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window's parts, made in the order they take the focus in.
  QGridLayout* make_choices();  // the type, the number of problems, the highest denominator
  QHBoxLayout* make_buttons();
  void make_list_and_texts();  // the problems made, what was done, where files go
  void connect_controls();

  void type_changed();
  void remake();
  void ask_and_save();
  void print();
  void say(const QString& text, bool fault);
  void scale_fonts();

  QString folder_;
  std::uint64_t seed_;
  std::uint64_t next_seed_;
  std::vector<std::string> lines_;
};

// The window on its own, as `--teacher` starts it: saves into `folder`, or
// the user's own data folder when empty; returns when it is closed.
int run_problem_maker(const QString& folder);

// Shows `window` at its designed size, centred on the screen's free area,
// and never larger than that area leaves room for with its frame.
void show_maker_window(MakerWindow& window);

}  // namespace bunsu
