#!/usr/bin/env bash
# As root on a Debian machine: installs build/tarvolo_<version>_<arch>.deb with
# apt-get, runs the installed browser from PATH with a fresh home folder, then
# removes the package and checks that its files are gone and the user's data
# folder stays. Makes the package first when it is missing (scripts/package.sh).
# Leaves a Tarvolo installed before alone and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "try-package.sh installs a package: run it as root"; exit 1; }
version=$(sed -n 's/^project(Tarvolo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$PWD/build/tarvolo_${version}_$(dpkg --print-architecture).deb"
installed() { dpkg-query -W -f='${Status}' tarvolo 2>/dev/null | grep -q "install ok installed"; }
if installed; then
  echo "tarvolo is installed already; remove it first (apt-get remove tarvolo)"
  exit 1
fi
[ -f "$deb" ] || scripts/package.sh

home=$(mktemp -d)
browser=""
cleanup() {
  if [ -n "$browser" ]; then kill -TERM -- "-$browser" 2>/dev/null || true; fi
  if installed; then DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tarvolo >/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "== $*"; }

step "apt-get install $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed || fail "not installed"
mapfile -t files < <(dpkg -L tarvolo | while read -r f; do [ -d "$f" ] || echo "$f"; done)
echo "${#files[@]} files installed"

step "tarvolo from PATH"
[ "$(command -v tarvolo)" = /usr/bin/tarvolo ] || fail "tarvolo on PATH is $(command -v tarvolo)"
[ "$(tarvolo --version)" = "Tarvolo $version" ] || fail "--version: $(tarvolo --version)"
tarvolo --help | grep -q '^Usage: tarvolo' || fail "--help"
status=0; tarvolo --bogus 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "--bogus ended with $status"
man -w tarvolo >/dev/null || fail "man cannot find tarvolo(1)"
echo "--version: $(tarvolo --version); --help and --bogus as expected; man page found"

step "start with HOME=$home and XDG_DATA_HOME=$home/xdg"
data="$home/xdg/tarvolo"
record="$data/Tarvolo Cache/Open Tabs"
run=(env HOME="$home" XDG_DATA_HOME="$home/xdg" QTWEBENGINE_DISABLE_SANDBOX=1) # the engine refuses its sandbox as root
if command -v xvfb-run >/dev/null; then
  run+=(xvfb-run -a -s "-screen 0 1600x1000x24")
else
  run+=(env QT_QPA_PLATFORM=offscreen)
fi
(cd "$home" && exec setsid "${run[@]}" tarvolo >"$home/browser.log" 2>&1) &
browser=$!
for _ in $(seq 120); do
  [ -s "$record" ] && break
  kill -0 "$browser" 2>/dev/null || { cat "$home/browser.log"; fail "the browser ended"; }
  sleep 1
done
[ -s "$record" ] || { cat "$home/browser.log"; fail "no first tab recorded in $record"; }
for name in AdBlockURLs.txt AdBlockWhitelistURLs.txt "Tarvolo Cache"; do
  [ -e "$data/$name" ] || fail "no $name in $data"
done
for name in Settings.ini AdBlockURLs.txt "Tarvolo Cache"; do
  [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name written"
done
echo "data folder: $data ($(ls "$data" | tr '\n' ' '))"
# A later start on the same folder hands its file to the running browser and ends.
echo '<title>Handed over</title>' >"$home/page.html"
(cd "$home" && env HOME="$home" XDG_DATA_HOME="$home/xdg" timeout 30 tarvolo page.html) \
  || fail "the second start did not hand over"
for _ in $(seq 30); do grep -q "file://$home/page.html" "$record" && break; sleep 1; done
grep -q "file://$home/page.html" "$record" || fail "the handed-over file is not open: $(cat "$record")"
echo "second start handed page.html over"
kill -TERM -- "-$browser"
wait "$browser" 2>/dev/null || true
browser=""

step "apt-get remove tarvolo"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tarvolo >/dev/null
! installed || fail "still installed"
for f in "${files[@]}"; do
  [ ! -e "$f" ] || fail "$f is left"
done
[ -f "$data/AdBlockURLs.txt" ] && [ -d "$data/Tarvolo Cache" ] || fail "the user's data folder went"
echo "package files gone; $data stays"
echo PASS
