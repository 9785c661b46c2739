#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The record on a school's server, against a throwaway PostgreSQL: 30
# machines telling a school day's drills (20 drills of 10 answers each) at a
# child's pace compressed to one answer every 50 ms a machine, and all at
# once; then a class's school year (300,000 drills, 3 million answers) read
# by the teacher, and the class window made and painted over it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --build build --target server_bench
build/server_bench day 30 20 50
build/server_bench day 30 20 0
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_QPA_PLATFORM=offscreen build/server_bench year 300000
