// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/line_breaks.h"
#include "base/numbers.h"
#include "base/qt_look.h"

namespace bunsu {

DesktopServices::DesktopServices(QString program_dir, QStringList own_dirs)
    : sounds_(std::move(program_dir), std::move(own_dirs), module_output(QCoreApplication::applicationDirPath())) {}

DesktopServices::~DesktopServices() = default;

void DesktopServices::prepare() { sounds_.prepare(); }

void DesktopServices::play(Sound sound) { sounds_.play(sound); }

bool DesktopServices::will_play(Sound sound) { return sounds_.will_play(sound); }

void DesktopServices::stop_all() { sounds_.stop_all(); }

bool DesktopServices::ready(Sound sound) const { return sounds_.ready(sound); }

// The size of a message box's text on a screen 600 pixels high, and the
// width its lines wrap at there.
constexpr double message_points = 14;
constexpr int message_line_px = 340;
constexpr int message_line_margin = 40;

void show_message(QWidget* over, const QString& text, const QString& title) {
  // On the heap and watched: should the window under it go while the box
  // waits, it takes the box with it, and nothing is deleted twice.
  QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, over);
  // Large enough for a child to read, and as much larger as the drill window
  // it opens over (without one, the screen it would fill); no picture on the
  // button either.
  const QWidget* window = over ? over->window() : nullptr;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const int height = window ? window->height() : primary ? primary->geometry().height() : 600;
  const float factor = drill_factor(height);
  const QFont font = design_font(Face::gothic, false, static_cast<double>(scaled(factor, message_points)));
  box->setFont(font);
  // The box keeps its own width rules, made for small text: with larger
  // text its lines must grow alike, or a long message wraps into a column.
  // Its own line breaking ends lines between any two Japanese letters, so
  // the lines are broken here, between phrases, and the label is kept wide
  // enough never to break them again.
  const QFontMetricsF metrics(font);
  const int natural = QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text).width();
  const int screen_width = window ? window->screen()->geometry().width() : primary ? primary->geometry().width() : 800;
  // Past this the box stops growing and cuts its text.
  const int hard_limit = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
  const int widest = hard_limit - 2 * message_line_margin;
  const int line_px = std::max(1, std::min({natural, qRound(message_line_px * factor), widest}));
  const QString lines =
      broken_at_phrases(text, line_px + 1.0, [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
  box->setText(lines);
  if (QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    qreal longest = 0;
    for (const QString& line : lines.split(QLatin1Char('\n'))) longest = std::max(longest, metrics.horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest, static_cast<int>(std::ceil(longest)) + 2));
    // A screen reader reads the message as it was written, not as its lines
    // happen to fall.
    label->setAccessibleName(text);
  }
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setIcon(QIcon());
  box->exec();
  delete box.data();
}

void DesktopServices::message(QWidget* over, const QString& text, const QString& title) {
  show_message(over, text, title);
}

void DesktopServices::beep() { QApplication::beep(); }

}  // namespace bunsu
