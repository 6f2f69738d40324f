#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
# Engine tests share two cores with Chromium's processes: run them one at a time.
# Tests that look at rendered pixels need an X server; xvfb-run gives them one.
# A failed test's own output is long; the reasons are repeated at the end.
log=Testing/last-run.log
mkdir -p Testing
status=0
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure "$@" 2>&1 | tee "$log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "=== Why the failed tests failed ==="
  ../scripts/failure-summary.sh "$log" || true
fi
exit "$status"
