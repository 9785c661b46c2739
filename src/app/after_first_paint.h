// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a step once a window has first been painted, for work that start-up
// need not wait for.
#pragma once

#include <functional>

class QWidget;

namespace bunsu {

// `then` runs once, from the event loop, right after the first paint of
// `window`; never if the window goes first.
void after_first_paint(QWidget* window, std::function<void()> then);

}  // namespace bunsu
