#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test headless; then the
# plain floors once more, built with em++ for the browser, with their tests
# and the browser module's under node (build-wasm/; BUNSU_WASM=0 leaves
# that out).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test "$@"
export QT_QPA_PLATFORM=offscreen
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")
if [ "${BUNSU_WASM:-1}" != 0 ]; then
  wasm_options=()
  for a in "$@"; do
    [ "$a" = -DBUNSU_WERROR=ON ] && wasm_options+=("$a")
  done
  if ! scripts/build_wasm.sh --test "${wasm_options[@]}"; then
    echo "test.sh: the em++ build of the plain floors failed (build-wasm/)" >&2
    exit 1
  fi
  if ! ctest --test-dir "${WASM_BUILD_DIR:-build-wasm}" --output-on-failure -j 4; then
    echo "test.sh: the plain floors' tests under node failed (build-wasm/)" >&2
    exit 1
  fi
  BUNSU_CORE_DIR="$PWD/${WASM_BUILD_DIR:-build-wasm}/web-core" web/test.sh
fi
