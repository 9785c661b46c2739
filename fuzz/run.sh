#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target side by side for SECONDS (default 30) from its seed
# corpus, in a scratch corpus so that the tree stays as it is, and prints
# each target's figures. Exits 1 when any target found an input that breaks
# it; the input is kept in BUILD/fuzz-findings.
#   fuzz/run.sh BUILD [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seconds="${2:-30}"
findings="$build/fuzz-findings"
mkdir -p "$findings"
declare -A max_len=([problem_file]=16384 [wav_header]=8192)
pids=()
names=()
for target in numbers problem_file judging tool_texts wav_header hint_picture; do
  work="$build/fuzz-corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  cp fuzz/corpus/"$target"/* "$work"/
  "$build/fuzz/fuzz_$target" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]:-4096}" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    > "$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
  names+=("$target")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "fuzz_${names[$i]}: FOUND an input that breaks it (see $build/fuzz-${names[$i]}.log)"
  fi
  log="$build/fuzz-${names[$i]}.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || echo "?")
  corpus=$(ls "$build/fuzz-corpus/${names[$i]}" | wc -l)
  printf '%-14s %12s runs  %-20s corpus %s\n' "${names[$i]}" "$runs" "$cov" "$corpus"
done
exit $status
