#!/usr/bin/env bash
# Builds the tab churn test with AddressSanitizer in build-asan/ and runs it at
# the lowest priority. CYCLES (1000) sets the number of cycles; extra arguments
# go to the test (a test function's name runs only that one).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  nice -n 19 cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLO_ASAN=ON
fi
nice -n 19 cmake --build "$BUILD_DIR" -j2 --target app_tst_tabchurn
# The engine's own code deletes some objects through a base class of another
# size; that is Chromium's business and would stop the run at its first report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-new_delete_type_mismatch=0:detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/asan-churn.supp:print_suppressions=1}
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
export TARVOLO_CHURN_CYCLES=${CYCLES:-1000}
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-14400000}
start=$(date +%s)
status=0
nice -n 19 "$BUILD_DIR/tests/app_tst_tabchurn" "$@" || status=$?
echo "asan-churn: exit status $status after $(( $(date +%s) - start )) s"
exit "$status"
