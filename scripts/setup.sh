#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need from Debian, only when missing,
# then configures and builds into build/. Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
  qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libfontconfig-dev
  libgtest-dev fonts-noto-cjk fonts-ipafont-gothic fonts-ipafont-mincho)

# The tests also drive a real X server for the single-copy warning and,
# under a real window manager (openbox), for every window's fit on screen; a
# sound server of their own with a null sink for the real audio output; CI
# checks the Debian package with the desktop's own validators and builds the
# fuzz targets with clang; the worksheet tests read PDFs back with pdftotext;
# the record's server tests start a throwaway PostgreSQL of their own; the
# plain floors are built once more with em++ and tested under node; the
# screen-reader test runs Orca under a window manager, speaking to nowhere.
if [ "${1:-}" = "--test" ]; then
  shift
  packages+=(xvfb xdotool python3 pulseaudio dpkg-dev desktop-file-utils appstream lintian clang libclang-rt-dev poppler-utils
    dbus at-spi2-core python3-pyatspi postgresql emscripten nodejs node-acorn googletest
    chromium chromium-driver webkit2gtk-driver fonttools python3-brotli openbox orca speech-dispatcher)
  # The browser shell's build and tests (web/) use npm; take Debian's only
  # where the machine has none of its own.
  command -v npm > /dev/null || packages+=(npm)
fi

scripts/install_missing.sh "${packages[@]}"

build_dir="${BUILD_DIR:-build}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$build_dir" "$@" > /dev/null
fi
cmake --build "$build_dir"
