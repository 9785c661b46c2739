// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

#include "base/numbers.h"
#include "base/qt_look.h"
#include "base/widgets.h"

namespace bunsu {

namespace {


// Builds a small window from a design table and keeps its controls at their design places while
// the labels' text grows. The ToolDialog constructor turns each table entry into a widget, hands
// it to DesignLayout and activates the layout before placing the window. DesignLayout::flow does
// the arithmetic for both measuring and placing: it asks each label for the height of its wrapped
// text and carries the excess down to later rows. After a text or visibility change, settle()
// repeats that pass and places the window again if its size changed.
class ListLabel : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return true; }
  // An empty label takes no room, so it never pushes the boxes below it.
  int heightForWidth(int width) const override {
    if (text().isEmpty()) return 0;
    QTextLayout layout(text(), font(), this);
    const int frame = 2 * frameWidth();
    // The frame is taken off the width before wrapping and added back after rounding up. With a 1
    // px frame and a width of 200, the text wraps at 198; three lines of 20 px give 60 + 2 = 62.
    return qCeil(lay_out_lines(layout, width - frame)) + frame;
  }
  QStringList lines() const {
    QTextLayout layout(text(), font(), this);
    lay_out_lines(layout, contentsRect().width());
    QStringList result;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      result << text().mid(line.textStart(), line.textLength());
    }
    return result;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    QTextLayout layout(text(), font(), this);
    // Wrapped by the same helper as heightForWidth(), so the lines painted are the lines that were
    // measured.
    lay_out_lines(layout, area.width());
    painter.setPen(palette().color(QPalette::WindowText));
    layout.draw(&painter, area.topLeft());
  }

 private:
  // The height of the lines, one em each.
  qreal lay_out_lines(QTextLayout& layout, int width) const {
    const EmLines pitch = em_lines(font(), this);
    return bunsu::lay_out_lines(layout, width, pitch, alignment(), true) * pitch.em;
  }
};

QScreen* screen_of(QWidget* parent) {
  QScreen* screen = parent ? parent->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

void set_colours(QWidget* w, std::uint32_t background, std::uint32_t text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, qcolour(background));
  p.setColor(QPalette::WindowText, qcolour(text));
  w->setPalette(p);
  // A child widget doesn't paint its Window colour unless this is on.
  w->setAutoFillBackground(true);
}

QFont scaled_font(const DesignFont& f, float factor) {
  return design_font(f.face, f.bold, static_cast<double>(scaled(factor, f.points)));
}

// The drill's factor: the tools open over a drill window, which fills the
// screen; without one, the screen's own height.
float factor_over(QWidget* parent) {
  const QWidget* window = parent ? parent->window() : nullptr;
  return drill_factor(window ? window->height() : screen_of(parent)->geometry().height());
}

}  // namespace

QStringList drawn_lines(const QLabel* label) {
  // ListLabel has no Q_OBJECT, so qobject_cast can't tell it from a plain QLabel.
  if (const auto* list = dynamic_cast<const ListLabel*>(label)) return list->lines();
  return {label->text()};
}

DesignLayout::DesignLayout(QWidget* window, const ToolWindow& design, QPointF scale)
    : QLayout(window), inner_width_(design.inner_width), inner_height_(design.inner_height), scale_(scale) {
  setContentsMargins(0, 0, 0, 0);
  // Ties the window to sizeHint(), which is how it grows with its text; the user can't resize it.
  setSizeConstraint(QLayout::SetFixedSize);
}

DesignLayout::~DesignLayout() {
  // Frees the layout items only; the widgets belong to their parent window.
  for (const Place& p : places_) delete p.item;
}

void DesignLayout::add(QWidget* control, TwipBox box) {
  addChildWidget(control);
  // flow() needs rising tops. A control goes behind those with an equal top: adding top 300 to
  // 100, 300, 500 puts it at index 2.
  const auto below = std::upper_bound(places_.begin(), places_.end(), box.top,
                                      [](int top, const Place& p) { return top < p.box.top; });
  places_.insert(below, {new QWidgetItem(control), box});
  invalidate();
}

void DesignLayout::addItem(QLayoutItem* item) { places_.push_back({item, {0, 0, 0, 0}}); }

QLayoutItem* DesignLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? places_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* DesignLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  const auto at = places_.begin() + index;
  QLayoutItem* item = at->item;
  places_.erase(at);
  return item;
}

int DesignLayout::count() const { return static_cast<int>(places_.size()); }

QSize DesignLayout::sizeHint() const { return {px_x(inner_width_), flow(nullptr)}; }

QSize DesignLayout::minimumSize() const { return sizeHint(); }

// The width is the design's whatever is offered.
int DesignLayout::heightForWidth(int) const { return flow(nullptr); }

void DesignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QPoint origin = rect.topLeft();
  flow(&origin);
}

int DesignLayout::px_x(int twips) const { return qRound(twips * scale_.x()); }
int DesignLayout::px_y(int twips) const { return qRound(twips * scale_.y()); }

int DesignLayout::right_of(const TwipBox& box) const {
  // A box width of 0 means the control runs to the right margin: an inner width of 5000 and a
  // margin of 100 end it at 4900.
  return box.width ? box.left + box.width : inner_width_ - tool_design::list_right_margin;
}

int DesignLayout::room_below(const TwipBox& label) const {
  int next = inner_height_;
  for (const Place& p : places_) {
    const TwipBox& b = p.box;
    // Strict comparisons: a box that only touches the label's side, or shares its top, isn't below
    // it. With nothing below, the room ends at the window's inner height.
    if (b.top > label.top && b.left < right_of(label) && right_of(b) > label.left) next = std::min(next, b.top);
  }
  return next;
}

