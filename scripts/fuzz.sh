#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each in turn, at the
# lowest priority, for FUZZ_SECONDS seconds (default 600). Names given as arguments
# pick targets (inifile blocklist matcher playpage whitelist go manifest).
# Findings land in build-fuzz/findings/<target>/; the log of each run in
# build-fuzz/logs/<target>.log ends with libFuzzer's execution count.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${FUZZ_SECONDS:-600}
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(inifile blocklist matcher playpage whitelist go manifest)
if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVOLO_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/logs
status=0
for target in "${TARGETS[@]}"; do
  corpus=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s"
  if ! QT_QPA_PLATFORM=offscreen nice -n 19 build-fuzz/fuzz/fuzz_"$target" \
      -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings"/ "$corpus" \
      >build-fuzz/logs/"$target".log 2>&1; then
    echo "   FINDING: see build-fuzz/logs/$target.log and $findings/"
    status=1
  fi
  grep -E '^stat::number_of_executed_units' build-fuzz/logs/"$target".log || true
done
exit $status
