#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds web/dist/ from the core's module (BUNSU_CORE_DIR, by default
# build-wasm/web-core): installs the npm packages from the lock file and
# Debian's font tools when missing.
set -euo pipefail
cd "$(dirname "$0")"
missing=()
for p in fonttools python3-brotli fonts-noto-cjk; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm from Debian only where the machine has none of its own.
command -v npm > /dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
fi
[ -d node_modules ] && [ node_modules -nt package-lock.json ] || npm ci --no-audit --no-fund
node build.mjs
