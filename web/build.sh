#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds web/dist/ from the core's module (BUNSU_CORE_DIR, by default
# build-wasm/web-core): installs the npm packages from the lock file and
# Debian's font tools when missing.
set -euo pipefail
cd "$(dirname "$0")"
packages=(fonttools python3-brotli fonts-noto-cjk)
# npm from Debian only where the machine has none of its own.
command -v npm > /dev/null || packages+=(npm)
../scripts/install_missing.sh "${packages[@]}"
[ -d node_modules ] && [ node_modules -nt package-lock.json ] || npm ci --no-audit --no-fund
node build.mjs
