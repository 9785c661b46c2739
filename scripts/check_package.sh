#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as a desktop
# would meet it: its file list and dependencies, the desktop entry and the
# AppStream metainfo through their validators, and the program installed by
# dpkg into a throwaway root, started from there with its data beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
fail() { echo "check_package: $*" >&2; exit 1; }

rm -f "$build_dir"/bunsu-drill_*.deb
(cd "$build_dir" && cpack -G DEB > /dev/null)
deb=$(ls "$build_dir"/bunsu-drill_*.deb)
echo "package: $deb"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/bunsu-drill ./usr/bin/mondai_check ./usr/lib/bunsu-drill/bunsu ./usr/lib/bunsu-drill/mondai_check
  ./usr/lib/bunsu-drill/seikai.wav ./usr/lib/bunsu-drill/matigai.wav
  ./usr/share/applications/bunsu-drill.desktop ./usr/share/metainfo/invalid.bunsu_drill.BunsuDrill.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/bunsu-drill.svg)
for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 20 21 22 23; do expected+=("./usr/lib/bunsu-drill/mon$n"); done
for size in 32 48 128; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/bunsu-drill.png"); done
for f in "${expected[@]}"; do grep -qxF "$f" <<< "$files" || fail "the package lacks $f"; done
echo "files: ${#expected[@]} expected ones present, $(grep -c . <<< "$files") entries in all"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 fonts-noto-cjk qt6-translations-l10n; do
  grep -qE "(^|, )$p( |,|$)" <<< "$depends" || fail "the package does not depend on $p"
done
# Every package it names is one Debian has.
for p in $(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<< "$depends"); do
  apt-cache show "$p" > /dev/null 2>&1 || dpkg-query -W "$p" > /dev/null 2>&1 || fail "no Debian package $p"
done

root=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$root" "$runtime"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root is empty, so the libraries it depends on are not in it: they are
# this machine's.
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" > /dev/null 2>&1 || fail "dpkg could not install it"
dpkg --root="$root" -s bunsu-drill | grep -q "^Status: install ok installed" || fail "dpkg does not list it as installed"

desktop-file-validate "$root/usr/share/applications/bunsu-drill.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.bunsu_drill.BunsuDrill.metainfo.xml" > /dev/null ||
  fail "metainfo"
grep -q "^Icon=bunsu-drill$" "$root/usr/share/applications/bunsu-drill.desktop" || fail "desktop entry without the icon"

# Installed, the checker finds the shipped files beside it, and the program
# starts and keeps running from there.
"$root/usr/bin/mondai_check" "$root/usr/lib/bunsu-drill" > /dev/null || fail "the installed problem files do not pass"
chmod 700 "$runtime"
set +e
XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$runtime/data" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/bunsu-drill" > /dev/null 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || fail "the installed program ended with status $status instead of running"
echo "installed into a throwaway root with dpkg; the program runs from it"
