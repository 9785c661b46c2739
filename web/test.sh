#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser shell's tests: type check, build against the core's WebAssembly
# module, then whole drills through WebDriver in Chromium and in WebKitGTK.
# Needs the core built first (scripts/build_wasm.sh).
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
npx tsc --noEmit -p . && npx tsc --noEmit -p tsconfig.sw.json
# The desktop's windows, drawn by the desktop build beside this one, for the
# comparison of the windows' geometry (left out where there is none).
build_dir="${BUILD_DIR:-build}"
[[ "$build_dir" = /* ]] || build_dir="../$build_dir"
shots_program="${BUNSU_DESKTOP_SHOTS_PROGRAM:-$build_dir/desktop_shots}"
if [ -z "${BUNSU_DESKTOP_SHOTS:-}" ] && [ -x "$shots_program" ]; then
  export BUNSU_DESKTOP_SHOTS="$PWD/test-output/desktop"
  QT_QPA_PLATFORM=offscreen "$shots_program" "$BUNSU_DESKTOP_SHOTS"
fi
engines=(${BUNSU_ENGINES:-chromium webkit})
for engine in "${engines[@]}"; do
  echo "== end to end in $engine"
  run=()
  # WebKitGTK's MiniBrowser has no headless mode: it gets a virtual X display.
  [ "$engine" = webkit ] && [ -z "${DISPLAY:-}" ] && run=(xvfb-run -a -s "-screen 0 1920x1080x24")
  # What WebKitGTK's driver and browser print, kept for looking into a failure.
  mkdir -p "test-output/$engine"
  export BUNSU_WEBDRIVER_LOG="$PWD/test-output/$engine/driver.log"
  BUNSU_ENGINE="$engine" "${run[@]}" node --test --test-concurrency=1 test/*.e2e.mjs
done
