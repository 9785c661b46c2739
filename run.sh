#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the fraction drill
# (with --web: the browser program, served on this machine).
set -euo pipefail
cd "$(dirname "$0")"
# --web [port]: builds the browser program into web/dist/ and serves it on
# 127.0.0.1 (the address is printed); any static web server can host dist/.
if [ "${1:-}" = "--web" ]; then
  scripts/build_wasm.sh
  web/build.sh
  exec node web/serve.mjs "${2:-8080}"
fi
scripts/setup.sh
exec build/bunsu
