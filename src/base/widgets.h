// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls the windows share: labels that paint their own box and
// text, the same as a clickable button, SVG pictures (plain and clickable)
// drawn once per size, and a fraction bar.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QWidget>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "base/qt_look.h"

namespace bunsu {

// How a label box is drawn: its fill (none when transparent), its text
// colour, a one-pixel black border drawn over the fill, the alignment, and
// how many lines its text is set in at most. A text that does not fit the
// box's width in that many lines is drawn smaller until it does, so what the
// box says is always seen whole: a number or a word is never cut.
struct BoxLook {
  QColor fill;  // invalid: transparent
  QColor text = Qt::black;
  bool border = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  int lines = 1;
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

// Lays `layout` out in lines of `width`, one em apart. With `wrap` a line ends
// only where line_starts() lets one start, as late as still fits; a phrase
// wider than the line stays whole and runs over. Returns the number of lines.
int lay_out_lines(QTextLayout& layout, qreal width, const EmLines& pitch, Qt::Alignment align, bool wrap);

// How a text is set to fit a box: its font, `font` itself or the largest
// smaller size in which its lines fit the width and its ink the height, and
// where its lines start after the first.
struct TextFit {
  QFont font;
  std::vector<qsizetype> starts;
};
// At most `lines` lines; type drawn smaller keeps the lines it has at full
// size when they are few enough, so a name over its key stays so.
TextFit fit_text(const QString& text, const QFont& font, QSizeF area, int lines, const QPaintDevice* device);

// Draws a label box: fill, text set with its lines one em apart in the size
// that fits, then the border, so nothing covers it.
class BoxPainter {
 public:
  void paint(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const BoxLook& look);

 private:
  // The last fit worked out and the text laid out in it, kept while text,
  // font, area, lines and the screen's resolution stay.
  QString text_;
  QFont font_;
  QSize area_;
  int lines_ = 0;
  int dpi_ = 0;
  TextFit fit_;
  std::unique_ptr<QTextLayout> layout_;
  Qt::Alignment align_;
  qreal top_ = 0;  // of the laid-out text, below the area's top
};

// A widget that paints itself as a label box from its look: the labels and
// the clickable labels of every window.
template <class Base>
class PaintedBox : public Base {
 public:
  using Base::Base;
  void set_look(const BoxLook& look) {
    look_ = look;
    this->update();
  }
  const BoxLook& look() const { return look_; }
  // A fill that changes often (the blinking answer slot): only a repaint.
  void set_fill(const QColor& colour) {
    if (colour == look_.fill) return;
    look_.fill = colour;
    this->update();
  }
  QColor fill() const { return look_.fill; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter_.paint(painter, this->rect(), this->text(), this->font(), look_);
  }

 private:
  BoxLook look_;
  BoxPainter painter_;
};

class DesignLabel : public PaintedBox<QLabel> {
  Q_OBJECT
 public:
  explicit DesignLabel(QWidget* parent = nullptr) : PaintedBox(parent) {}
  DesignLabel(const QString& text, QWidget* parent) : PaintedBox(text, parent) {}
};

// A label named `name` (its objectName) in the look of a window table.
DesignLabel* make_label(QWidget* parent, const QString& name, const LabelLook& look, const QString& text = {});

// A clickable label: a button that looks like a label box. It takes no
// focus, so Enter and Space stay with the button that has it.
class LabelButton : public PaintedBox<QAbstractButton> {
  Q_OBJECT
 public:
  explicit LabelButton(QWidget* parent = nullptr);
  LabelButton(const QString& text, QWidget* parent);
};

// An SVG drawn at the size it is shown, once per size.
class SvgCache {
 public:
  explicit SvgCache(const QString& resource) : resource_(resource), renderer_(resource) {}
  bool is_valid() const { return renderer_.isValid(); }
  // Starts drawing the picture at `pixels` on a thread of its own, for the
  // first draw() at that size to take: a window laid out before it shows
  // gets its picture while it builds the rest.
  void prepare(QSize pixels);
  void draw(QPainter& painter, const QRect& box, qreal device_pixel_ratio);

 private:
  QString resource_;
  QSvgRenderer renderer_;
  QPixmap cache_;
  QSize pending_size_;
  std::future<QImage> pending_;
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
  void resizeEvent(QResizeEvent* event) override;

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

// A fraction bar: a black box placed where its line's bar_box puts it.
class Bar : public QWidget {
  Q_OBJECT
 public:
  explicit Bar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace bunsu
