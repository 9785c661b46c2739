#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and memory of the program against the content floor (the menu's
# heading and 22 entries in the same faces, painted by a bare program) and a
# bare Qt Widgets window, built in the same run, on a 1920x1080 X server
# (Xvfb) under a session bus of its own, with a silent audio device when
# PulseAudio is there, as on a desktop. Prints one table.
# Usage: bench/startup.sh [runs, default 5] [an earlier build's bunsu_probe,
# with the data files beside it, run in the same turns for a before/after]
# BENCH_DISPLAY=:N picks the X display (default a random one from :120-:179);
# BENCH_MENU_ONLY=1 measures the start-up alone (each run ends at the menu);
# the probe run alone with BENCH_LIBRARIES=1 lists the libraries mapped at
# the menu's first paint.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target startup_benchmark
scratch=$(mktemp -d)
chmod 700 "$scratch"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  XDG_RUNTIME_DIR="$scratch" pulseaudio --kill 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
if command -v pulseaudio > /dev/null; then
  # The subjects get runtime folders of their own; the sound server's socket
  # is named to them explicitly.
  XDG_RUNTIME_DIR="$scratch" pulseaudio --start --exit-idle-time=-1 > /dev/null 2>&1 &&
    XDG_RUNTIME_DIR="$scratch" pactl load-module module-null-sink > /dev/null &&
    export PULSE_SERVER="unix:$scratch/pulse/native" ||
    echo "no audio device: the sounds stay silent"
fi
if command -v Xvfb > /dev/null; then
  display="${BENCH_DISPLAY:-:$((120 + RANDOM % 60))}"
  Xvfb "$display" -screen 0 1920x1080x24 > /dev/null 2>&1 &
  pids+=($!)
  sleep 1
  export DISPLAY="$display"
else
  export QT_QPA_PLATFORM=offscreen
fi
dbus-run-session -- build/startup_bench build/bunsu_probe build/bare_window "${1:-5}" "${2:-}"
