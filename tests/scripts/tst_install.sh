#!/usr/bin/env bash
# "cmake --install" puts the browser, a valid desktop entry, the icon and the
# default lists in place.  Usage: tst_install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/tarvolo" ] || fail "no executable"
desktop="$prefix/share/applications/tarvolo.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
grep -qx 'Exec=tarvolo %u' "$desktop" || fail "Exec does not take an address"
for mime in text/html x-scheme-handler/http x-scheme-handler/https; do
  grep -q "^MimeType=.*$mime;" "$desktop" || fail "MimeType lacks $mime"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/tarvolo.svg" ] || fail "no icon"
[ -f "$prefix/share/tarvolo/AdBlockURLs.txt" ] || fail "no default block list"
[ -f "$prefix/share/tarvolo/AdBlockWhitelistURLs.txt" ] || fail "no default whitelist"
echo PASS
