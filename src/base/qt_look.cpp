// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/qt_look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QTranslator>
#include <QWidget>

namespace bunsu {

namespace {

QString css(std::uint32_t bgr) { return qcolour(bgr).name(); }

}  // namespace

void install_font_substitutes() {
  insert_face_substitutes();
  // A widget takes its class's font from the application's table, which
  // this empties; without widgets there is no such table.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setFont(program_font());
  else
    QGuiApplication::setFont(program_font());
}

bool install_toolkit_translations() {
  // Owned by the application, so it lives exactly as long as the texts it
  // translates.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

namespace {

// Stands for one of the style's standard icons and asks the style for it
// when it is first drawn or measured.
class StandardIconEngine : public QIconEngine {
 public:
  StandardIconEngine(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }  // the style has every standard icon
  QIconEngine* clone() const override { return new StandardIconEngine(style_, which_); }
  QString key() const override { return QStringLiteral("bunsu-standard-icon"); }

 private:
  const QIcon& icon() {
    if (!read_) {
      read_ = true;
      icon_ = style_->standardIcon(which_);
    }
    return icon_;
  }

  const QStyle* style_;  // the program style's base, which lives as long as it
  QStyle::StandardPixmap which_;
  QIcon icon_;
  bool read_ = false;
};

class ProgramStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
      return QIcon(new StandardIconEngine(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

void install_program_style() { QApplication::setStyle(new ProgramStyle); }

void haiti(QWidget* control, std::int16_t width, std::int16_t height, std::int16_t left, std::int16_t top) {
  control->resize(width, control->height());
  control->resize(width, height);
  control->move(left, control->y());
  control->move(left, top);
}

QString button_style(std::uint32_t background) {
  return QStringLiteral(
             "QPushButton { background-color: %1; color: black; border: 1px solid #404040; "
             "border-radius: 2px; padding: 0px; } "
             "QPushButton:pressed { border: 2px inset #404040; } "
             "QPushButton:focus { border: 2px solid #202020; }")
      .arg(css(background));
}

}  // namespace bunsu
