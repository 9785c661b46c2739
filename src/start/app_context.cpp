/*
 * Picks the screen size: a fixed `screen` first, then the primary screen's, then 800 by 600.
 */
#include "start/app_context.h"

#include <QGuiApplication>
#include <QScreen>

namespace bunsu {

QSize AppContext::screen_size() const {
  if (!screen.isEmpty()) return screen;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return primary->geometry().size();
  return {800, 600};
}

}  // namespace bunsu
