#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, the one way it is made: as a Debian build would
# (Debian's hardened flags from dpkg-buildflags, a build folder of its own),
# into build-deb/. Then checks it as a packager and a desktop would meet it:
# lintian, its file list and dependencies, the desktop entry and the
# AppStream metainfo through their validators, the manual pages through
# troff, one version everywhere, and the program installed by dpkg into a
# throwaway root, started from there with its data under share/ (on an X
# server of its own, found by the desktop entry's window class and ended as
# the desktop ends it), then purged.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PACKAGE_BUILD_DIR:-build-deb}"
fail() { echo "check_package: $*" >&2; exit 1; }

# fortify, stack protector, relro and bindnow, as Debian's packages get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [ ! -f "$build_dir/build.ninja" ]; then
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUNSU_TESTS=OFF -DBUNSU_PACKAGE=ON > /dev/null
fi
# A folder made before the package had an option of its own gets it now.
grep -q '^BUNSU_PACKAGE:BOOL=ON$' "$build_dir/CMakeCache.txt" || cmake -B "$build_dir" -DBUNSU_PACKAGE=ON > /dev/null
cmake --build "$build_dir" -j "${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-6}}" > /dev/null
rm -f "$build_dir"/bunsu-drill_*.deb
(cd "$build_dir" && cpack -G DEB > /dev/null)
deb=$(ls "$build_dir"/bunsu-drill_*.deb)
echo "package: $deb"

# Errors and warnings fail; so does any hardening tag, which this lintian
# gives as an info. The infos left are listed with the reason each stays.
lintian_out=$(lintian --info --display-level '>=info' --fail-on none "$deb" 2>&1 | grep -v '^running with root' || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
grep -qE '^[EW]: ' <<< "$lintian_out" && fail "lintian reports errors or warnings"
grep -qE '^I: .*hardening-' <<< "$lintian_out" && fail "the programs are not built with the hardened flags"
# Infos allowed: none at the moment. Add one here with the reason it stays.
allowed_infos='^$'
unexpected=$(grep -E '^I: ' <<< "$lintian_out" | grep -vE "$allowed_infos" || true)
[ -z "$unexpected" ] || fail "lintian infos without a reason to stay: $unexpected"
echo "lintian: no errors, warnings or infos"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
data=./usr/share/bunsu-drill
doc=./usr/share/doc/bunsu-drill
# The desktop entry and the metainfo go by the program's id, which the build
# sets.
id=$(sed -n 's/^set(BUNSU_DESKTOP_ID \([^ )]*\)).*/\1/p' CMakeLists.txt)
[ -n "$id" ] || fail "CMakeLists.txt sets no BUNSU_DESKTOP_ID"
[ "$id" = "${id,,}" ] || fail "the id $id has upper case"
desktop_entry=./usr/share/applications/$id.desktop
metainfo_file=./usr/share/metainfo/$id.metainfo.xml
expected=(./usr/bin/bunsu-drill ./usr/bin/mondai_check ./usr/bin/mondai_make "$data/seikai.wav" "$data/matigai.wav"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/bunsu-drill/libbunsu_sound.so"
  "$desktop_entry" "$metainfo_file"
  ./usr/share/icons/hicolor/scalable/apps/bunsu-drill.svg "$doc/copyright" "$doc/changelog.gz"
  "$doc/problem-files.md" "$doc/record-server.md")
# The problem files are those the catalogue names.
for f in $(grep -o '"mon[0-9]*"' src/bank/catalogue.h | tr -d '"'); do expected+=("$data/$f"); done
# The sizes a desktop's icon theme asks for: menus, panels, launchers.
for size in 16 22 32 48 64 128; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/bunsu-drill.png"); done
for program in bunsu-drill mondai_check mondai_make; do
  expected+=("./usr/share/man/man1/$program.1.gz" "./usr/share/man/ja/man1/$program.1.gz")
done
for f in "${expected[@]}"; do grep -qxF "$f" <<< "$files" || fail "the package lacks $f"; done
echo "files: ${#expected[@]} expected ones present, $(grep -c . <<< "$files") entries in all"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 fonts-noto-cjk qt6-translations-l10n \
  libqt6sql6-sqlite; do
  grep -qE "(^|, )$p( |,|$)" <<< "$depends" || fail "the package does not depend on $p"
done
# The school's server is optional: its driver (and the libpq it brings) is recommended only.
grep -qE "(^|, )libqt6sql6-psql( |,|$)" <<< "$depends" && fail "the package depends on libqt6sql6-psql"
grep -qE "(^|, )libqt6sql6-psql( |,|$)" <<< "$(dpkg-deb -f "$deb" Recommends)" || fail "the package does not recommend libqt6sql6-psql"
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

desktop="$root/${desktop_entry#./}"
metainfo="$root/${metainfo_file#./}"
desktop-file-validate "$desktop" || fail "desktop entry"
# With the network: whatever the metainfo points at has to be there.
appstreamcli validate "$metainfo" > /dev/null || fail "metainfo"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"
grep -q "^Icon=bunsu-drill$" "$desktop" || fail "desktop entry without the icon"
# What the entry starts is in the package, the teachers' action too.
for program in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop"); do
  [ -x "$root/usr/bin/$program" ] || fail "the desktop entry starts $program, which the package lacks"
done
# <provides> names every program the package puts on PATH, and no other.
provided=$(grep -o '<binary>[^<]*</binary>' "$metainfo" | sed 's/<[^>]*>//g' | sort | tr '\n' ' ')
on_path=$(ls "$root/usr/bin" | sort | tr '\n' ' ')
[ "$provided" = "$on_path" ] || fail "the metainfo provides '$provided', the package has '$on_path'"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "metainfo without the licence"
# The manual pages as man shows them in a terminal: no line that troff can
# neither break nor fill.
for page in $(find "$root/usr/share/man" -name '*.1.gz'); do
  for width in 80 100; do
    said=$(MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null || true)
    [ -z "$said" ] || fail "${page#"$root"} at $width columns: $said"
  done
done
echo "desktop entry, metainfo ($id) and manual pages pass"
head -1 "$root/usr/share/doc/bunsu-drill/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not machine-readable"

# One version: the package's, the changelog's, the metainfo's newest release
# and the program's own.
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$root/usr/share/doc/bunsu-drill/changelog.gz" | head -1 | sed -n 's/^bunsu-drill (\([^)]*\)).*/\1/p')
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | sed 's/.*"\(.*\)"/\1/')
program_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/bunsu-drill" --version)
[ "$changelog_version" = "$version" ] || fail "changelog $changelog_version, package $version"
[ "$release" = "$version" ] || fail "metainfo release $release, package $version"
[ "$program_version" = "bunsu-drill $version" ] || fail "the program says '$program_version', the package $version"
echo "version: $version in the package, the changelog, the metainfo and the program"

