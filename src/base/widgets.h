// Small controls the windows share: a label that reports clicks, a picture
// drawn from SVG and stretched to its box, and a fraction bar.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace bunsu {

// A label that sets its lines one em apart, as the design's faces do. The
// faces standing in for them are taller than their em, and without this a
// second line or a large mark would be cut off at the foot of its box.
class DesignLabel : public QLabel {
  Q_OBJECT
 public:
  explicit DesignLabel(QWidget* parent = nullptr);
  DesignLabel(const QString& text, QWidget* parent);
  // A background painted by the label itself: changing it is only a repaint,
  // cheap enough for a colour that changes five times a second.
  void set_fill(const QColor& colour);
  QColor fill() const { return fill_; }
 protected:
  void paintEvent(QPaintEvent* event) override;
 private:
  QColor fill_;
};

class ClickLabel : public DesignLabel {
  Q_OBJECT
 public:
  explicit ClickLabel(QWidget* parent = nullptr);
 signals:
  void clicked();
 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
 private:
  bool pressed_ = false;
};

// Renders its SVG afresh at the box size, so it is crisp at every scale.
class SvgPicture : public QWidget {
  Q_OBJECT
 public:
  SvgPicture(const QString& resource, QWidget* parent = nullptr);
  void set_border(bool on);
  bool has_border() const { return border_; }
  bool is_valid() const { return renderer_.isValid(); }
 signals:
  void clicked();
  void mouse_down();
  void mouse_up();
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
 private:
  QSvgRenderer renderer_;
  QPixmap cache_;  // the picture at the current size, drawn once
  bool border_ = false;
  bool pressed_ = false;
};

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
