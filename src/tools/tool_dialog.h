// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the three number tools: a small window built from its design
// table, its controls placed by a layout that keeps the design's boxes and
// lets a list that wraps push what lies below it down.
#pragma once

#include <QDialog>
#include <QLayout>
#include <QStringList>
#include <string_view>
#include <vector>

#include "layout/tool_windows.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace bunsu {

// Places each control at its design box, converted from twips at `scale`
// pixels per twip. A label that is taller than the room above the next box
// under it moves everything below it down, and the window grows with it:
// its height follows the text (height for width), its width stays the
// design's.
class DesignLayout : public QLayout {
 public:
  DesignLayout(QWidget* window, const ToolWindow& design, QPointF scale);
  ~DesignLayout() override;

  void add(QWidget* control, TwipBox box);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;

 private:
  struct Place {
    QLayoutItem* item;
    TwipBox box;
  };
  // Places the controls when `origin` is given; the height they need.
  int flow(const QPoint* origin) const;
  int right_of(const TwipBox& box) const;
  int room_below(const TwipBox& label) const;
  int px_x(int twips) const;
  int px_y(int twips) const;

  std::vector<Place> places_;  // from the top down
  int inner_width_, inner_height_;
  QPointF scale_;
};

// A number tool: a window of fixed design over the drill window, scaled by
// the drill's factor, centred across the screen with its top edge at the
// middle. Enter presses the focused button; in a box, the default button if
// the design has one.
class ToolDialog : public QDialog {
  Q_OBJECT
 protected:
  ToolDialog(QWidget* parent, const ToolWindow& design);

  QLabel* label(std::string_view name) const;
  QLineEdit* box(std::string_view name) const;
  QPushButton* button(std::string_view name) const;

  // Lays the controls out again after a text or a visibility has changed.
  void settle();

  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* make(const ToolControl& control, float factor, const ToolWindow& design);
  void place_on_screen(bool centred);
};

// The lines a tool's label is drawn in at its present width.
QStringList drawn_lines(const QLabel* label);

}  // namespace bunsu