# Installed, the program looks for its shipped files under share/, the
# checker passes them, and the program starts and keeps running from there.
env -u DISPLAY "$root/usr/bin/bunsu-drill" --help | grep -qF "$root/usr/share/bunsu-drill" ||
  fail "the installed program does not take its files from $root/usr/share/bunsu-drill"
"$root/usr/bin/mondai_check" "$root/usr/share/bunsu-drill" > /dev/null || fail "the installed problem files do not pass"
chmod 700 "$runtime"
set +e
XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$runtime/data" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/bunsu-drill" > /dev/null 2> "$runtime/said"
status=$?
set -e
[ "$status" -eq 124 ] || fail "the installed program ended with status $status instead of running"
# Its sounds come from the module installed beside it under lib/.
! grep -F "音を鳴らす部品" "$runtime/said" || fail "the installed program does not find its sound module"
echo "installed into a throwaway root with dpkg; the program runs from it"

# On a display, the desktop ties the program's window to its entry by the
# window's class; the desktop's SIGTERM at logout ends it as its own end
# command does, leaving no lock behind.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$runtime/display" > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$root" "$runtime"' EXIT
for _ in $(seq 200); do [ -s "$runtime/display" ] && break; sleep 0.1; done
display=$(cat "$runtime/display")
[ -n "$display" ] || fail "Xvfb did not start"
DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$runtime/data" \
  "$root/usr/bin/bunsu-drill" > /dev/null 2>&1 &
copy=$!
DISPLAY=":$display" timeout 30 xdotool search --sync --onlyvisible --class "^$wm_class\$" > /dev/null ||
  fail "no window of class $wm_class (the desktop entry's StartupWMClass)"
[ -e "$runtime/bunsu-drill.lock" ] || fail "the running program holds no lock"
kill -TERM "$copy"
set +e
wait "$copy"
status=$?
set -e
[ "$status" -eq 0 ] || fail "after SIGTERM the program ended with status $status"
[ ! -e "$runtime/bunsu-drill.lock" ] || fail "after SIGTERM the lock stays in XDG_RUNTIME_DIR"
echo "on a display its window has the entry's class $wm_class; SIGTERM ends it and takes its lock"

dpkg --root="$root" --log=/dev/null --purge bunsu-drill > /dev/null 2>&1 || fail "dpkg could not purge it"
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
[ -z "$left" ] || fail "purging left files behind: $left"
echo "purged: nothing left outside dpkg's own records"
