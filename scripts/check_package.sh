#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a Debian build would (Debian's hardened flags
# from dpkg-buildflags, a build folder of its own) and checks it as a
# packager and a desktop would meet it: lintian, its file list and
# dependencies, the desktop entry and the AppStream metainfo through their
# validators, one version everywhere, and the program installed by dpkg into
# a throwaway root, started from there with its data under share/, then
# purged.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PACKAGE_BUILD_DIR:-build-deb}"
fail() { echo "check_package: $*" >&2; exit 1; }

# fortify, stack protector, relro and bindnow, as Debian's packages get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [ ! -f "$build_dir/build.ninja" ]; then
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUNSU_TESTS=OFF > /dev/null
fi
cmake --build "$build_dir" -j "${JOBS:-6}" > /dev/null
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
expected=(./usr/bin/bunsu-drill ./usr/bin/mondai_check ./usr/bin/mondai_make "$data/seikai.wav" "$data/matigai.wav"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/bunsu-drill/libbunsu_sound.so"
  ./usr/share/applications/bunsu-drill.desktop ./usr/share/metainfo/invalid.bunsu_drill.BunsuDrill.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/bunsu-drill.svg "$doc/copyright" "$doc/changelog.gz")
# The problem files are those the catalogue names.
for f in $(grep -o '"mon[0-9]*"' src/bank/catalogue.h | tr -d '"'); do expected+=("$data/$f"); done
for size in 32 48 128; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/bunsu-drill.png"); done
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

desktop-file-validate "$root/usr/share/applications/bunsu-drill.desktop" || fail "desktop entry"
metainfo="$root/usr/share/metainfo/invalid.bunsu_drill.BunsuDrill.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > /dev/null || fail "metainfo"
grep -q "^Icon=bunsu-drill$" "$root/usr/share/applications/bunsu-drill.desktop" || fail "desktop entry without the icon"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "metainfo without the licence"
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

dpkg --root="$root" --log=/dev/null --purge bunsu-drill > /dev/null 2>&1 || fail "dpkg could not purge it"
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
[ -z "$left" ] || fail "purging left files behind: $left"
echo "purged: nothing left outside dpkg's own records"
