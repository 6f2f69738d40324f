#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests). Engine benchmarks run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=build-bench
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVOLO_BENCH=ON -DBUILD_TESTING=OFF
cmake --build "$BUILD_DIR" -j"$(nproc)"
for b in "$BUILD_DIR"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  xvfb-run -a -s "-screen 0 1600x1000x24" "$b" "$@"
done
