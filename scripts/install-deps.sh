#!/usr/bin/env bash
# Installs the Debian bookworm packages the browser, its tests and benchmarks need.
# Only packages that are missing are installed; a machine that has them all is left alone.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  libqt6webchannel6-dev libqt6opengl6-dev libqt6sql6-sqlite libgl1-mesa-dev
  xvfb xauth fonts-dejavu-core openssl
  libbenchmark-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
