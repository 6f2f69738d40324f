#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvolo (optionally at an address or file).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ "$(id -u)" = 0 ]; then
  # Chromium refuses its sandbox when run as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/tarvolo "$@"
