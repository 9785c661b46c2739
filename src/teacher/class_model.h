// SPDX-License-Identifier: GPL-3.0-or-later
// The class window's two tables as models over what the class reader read:
// a row per child with a column per exercise type practised (the figure the
// teacher chose, coloured by how hard the type is for the child), and the
// class's mistakes with an example each. The views only show them.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <vector>

#include "teacher/teacher_look.h"
#include "server/class_reader.h"

namespace bunsu {

// A cell's colour by how hard the type is for the child (BGR, as the looks'
// other colours), with the words the legend gives it: fine, worth a look,
// hard, too few first tries to say, not tried. The legend is made from this
// table, so a colour never means other than what it says.
struct Shade {
  int hardness;
  std::uint32_t bgr;
  const char* colour;
  const char* meaning;  // %1: the first tries a cell needs
};
inline constexpr std::array<Shade, 5> shades{{
    {0, class_colour("state.done"), "白", "できている（8割から）"},
    {1, class_colour("state.almost"), "黄", "もう少し（6割から）"},
    {2, class_colour("state.stuck"), "赤", "つまずいている"},
    {too_few_to_say, class_colour("state.few"), "水色", "%1問より少なく、まだ言えない"},
    {-1, class_colour("state.none"), "灰", "まだ"},
}};

// What a cell shows: the share of first tries right, the drills, the last
// or the best score.
enum class Figure { first_try, drills, last, best };
struct FigureRow {
  Figure figure;
  const char* name;
};
inline constexpr std::array<FigureRow, 4> figures{{
    {Figure::first_try, "1回目で正かいのわりあい"},
    {Figure::drills, "終わりまでしたドリルの数"},
    {Figure::last, "最後の点"},
    {Figure::best, "最高の点"},
}};

class ClassCellsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // The view must outlive its showing here (the window sets it again, or
  // none, whenever it changes).
  void show(const ClassView* view, Figure figure);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const ClassView* view_ = nullptr;
  Figure figure_ = Figure::first_try;
  std::vector<int> columns_;  // the types shown, by column after the names
};

class ClassMistakesModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void show(const ClassView* view);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const ClassView* view_ = nullptr;
};

}  // namespace bunsu