int DesignLayout::flow(const QPoint* origin) const {
  int pushed = 0;   // how far the boxes met so far have been moved down
  int pushing = 0;  // what the labels at the current top add for those below
  int row_top = -1;
  for (const Place& p : places_) {
    if (p.box.top != row_top) {
      // The excess is applied only when the top changes, so controls in one row stay level and the
      // tallest label decides.
      pushed += pushing;
      pushing = 0;
      row_top = p.box.top;
    }
    QWidget* w = p.item->widget();
    if (!w) continue;
    const int left = px_x(p.box.left);
    const int top = px_y(p.box.top);
    // Taken from the two rounded edges, so boxes that adjoin in the design meet without a gap or
    // overlap.
    const int width = px_x(right_of(p.box)) - left;
    int height = px_y(p.box.height);
    if (w->hasHeightForWidth()) {
      // Only the text counts: some design boxes overlap the next one down.
      const int needed = w->heightForWidth(width);
      height = std::max(height, needed);
      // A label at 40 px that needs 70 px, with the next box at 90, adds 40 + 70 - 90 = 20. A
      // label that fits gives a negative number, which the maximum drops, so rows never move up.
      if (!w->isHidden()) pushing = std::max(pushing, top + needed - px_y(room_below(p.box)));
    }
    // Hidden controls are placed too, so that they stand ready when shown.
    if (origin) w->setGeometry(origin->x() + left, origin->y() + top + pushed, width, height);
  }
  // The last row's excess has no later row to apply it, so it is added here.
  return px_y(inner_height_) + pushed + pushing;
}

ToolDialog::ToolDialog(QWidget* parent, const ToolWindow& design)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(to_qstring(design.name));
  setWindowTitle(to_qstring(design.caption));
  setAccessibleDescription(QStringLiteral("分数ドリル：") + to_qstring(design.caption) + QStringLiteral("の道具"));
  set_colours(this, design.background, design.text_colour);
  const float factor = factor_over(parent);
  if (design.font) setFont(scaled_font(*design.font, factor));
  // Twips at the screen's pixels per inch, as the fonts' points are, times
  // the drill's factor.
  const QScreen* screen = screen_of(parent);
  const QPointF scale(static_cast<double>(factor) * screen->logicalDotsPerInchX() / tool_design::twips_per_inch,
                      static_cast<double>(factor) * screen->logicalDotsPerInchY() / tool_design::twips_per_inch);
  auto* layout = new DesignLayout(this, design, scale);
  for (const ToolControl& c : design.controls) layout->add(make(c, factor, design), c.box);
  // Must come before placing, which reads the window's width and height.
  layout->activate();
  place_on_screen(true);
}

QWidget* ToolDialog::make(const ToolControl& c, float factor, const ToolWindow& design) {
  QWidget* w = nullptr;
  switch (c.part) {
    case ToolPart::number_box: {
      auto* box = new QLineEdit(this);
      box->setAlignment(Qt::AlignCenter);
      QPalette p = box->palette();
      p.setColor(QPalette::Base, Qt::white);
      p.setColor(QPalette::Text, Qt::black);
      box->setPalette(p);
      box->setMaxLength(c.max_length);
      w = box;
      break;
    }
    case ToolPart::label: {
      auto* label = new ListLabel(this);
      set_colours(label, c.fill.value_or(design.background), c.text_colour);
      // Has to follow set_colours(), which turns the filling on; the text colour stays.
      if (c.see_through) label->setAutoFillBackground(false);
      if (c.centred) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      if (c.framed) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
      }
      label->setText(to_qstring(c.text));
      w = label;
      break;
    }
    case ToolPart::button: {
      auto* button = new QPushButton(to_qstring(c.text), this);
      button->setStyleSheet(button_style(c.fill.value_or(design.background)));
      // Enter presses the focused button (keyPressEvent) without any button
      // becoming the default on its own.
      button->setAutoDefault(false);
      button->setDefault(c.is_default);
      w = button;
      break;
    }
  }
  // label(), box() and button() find controls by this name, and get null if the name or the widget
  // type differs.
  w->setObjectName(to_qstring(c.name));
  w->setAccessibleName(to_qstring(c.accessible));
  if (c.font) w->setFont(scaled_font(*c.font, factor));
  if (c.hidden) w->hide();
  return w;
}

QLabel* ToolDialog::label(std::string_view name) const { return findChild<QLabel*>(to_qstring(name)); }
QLineEdit* ToolDialog::box(std::string_view name) const { return findChild<QLineEdit*>(to_qstring(name)); }
QPushButton* ToolDialog::button(std::string_view name) const { return findChild<QPushButton*>(to_qstring(name)); }

void ToolDialog::settle() {
  const QSize before = size();
  layout()->invalidate();
  layout()->activate();
  if (size() != before) place_on_screen(false);
}

void ToolDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused && focused->isVisible() && focused->isEnabled()) {
      // Auto-repeat is swallowed, not passed on, so holding Enter neither clicks again nor reaches
      // the dialog's default button.
      if (!event->isAutoRepeat()) focused->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

// Centred across the screen with the top edge at its middle; a window that
// has grown moves up only as far as it must to stay on the screen.
void ToolDialog::place_on_screen(bool centred) {
  const QRect screen = screen_of(parentWidget())->geometry();
  const int left = centred ? screen.x() + (screen.width() - width()) / 2 : x();
  const int top = centred ? screen.y() + screen.height() / 2 : y();
  const int frame = frameGeometry().height() - height();
  // On a 1000 px screen, a 600 px window with a 30 px frame and its top at 500 moves up to 370.
  // The maximum comes last, so a window taller than the screen keeps its top edge visible.
  move(left, std::max(screen.y(), std::min(top, screen.y() + screen.height() - height() - frame)));
}

}  // namespace bunsu
