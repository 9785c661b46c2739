#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core's WebAssembly module: its size (gzipped, as a server sends it)
# and the time from navigation to the module ready in headless Chromium,
# cold, interleaved with an empty module of the same toolchain.
# Usage: bench/web.sh [rounds, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-15}"
scripts/build_wasm.sh
export NODE_PATH=/usr/share/nodejs
cmake --build "${WASM_BUILD_DIR:-build-wasm}" -j4 --target bunsu_core_web empty_web_module
command -v chromium > /dev/null || { echo "bench/web.sh: needs Debian's chromium" >&2; exit 1; }
core="${WASM_BUILD_DIR:-build-wasm}/web-core"
empty="${WASM_BUILD_DIR:-build-wasm}/web-empty"
size() { stat -c %s "$1"; }
gz() { gzip -9 -n -c "$1" | wc -c; }
echo "module sizes (bytes)         raw     gzip -9"
for f in "$core/bunsu_core.wasm" "$core/bunsu_core.mjs" "$empty/empty_module.wasm" "$empty/empty_module.mjs"; do
  printf '%-26s %8d %10d\n' "$(basename "$f")" "$(size "$f")" "$(gz "$f")"
done
total=$(( $(gz "$core/bunsu_core.wasm") + $(gz "$core/bunsu_core.mjs") ))
echo "core module, .wasm + .mjs gzipped: $total bytes ($(( (total + 1023) / 1024 )) KB; goal 150 KB)"
python3 bench/web/module_bench.py "$core" "$empty" "$rounds"
