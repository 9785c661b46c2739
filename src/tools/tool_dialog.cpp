#include "tools/tool_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <array>

#include "base/qt_look.h"
#include "base/widgets.h"

namespace bunsu {

namespace {

// Lists that grow to fit their text stop this far from the right edge.
constexpr int right_margin = 120;

class ListLabel : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return true; }
  // An empty label takes no room, so it never pushes the boxes below it.
  int heightForWidth(int width) const override {
    if (text().isEmpty()) return 0;
    QTextLayout layout(text(), font(), this);
    const int frame = 2 * frameWidth();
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

// Twips to pixels at the screen's logical pixels per inch.
struct Twips {
  qreal dpi_x, dpi_y;
  int x(int twips) const { return qRound(twips * dpi_x / 1440.0); }
  int y(int twips) const { return qRound(twips * dpi_y / 1440.0); }
};

Twips twips_on(QScreen* screen) { return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()}; }

void set_colours(QWidget* w, std::uint32_t background, std::uint32_t text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, qcolour(background));
  p.setColor(QPalette::WindowText, qcolour(text));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

QStringList drawn_lines(const QLabel* label) {
  if (const auto* list = dynamic_cast<const ListLabel*>(label)) return list->lines();
  return {label->text()};
}

ToolDialog::ToolDialog(QWidget* parent, std::span<const Box> boxes, QSize inner, std::uint32_t background,
                       std::uint32_t text)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      boxes_(boxes.begin(), boxes.end()),
      inner_(inner),
      background_(background) {
  std::stable_sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
  set_colours(this, background, text);
}

QLabel* ToolDialog::make_label(const char* name, const char* accessible, std::uint32_t text, const QFont& font) {
  auto* label = new ListLabel(this);
  label->setObjectName(QString::fromLatin1(name));
  label->setAccessibleName(QString::fromUtf8(accessible));
  label->setFont(font);
  set_colours(label, background_, text);
  return label;
}

QLineEdit* ToolDialog::make_box(const char* name, const char* accessible, const QString& text, double points,
                                int max_length) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(QString::fromUtf8(accessible));
  box->setFont(design_font(Face::gothic, false, points));
  box->setAlignment(Qt::AlignCenter);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  box->setPalette(p);
  box->setMaxLength(max_length);
  box->setText(text);
  return box;
}

QPushButton* ToolDialog::make_button(const char* name, const char* text, std::uint32_t background,
                                     const QFont& font) {
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(QString::fromUtf8(text));
  button->setStyleSheet(button_style(background));
  button->setFont(font);
  return button;
}

int ToolDialog::right_of(const Box& box) const {
  return box.width ? box.left + box.width : inner_.width() - right_margin;
}

int ToolDialog::room_below(const Box& label) const {
  int next = inner_.height();
  for (const Box& b : boxes_)
    if (b.top > label.top && b.left < right_of(label) && right_of(b) > label.left) next = std::min(next, b.top);
  return next;
}

void ToolDialog::lay_out() {
  const Twips t = twips_on(screen_of(parentWidget()));
  int pushed = 0;   // how far the boxes met so far have been moved down
  int pushing = 0;  // what the labels at the current top add for those below
  int row_top = -1;
  for (const Box& b : boxes_) {
    if (b.top != row_top) {
      pushed += pushing;
      pushing = 0;
      row_top = b.top;
    }
    auto* w = findChild<QWidget*>(to_qstring(b.name));
    if (!w) continue;
    const int left = t.x(b.left);
    const int top = t.y(b.top);
    const int width = t.x(right_of(b)) - left;
    int height = t.y(b.height);
    if (auto* label = dynamic_cast<ListLabel*>(w)) {
      // Only the text counts: some design boxes overlap the next one down.
      const int needed = label->heightForWidth(width);
      height = std::max(height, needed);
      if (!label->isHidden()) pushing = std::max(pushing, top + needed - t.y(room_below(b)));
    }
    w->setGeometry(left, top + pushed, width, height);
  }
  pushed += pushing;
  const QSize size(t.x(inner_.width()), t.y(inner_.height()) + pushed);
  if (size == this->size()) return;
  setFixedSize(size);
  place_on_screen(!placed_);
  placed_ = true;
}

// Centred across the screen with the top edge at its middle; a window that
// has grown moves up only as far as it must to stay on the screen.
void ToolDialog::place_on_screen(bool centred) {
  const QRect screen = screen_of(parentWidget())->geometry();
  const int left = centred ? screen.x() + (screen.width() - width()) / 2 : x();
  const int top = centred ? screen.y() + screen.height() / 2 : y();
  const int frame = frameGeometry().height() - height();
  move(left, std::max(screen.y(), std::min(top, screen.y() + screen.height() - height() - frame)));
}

}  // namespace bunsu
