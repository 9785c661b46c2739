#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and runs the drill benchmark with the real timings on a
# 1920x1080 X server (Xvfb) when one can be started, else offscreen.
# Usage: bench/run.sh [thinking time per problem in ms, default 1000]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target drill_bench
if command -v Xvfb > /dev/null; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1920x1080x24 > /dev/null 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null' EXIT
  sleep 1
  DISPLAY="$display" build/drill_bench "${1:-1000}"
else
  QT_QPA_PLATFORM=offscreen build/drill_bench "${1:-1000}"
fi
