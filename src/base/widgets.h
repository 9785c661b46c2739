// Small controls the windows share: labels that paint their own box and
// text, the same as a clickable button, SVG pictures (plain and clickable)
// drawn once per size, and a fraction bar.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QWidget>
#include <string_view>

#include "base/qt_look.h"

namespace bunsu {

// How a label box is drawn: its fill (none when transparent), its text
// colour, a one-pixel black border drawn over the fill, and the alignment.
struct BoxLook {
  QColor fill;  // invalid: transparent
  QColor text = Qt::black;
  bool border = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wrap = true;
  // A text too wide for the box is drawn smaller until it fits, so what the
  // child typed is always seen whole.
  bool shrink_to_fit = false;
};

BoxLook box_look(const LabelLook& look);

// How every label of the program sets its lines: one em apart, as the
// windows are laid out for faces one em tall (the faces installed here are
// taller, and a line pitch of their own would push lines out of their
// boxes). `offset` is where a QTextLine of line 0 goes to sit in its em.
struct EmLines {
  qreal em;
  qreal offset;
};
EmLines em_lines(const QFont& font, const QPaintDevice* device);

// Lays `layout` out in lines of `width`, one em apart, breaking only where a
// line may end: between words and numbers, beside Japanese letters, never
// inside a number or before a closing mark. Returns the number of lines.
int lay_out_lines(QTextLayout& layout, qreal width, const EmLines& pitch, Qt::Alignment align, bool wrap);

// Draws a label box: fill, text set with its lines one em apart, then the
// border, so nothing covers it.
void paint_box(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const BoxLook& look);

// A label that paints itself from its look.
class DesignLabel : public QLabel {
  Q_OBJECT
 public:
  explicit DesignLabel(QWidget* parent = nullptr);
  DesignLabel(const QString& text, QWidget* parent);
  void set_look(const BoxLook& look);
  const BoxLook& look() const { return look_; }
  // A fill that changes often (the blinking answer slot): only a repaint.
  void set_fill(const QColor& colour);
  QColor fill() const { return look_.fill; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxLook look_;
};

// A label named `name` (its objectName) in the look of a window table.
DesignLabel* make_label(QWidget* parent, const QString& name, const LabelLook& look, const QString& text = {});

// A clickable label: a button that looks like a label box. It takes no
// focus, so Enter and Space stay with the button that has it.
class LabelButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit LabelButton(QWidget* parent = nullptr);
  LabelButton(const QString& text, QWidget* parent);
  void set_look(const BoxLook& look);
  const BoxLook& look() const { return look_; }
  void set_fill(const QColor& colour);
  QColor fill() const { return look_.fill; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxLook look_;
};

// An SVG drawn at the size it is shown, once per size.
class SvgCache {
 public:
  explicit SvgCache(const QString& resource) : renderer_(resource) {}
  bool is_valid() const { return renderer_.isValid(); }
  void draw(QPainter& painter, const QRect& box, qreal device_pixel_ratio);

 private:
  QSvgRenderer renderer_;
  QPixmap cache_;
};

// Lets screen readers present the pictures as pictures, by their names;
// call once at start.
void install_accessible_pictures();

// A picture stretched to its box.
class SvgPicture : public QWidget {
  Q_OBJECT
 public:
  SvgPicture(const QString& resource, QWidget* parent = nullptr);
  bool is_valid() const { return art_.is_valid(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SvgCache art_;
};

// A clickable picture with an optional single border, which it loses while
// it is held down: the pressed look of the tool bar.
class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  PictureButton(const QString& resource, QWidget* parent = nullptr);
  void set_border(bool on);
  bool has_border() const { return border_ && !isDown(); }
  bool is_valid() const { return art_.is_valid(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SvgCache art_;
  bool border_ = false;
};

// A picture box that holds controls: a fill of its own and an optional
// single border.
QFrame* make_panel(QWidget* parent, std::string_view name, std::uint32_t background, bool border);
void set_panel_look(QFrame* panel, std::uint32_t background, bool border);

// A horizontal bar `thickness` pixels thick, centred on the line it stands for.
class Bar : public QWidget {
  Q_OBJECT
 public:
  explicit Bar(QWidget* parent = nullptr);
  void set_line(double x1, double y, double x2, int thickness = 3);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace bunsu
