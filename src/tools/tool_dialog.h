// The frame of the three number tools: a small window of fixed design whose
// controls are placed in twips, with lists that wrap instead of running out.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bunsu {

// A small window of fixed design: controls placed in twips and converted at
// the screen's pixels per inch, lists that wrap rather than run out of the
// window, centred across the screen with its top edge at the middle.
class ToolDialog : public QDialog {
  Q_OBJECT
 public:
  // A control's box in twips from the top-left of the inner area, found by
  // its name. No width: it reaches the right margin; no height: it is as tall
  // as its text.
  struct Box {
    std::string_view name;
    int left, top, width, height;
  };

 protected:
  ToolDialog(QWidget* parent, std::span<const Box> boxes, QSize inner, std::uint32_t background,
             std::uint32_t text);

  // Labels wrap their text, between numbers where they can, anywhere where
  // they must; text() stays the line as built.
  QLabel* make_label(const char* name, const char* accessible, std::uint32_t text, const QFont& font);
  QLineEdit* make_box(const char* name, const char* accessible, const QString& text, double points,
                      int max_length);
  QPushButton* make_button(const char* name, const char* text, std::uint32_t background, const QFont& font);

  // Places every box of the design. A label that has wrapped past the room
  // above the next box under it moves everything below it down, and the
  // window grows downwards to keep the whole list in sight.
  void lay_out();

 private:
  int room_below(const Box& label) const;
  int right_of(const Box& box) const;
  void place_on_screen(bool centred);

  std::vector<Box> boxes_;  // from the top down
  QSize inner_;
  std::uint32_t background_;
  bool placed_ = false;
};

// The lines a tool's label is drawn in at its present width.
QStringList drawn_lines(const QLabel* label);

}  // namespace bunsu
