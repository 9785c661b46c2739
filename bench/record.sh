#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The learning record's figures: one judged answer written (p50, p99, max),
# what telling the record costs the drill's thread and how soon the answer is
# in the file,
# and the record window over a heavy year (30 drills a day for 365 days) from
# its making to its first paint, on a 1920x1080 X server when one can be
# started, else offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The floors are the same statements from C.
scripts/install_missing.sh libsqlite3-dev
cmake --build build --target record_bench
build/record_bench write 2000
build/record_bench observer 2000
year="$(mktemp -d)/record.sqlite"
build/record_bench fill "$year" 365 30
export XDG_RUNTIME_DIR="$(mktemp -d)"
if command -v Xvfb > /dev/null; then
  display=":$((160 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1920x1080x24 > /dev/null 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null; rm -rf "$(dirname "$year")"' EXIT
  sleep 1
  DISPLAY="$display" build/record_bench window "$year"
else
  trap 'rm -rf "$(dirname "$year")"' EXIT
  QT_QPA_PLATFORM=offscreen build/record_bench window "$year"
fi
