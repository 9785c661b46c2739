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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  lock_wait=(-o DPkg::Lock::Timeout=900)
  "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y --no-install-recommends "${missing[@]}"
fi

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
