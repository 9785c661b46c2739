#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The record on a school's server, against a throwaway PostgreSQL that syncs
# every commit: 30 machines, a process each, telling a school day's drills
# (20 drills of 10 answers each) at a child's pace compressed to one answer
# every 50 ms a machine, and all at once, each round beside pgbench sending
# the sender's own statements at the same rate (the floor); then a school
# year on a server of one class and on one of ten (10,000 drills a class),
# the teacher's read beside the owner's and the class window painted.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --build build -j4 --target server_bench
build/server_bench day 30 20 50 3
build/server_bench day 30 20 0 3
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_QPA_PLATFORM=offscreen build/server_bench year 10000 7
