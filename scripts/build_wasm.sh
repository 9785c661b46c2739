#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the plain floors with em++ into build-wasm/: the core's module for
# the browser (build-wasm/web-core/bunsu_core.mjs, .wasm, .d.ts) and, with
# --test, the floors' tests for node. Installs emscripten and node from
# Debian when missing. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten nodejs node-acorn cmake ninja-build)
target=(--target bunsu_core_web)
if [ "${1:-}" = "--test" ]; then
  shift
  packages+=(googletest)
  target=()
fi
scripts/install_missing.sh "${packages[@]}"

# Debian's node does not look in /usr/share/nodejs, where emscripten's
# optimizer finds acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build_dir="${WASM_BUILD_DIR:-build-wasm}"
if [ ! -f "$build_dir/build.ninja" ]; then
  emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$build_dir" "$@" > /dev/null
fi
cmake --build "$build_dir" -j4 "${target[@]}"
