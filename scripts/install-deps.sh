#!/usr/bin/env bash
# Installs the Debian bookworm packages the browser, its tests and benchmarks need;
# with --packaging also the tools that check the Debian package (scripts/package.sh).
# Only packages that are missing are installed: on a machine that has them all this
# script asks dpkg and nothing else, so it works without any network.
# Every name here is a real package, never a virtual one (dpkg never reports a
# virtual package as installed, which would ask apt-get on every run).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-webchannel-dev qt6-declarative-dev libqt6opengl6-dev libqt6sql6-sqlite libgl1-mesa-dev
  xvfb xauth fonts-dejavu-core openssl desktop-file-utils
  libbenchmark-dev libqpdf-dev qt6-pdf-dev libre2-dev publicsuffix
  fonts-crosextra-carlito fonts-wine breeze-icon-theme libqt6svg6
  dpkg-dev file
  hunspell-en-us
  libsecret-1-dev dbus-daemon
)
PACKAGING_TOOLS=(
  lintian appstream man-db
)

packaging=false
case "${1:-}" in
  "") ;;
  --packaging) packaging=true ;;
  *) echo "usage: $0 [--packaging]" >&2; exit 2 ;;
esac
# Installed without the packages they recommend: the EasyList files of this one
# become the default block list, and it would otherwise pull in Chromium. The
# keyring is the Secret Service the password tests start; its PAM and PKCS#11
# parts would change how the machine's log-ins work.
PACKAGES_WITHOUT_RECOMMENDS=(
  webext-ublock-origin-chromium gnome-keyring
)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(
  missing_of "${PACKAGES[@]}"
  if "$packaging"; then missing_of "${PACKAGING_TOOLS[@]}"; fi
)
mapfile -t missing_plain < <(missing_of "${PACKAGES_WITHOUT_RECOMMENDS[@]}")

if ((${#missing[@]} + ${#missing_plain[@]})); then
  echo "Installing: ${missing[*]} ${missing_plain[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
  fi
  if ((${#missing_plain[@]})); then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_plain[@]}"
  fi
fi
