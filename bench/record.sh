#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The learning record's figures: one judged answer written (p50, p99, max),
# what telling the record costs the drill's thread and how soon the answer is
# in the file,
# and the record window from its making to its first paint and to its
# figures painted, over a month of 30 drills a day (11,100 answers) and over
# nine years of them (999,900 answers), on a 1920x1080 X server when one can
# be started, else offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The floors are the same statements from C.
scripts/install_missing.sh libsqlite3-dev
cmake --build build --target record_bench
build/record_bench write 2000
build/record_bench observer 2000
files="$(mktemp -d)"
build/record_bench fill "$files/month.sqlite" 37 30
build/record_bench fill "$files/years.sqlite" 3333 30
export XDG_RUNTIME_DIR="$(mktemp -d)"
if command -v Xvfb > /dev/null; then
  display=":$((160 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1920x1080x24 > /dev/null 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null; rm -rf "$files"' EXIT
  sleep 1
  export DISPLAY="$display"
else
  trap 'rm -rf "$files"' EXIT
  export QT_QPA_PLATFORM=offscreen
fi
# Two passes, the sizes in turn, 11 rounds each.
for pass in 1 2; do
  for history in month years; do
    build/record_bench window "$files/$history.sqlite" 11
  done
done
