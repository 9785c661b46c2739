// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the module figures: the same toolchain and loader as the
// core's module, with one binding and nothing behind it.
#include <emscripten/bind.h>

namespace {
int ready() { return 1; }
}  // namespace

EMSCRIPTEN_BINDINGS(empty_module) { emscripten::function("ready", &ready); }
