#include "base/widgets.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace bunsu {

BoxLook box_look(const LabelLook& look) {
  BoxLook box;
  if (!look.transparent) box.fill = qcolour(look.background);
  box.text = qcolour(look.text);
  box.border = look.border;
  box.align = look.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
  return box;
}

namespace {

// Lines break between words and numbers, never inside one: after a comma or
// a blank, or beside a Japanese letter, and never before a comma or a closing
// mark, nor after an opening one. The toolkit's own rule would take "1,2,3"
// or "(f.4)" for one word and break it anywhere, splitting 21 into 2 and 1.
bool may_break(QChar before, QChar after) {
  if (after == u',' || after == u'、' || after == u'。' || after == u'）' || before == u'（') return false;
  if (before == u',' || before == u' ' || before == u'、') return true;
  return before.unicode() > 0x7F || after.unicode() > 0x7F;
}

}  // namespace

int lay_out_lines(QTextLayout& layout, qreal width, const EmLines& pitch, Qt::Alignment align, bool wrap) {
  QTextOption option(align & Qt::AlignHorizontal_Mask);
  option.setWrapMode(wrap ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  const QString& text = layout.text();
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    const int start = line.textStart();
    const int end = start + line.textLength();
    if (wrap && end < text.size()) {
      // Back to the last place a line may end; a run with none is cut where it must.
      int cut = end;
      while (cut > start + 1 && !may_break(text[cut - 1], text[cut])) --cut;
      if (may_break(text[cut - 1], text[cut])) line.setNumColumns(cut - start, width);
    }
    line.setPosition(QPointF(0, lines * pitch.em + pitch.offset));
    ++lines;
  }
  layout.endLayout();
  return lines;
}

EmLines em_lines(const QFont& font, const QPaintDevice* device) {
  const qreal em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * device->logicalDpiY() / 72.0;
  // Where a face one em tall puts its baseline.
  const qreal em_ascent = 0.88 * em;
  return {em, em_ascent - QFontMetricsF(font, device).ascent()};
}

void paint_box(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const BoxLook& look) {
  if (look.fill.isValid()) painter.fillRect(rect, look.fill);
  const QRect area = look.border ? rect.adjusted(1, 1, -1, -1) : rect;
  if (!text.isEmpty() && !area.isEmpty()) {
    QFont f = font;
    if (look.shrink_to_fit && area.width() > 0) {
      const qreal wide = QFontMetricsF(f, painter.device()).horizontalAdvance(text);
      if (wide > area.width()) f.setPointSizeF(std::max(1.0, f.pointSizeF() * area.width() / wide * 0.97));
    }
    const EmLines pitch = em_lines(f, painter.device());
    const qreal em = pitch.em;
    QTextLayout layout(text, f, painter.device());
    const int lines = lay_out_lines(layout, area.width(), pitch, look.align, look.wrap);
    qreal top = area.top();
    if (look.align & Qt::AlignVCenter) top += (area.height() - lines * em) / 2;
    else if (look.align & Qt::AlignBottom) top += area.height() - lines * em;
    painter.save();
    painter.setPen(look.text);
    painter.setClipRect(area);
    layout.draw(&painter, QPointF(area.left(), top));
    painter.restore();
  }
  if (look.border) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

DesignLabel::DesignLabel(QWidget* parent) : QLabel(parent) {}

DesignLabel::DesignLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void DesignLabel::set_look(const BoxLook& look) {
  look_ = look;
  update();
}

void DesignLabel::set_fill(const QColor& colour) {
  if (colour == look_.fill) return;
  look_.fill = colour;
  update();
}

void DesignLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_box(painter, rect(), text(), font(), look_);
}

DesignLabel* make_label(QWidget* parent, const QString& name, const LabelLook& look, const QString& text) {
  auto* label = new DesignLabel(text, parent);
  label->setObjectName(name);
  label->set_look(box_look(look));
  return label;
}

LabelButton::LabelButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

LabelButton::LabelButton(const QString& text, QWidget* parent) : LabelButton(parent) { setText(text); }

void LabelButton::set_look(const BoxLook& look) {
  look_ = look;
  update();
}

void LabelButton::set_fill(const QColor& colour) {
  if (colour == look_.fill) return;
  look_.fill = colour;
  update();
}

void LabelButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_box(painter, rect(), text(), font(), look_);
}

void SvgCache::draw(QPainter& painter, const QRect& box, qreal ratio) {
  if (!renderer_.isValid() || box.isEmpty()) return;
  const QSize pixels = box.size() * ratio;
  if (cache_.size() != pixels) {
    cache_ = QPixmap(pixels);
    cache_.fill(Qt::transparent);
    QPainter art(&cache_);
    art.setRenderHint(QPainter::Antialiasing);
    renderer_.render(&art, QRectF(QPointF(0, 0), QSizeF(pixels)));
    cache_.setDevicePixelRatio(ratio);
  }
  painter.drawPixmap(box.topLeft(), cache_);
}

namespace {

QAccessibleInterface* picture_interface(const QString&, QObject* object) {
  if (auto* picture = qobject_cast<SvgPicture*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void install_accessible_pictures() {
  QAccessible::removeFactory(picture_interface);
  QAccessible::installFactory(picture_interface);
}

SvgPicture::SvgPicture(const QString& resource, QWidget* parent) : QWidget(parent), art_(resource) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  art_.draw(painter, rect(), devicePixelRatioF());
}

PictureButton::PictureButton(const QString& resource, QWidget* parent) : QAbstractButton(parent), art_(resource) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  // Held down it draws without its border; let go, with it again.
  connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void PictureButton::set_border(bool on) {
  if (border_ == on) return;
  border_ = on;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture keeps its place inside the border whether the border shows or not.
  art_.draw(painter, border_ ? rect().adjusted(1, 1, -1, -1) : rect(), devicePixelRatioF());
  if (has_border()) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

QFrame* make_panel(QWidget* parent, std::string_view name, std::uint32_t background, bool border) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(to_qstring(name));
  set_panel_look(panel, background, border);
  return panel;
}

void set_panel_look(QFrame* panel, std::uint32_t background, bool border) {
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, qcolour(background));
  p.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(p);
  if (border) {
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
  }
}

Bar::Bar(QWidget* parent) : QWidget(parent) {}

void Bar::set_line(double x1, double y, double x2, int thickness) {
  const int left = static_cast<int>(std::lround(std::min(x1, x2)));
  const int right = static_cast<int>(std::lround(std::max(x1, x2)));
  const int top = static_cast<int>(std::lround(y - thickness / 2.0));
  setGeometry(left, top, std::max(1, right - left), thickness);
}

void Bar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

}  // namespace bunsu
