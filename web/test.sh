#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser shell's tests: type check, build against the core's WebAssembly
# module, then whole drills through WebDriver in Chromium and in WebKitGTK.
# Needs the core built first (scripts/build_wasm.sh).
set -euo pipefail
cd "$(dirname "$0")"
[ -d node_modules ] && [ node_modules -nt package-lock.json ] || npm ci --no-audit --no-fund
npx tsc --noEmit -p .
node build.mjs
engines=(${BUNSU_ENGINES:-chromium})
for engine in "${engines[@]}"; do
  echo "== end to end in $engine"
  BUNSU_ENGINE="$engine" node --test --test-concurrency=1 test/*.e2e.mjs
done
