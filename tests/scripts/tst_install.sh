#!/usr/bin/env bash
# "cmake --install" puts the browser, a valid desktop entry, the icon, the
# manual page, the AppStream metadata and the default lists in place.  Usage: tst_install.sh <build folder>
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
[ -f "$prefix/share/man/man1/tarvolo.1.gz" ] || fail "no manual page"
[ -f "$prefix/share/metainfo/net.tarvolo.Tarvolo.metainfo.xml" ] || fail "no AppStream metadata"
grep -q '<launchable type="desktop-id">tarvolo.desktop</launchable>' \
  "$prefix/share/metainfo/net.tarvolo.Tarvolo.metainfo.xml" || fail "metadata names another desktop entry"
[ -f "$prefix/share/tarvolo/filter-lists/easylist.txt" ] || fail "no copy of EasyList"
[ -f "$prefix/share/tarvolo/filter-lists/easyprivacy.txt" ] || fail "no copy of EasyPrivacy"
echo PASS
