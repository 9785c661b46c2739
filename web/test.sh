#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser shell's tests: type check, build against the core's WebAssembly
# module, then whole drills through WebDriver in Chromium and in WebKitGTK.
# Needs the core built first (scripts/build_wasm.sh).
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
npx tsc --noEmit -p . && npx tsc --noEmit -p tsconfig.sw.json
engines=(${BUNSU_ENGINES:-chromium webkit})
for engine in "${engines[@]}"; do
  echo "== end to end in $engine"
  run=()
  # WebKitGTK's MiniBrowser has no headless mode: it gets a virtual X display.
  [ "$engine" = webkit ] && [ -z "${DISPLAY:-}" ] && run=(xvfb-run -a -s "-screen 0 1920x1080x24")
  BUNSU_ENGINE="$engine" "${run[@]}" node --test --test-concurrency=1 test/*.e2e.mjs
done
