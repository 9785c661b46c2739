#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long soak: SEQUENCES seeded sequences (default 10000) of EVENTS events
# (default 600), split over JOBS processes side by side (default: one a
# core), one copy in fifty ending for real in the middle of a sound. Prints
# each process's report and the sum; exits 1 when any sequence broke a rule,
# naming its seed.
#   tests/soak/run.sh [SEQUENCES] [EVENTS] [JOBS]     (after ./test.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
sequences="${1:-10000}"
events="${2:-600}"
jobs="${3:-$(nproc)}"
soak="${BUILD_DIR:-build}/tests/soak"
logs="$(mktemp -d)"
per_job=$(( (sequences + jobs - 1) / jobs ))
pids=()
for (( j = 0; j < jobs; j++ )); do
  first=$(( 1 + j * per_job ))
  count=$(( sequences - j * per_job < per_job ? sequences - j * per_job : per_job ))
  (( count > 0 )) || break
  QT_QPA_PLATFORM=offscreen "$soak" --first "$first" --count "$count" --events "$events" --ending-every 50 \
    > "$logs/$j.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
grep -h "broke a rule\|hangs\|real ending of seed\|^replay" "$logs"/*.log || true
grep -h "^figures:" "$logs"/*.log | awk '
  { split($0, parts, "|"); split(parts[1], head, " "); split(parts[2], reached, " "); split(parts[3], far, " ")
    seq += head[2]; ev += head[3]; if (head[4] > secs) secs = head[4]; ends += head[5]; real += head[6]; sound += head[7]
    for (i in reached) r[i] += reached[i]; for (i in far) f[i] += far[i]; nr = length(reached); nf = length(far) }
  END {
    printf "soak: %d sequences, %d events, %.0f s on the slowest process\n", seq, ev, secs
    names = "two-term drill,three-term drill,first hint,further hint,redo (once more),divisor finder,multiple finder,multiples window,message box,a point,score window,back at the menu,an end command,the record window"
    split(names, n, ",")
    line = "  sequences that reached:"; for (i = 1; i <= nr; i++) line = line sprintf(" %s %d%s", n[i], r[i], i < nr ? "," : ""); print line
    line = "  furthest problem of a drill, sequences:"; for (i = 1; i <= nf; i++) line = line sprintf(" %d: %d", i, f[i]); print line
    printf "  end commands checked: %d; real endings of a copy of their own: %d (%d during a sound)\n", ends, real, sound
  }'
echo "logs: $logs"
exit $status
