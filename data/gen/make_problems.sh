#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the 22 problem files the drill ships with (data/mon1 ... data/mon23)
# with the program's own problem maker, one fixed seed for every type, so the
# same files come out every time and they keep every rule the maker keeps.
#
#   data/gen/make_problems.sh MONDAI_MAKE [OUTPUT_FOLDER]
#
# MONDAI_MAKE is the built mondai_make (build/mondai_make); the output folder
# is data/ beside this script unless given.
set -eu
SEED=20240401
maker=${1:?"使い方: make_problems.sh mondai_make [フォルダ]"}
out=${2:-$(dirname "$0")/..}
type=1
while [ "$type" -le 22 ]; do
  "$maker" "$type" --seed "$SEED" --folder "$out" --force >/dev/null
  type=$((type + 1))
done
