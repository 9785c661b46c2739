#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source file that lacks it:
# the first line of C++ files and CMake files, the line after the #! of
# scripts. Safe to run again; run after a merge that brought new files.
set -euo pipefail
cd "$(dirname "$0")/.."
line="SPDX-License-Identifier: GPL-3.0-or-later"
changed=0
while IFS= read -r -d '' f; do
  grep -qF "$line" "$f" && continue
  case "$f" in
    *.cpp | *.h) sed -i "1i // $line" "$f" ;;
    *CMakeLists.txt | *.cmake) sed -i "1i # $line" "$f" ;;
    *.sh | *.py)
      if head -1 "$f" | grep -q '^#!'; then sed -i "1a # $line" "$f"; else sed -i "1i # $line" "$f"; fi ;;
  esac
  changed=$((changed + 1))
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.py' '*CMakeLists.txt' '*.cmake')
echo "add_spdx: $changed files given the SPDX line"
