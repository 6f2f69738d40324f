#!/usr/bin/env bash
# "cpack -G DEB" makes the Debian package from a build: its name, control
# fields, files, a stripped program that runs, valid metadata and manual page,
# and no lintian errors (lintian, appstreamcli and man when installed).
# Usage: tst_package.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$out/tarvolo_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$out")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvolo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
field Maintainer | grep -Eqx '[^<>]+ <[^<> ]+@[^<> ]+>' || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -gt 2 ] || fail "no long description"
printf '%s\n' "$description" | head -1 | grep -Eq '^[a-z].{9,79}$' || fail "synopsis: $description"
depends=$(field Depends)
# The engine's library comes from dpkg-shlibdeps, with the version built against;
# the rest is read only at run time.
for package in 'libqt6webenginecore6 \(>= ' libqt6webenginecore6-bin libqt6sql6-sqlite libqt6svg6 \
    breeze-icon-theme 'libc6 \(>= '; do
  grep -Eq "(^|, )$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -q webext-ublock-origin <<<"$depends" && fail "Depends names the build-time filter lists"
recommends=$(field Recommends)
for package in fonts-crosextra-carlito fonts-wine; do
  grep -Eq "(^|, )$package(,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
# Every name is a package of this distribution, not a virtual one or a typing error.
for package in $(sed -E 's/\([^)]*\)//g; s/[,|]/ /g' <<<"$depends, $recommends"); do
  apt-cache show --no-all-versions "$package" >/dev/null 2>&1 || fail "no package $package"
done

# Files: all below /usr, owned by root, with the usual modes.
dpkg-deb -c "$deb" >"$out/list"
files=$(awk '{print $6}' "$out/list")
for path in ./usr/bin/tarvolo ./usr/share/applications/tarvolo.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tarvolo.svg ./usr/share/man/man1/tarvolo.1.gz \
    ./usr/share/metainfo/net.tarvolo.Tarvolo.metainfo.xml ./usr/share/doc/tarvolo/copyright \
    ./usr/share/doc/tarvolo/changelog.gz ./usr/share/tarvolo/filter-lists/easylist.txt \
    ./usr/share/tarvolo/filter-lists/easyprivacy.txt; do
  grep -qx "$path" <<<"$files" || fail "no $path in the package"
done
outside=$(grep -Ev '^\./(usr/?)?$|^\./usr/(bin|share)/' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"
grep -q '^\./usr/local' <<<"$files" && fail "files in /usr/local"
awk '$2 != "root/root" {print; bad=1} END {exit bad}' "$out/list" || fail "not owned by root"
awk '($1 ~ /^d/ && $1 != "drwxr-xr-x") || ($1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/bin/tarvolo") \
     || ($6 == "./usr/bin/tarvolo" && $1 != "-rwxr-xr-x") {print; bad=1} END {exit bad}' "$out/list" \
  || fail "unusual modes"

# The unpacked program is stripped and answers --version without a window.
dpkg-deb -x "$deb" "$out/root"
program="$out/root/usr/bin/tarvolo"
file -b "$program" | grep -q ', stripped' || fail "not stripped: $(file -b "$program")"
[ "$("$program" --version)" = "Tarvolo $version" ] || fail "--version: $("$program" --version)"
# The package's changelog names this version: a new version needs its entry.
zcat "$out/root/usr/share/doc/tarvolo/changelog.gz" | head -1 | grep -q "^tarvolo ($version) " \
  || fail "changelog does not start with $version"
grep -q "<release version=\"$version\"" "$out/root/usr/share/metainfo/net.tarvolo.Tarvolo.metainfo.xml" \
  || fail "AppStream metadata lacks the release $version"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$out/root" >"$out/appstream.log" 2>&1 \
    || { cat "$out/appstream.log"; fail "AppStream metadata does not validate"; }
fi
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$out/root/usr/share/man/man1/tarvolo.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log"; fail "lintian errors"; }
fi
echo PASS
