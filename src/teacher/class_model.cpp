// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/class_model.h"

#include <QColor>
#include <cmath>

#include "bank/catalogue.h"
#include "base/qt_look.h"

namespace bunsu {

namespace {

// Turns a class view owned elsewhere into the rows, columns, texts and colours that Qt's table
// views ask for. The cells model settles in show() which exercise types get a column, and data()
// and headerData() go through that list to reach a type's figures; the mistakes model maps its
// rows straight onto the view's list of mistakes. Both keep a bare pointer, so show() has to be
// given the new view, or null, before the old one goes.
QColor shade_of(int hardness) {
  for (const Shade& s : shades)
    if (s.hardness == hardness) return qcolour(s.bgr);
  return Qt::white;
}

// Negative means no score yet, so a real score of 0 still shows as 0, while -1 shows as the dash.
QString dash_or(int value) { return value >= 0 ? QString::number(value) : QStringLiteral("－"); }

QString cell_text(const TypeFigures& c, Figure f) {
  switch (f) {
    case Figure::first_try:
      // The count is tested first, so a child without first tries gets a dash and not a misleading
      // 0%. A share of 0.667 becomes 66.7 and shows as 67%.
      return c.first_tries > 0 ? QStringLiteral("%1%").arg(std::lround(100.0 * first_try_share(c))) : QStringLiteral("－");
    case Figure::drills: return c.drills > 0 ? QString::number(c.drills) : QStringLiteral("－");
    case Figure::last: return dash_or(c.last);
    case Figure::best: return dash_or(c.best);
  }
  return {};
}

QString menu_text(int syurui) { return to_qstring(catalogue[static_cast<std::size_t>(syurui)].menu_text); }

QString cell_tip(const QString& login, int syurui, const TypeFigures& c) {
  return QStringLiteral("%1 さん　%2\nドリル %3 回　最後 %4 点　最高 %5 点\n1回目で正かい %6 / %7 問")
      .arg(login, menu_text(syurui))
      .arg(c.drills)
      .arg(dash_or(c.last), dash_or(c.best))
      .arg(c.first_right)
      .arg(c.first_tries);
}

}  // namespace

void ClassCellsModel::show(const ClassView* view, Figure figure) {
  beginResetModel();
  view_ = view;
  figure_ = figure;
  columns_.clear();
  if (view_)
    for (int t = 0; t < exercise_count; ++t)
      for (const auto& row : view_->cells)
        if (row[static_cast<std::size_t>(t)].first_tries > 0 || row[static_cast<std::size_t>(t)].drills > 0) {
          // One child with a first try or a drill is enough for a column, and the break keeps the
          // type from being added again for the next child. With types 0 and 4 practised, columns_
          // is {0, 4} and the table has three columns, names included.
          columns_.push_back(t);
          break;
        }
  endResetModel();
}

int ClassCellsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !view_ ? 0 : static_cast<int>(view_->children.size());
}

int ClassCellsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

QVariant ClassCellsModel::data(const QModelIndex& index, int role) const {
  if (!view_ || !index.isValid() || index.row() >= rowCount()) return {};
  const QString& login = view_->children[index.row()];
  if (index.column() == 0) {
    switch (role) {
      case Qt::DisplayRole: return login;
      case Qt::ToolTipRole: return QStringLiteral("ダブルクリックで %1 さんのきろく").arg(login);
      case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      default: return {};
    }
  }
  // Column 0 holds the names, so column 2 reads columns_[1]. Children and cells are parallel
  // lists: the same row number must mean the same child in both.
  const int t = columns_[static_cast<std::size_t>(index.column() - 1)];
  const TypeFigures& c = view_->cells[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(t)];
  switch (role) {
    case Qt::DisplayRole: return cell_text(c, figure_);
    case Qt::ToolTipRole: return cell_tip(login, t, c);
    case Qt::BackgroundRole: return shade_of(hardness(c));
    // Fixed black, because the backgrounds are fixed too and do not follow a dark desktop theme.
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
    default: return {};
  }
}

QVariant ClassCellsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  if (section == 0) return role == Qt::DisplayRole ? QVariant(QStringLiteral("名前")) : QVariant();
  const int t = columns_[static_cast<std::size_t>(section - 1)];
  // Types count from 0 inside and from 1 on screen: columns_ {0, 4} gives the headings 1 and 5.
  if (role == Qt::DisplayRole) return QString::number(t + 1);
  if (role == Qt::ToolTipRole) return menu_text(t);
  return {};
}

void ClassMistakesModel::show(const ClassView* view) {
  beginResetModel();
  view_ = view;
  endResetModel();
}

int ClassMistakesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !view_ ? 0 : static_cast<int>(view_->mistakes.size());
}

int ClassMistakesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant ClassMistakesModel::data(const QModelIndex& index, int role) const {
  if (!view_ || !index.isValid() || index.row() >= rowCount()) return {};
  const ClassMistake& m = view_->mistakes[static_cast<std::size_t>(index.row())];
  const MistakePattern& p = pattern_of(m.mistake);
  const bool number = index.column() == 1 || index.column() == 2;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case 0: return to_qstring(p.parent_name);
        case 1: return QString::number(m.count);
        case 2: return QString::number(m.children);
        // The four texts go in with one call, so a percent sign in a child's answer is not taken
        // for a place still to fill.
        case 3: return QStringLiteral("%1：%2 → %3（正しくは %4）").arg(m.login, m.problem, m.written, m.correct);
        case 4: return to_qstring(p.child_line);
      }
      return {};
    case Qt::ToolTipRole: return index.column() == 3 ? QVariant(menu_text(m.syurui)) : QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant ClassMistakesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const std::array<QString, 5> names{QStringLiteral("まちがいのかたち"), QStringLiteral("回数"), QStringLiteral("人数"),
                                            QStringLiteral("れい（だれ：問題 → 書いた答え）"), QStringLiteral("ひとこと")};
  // The 5 has to agree with columnCount() and with the number of names.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
    return names[static_cast<std::size_t>(section)];
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace bunsu
