#!/usr/bin/env bash
# The summary at the end of a failed run names each failed test with its
# FAIL! line and location, or with the crashed thread's frames, and leaves
# passing tests and the other threads out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cat >"$log" <<'LOG'
      Start  7: app_tst_fine
 7/9 Test  #7: app_tst_fine ..........   Passed    1.00 sec
      Start  8: app_tst_crashing
 8/9 Test  #8: app_tst_crashing ......***Exception: SegFault 20.00 sec
engine library /lib/libQt6WebEngineCore.so.6 loaded at 0x7f0000000000
churn: random start 4242
QWARN  : TestCrash::run() This plugin does not support raise()
Received signal 11 (SIGSEGV), code 1, for address 0x0000000000000010
Thread 2 (Thread 0x7f01 (LWP 11) "pool"):
#0  0x00007f00 in g_cond_wait_until () at /lib/libglib-2.0.so.0

Thread 1 (Thread 0x7f02 (LWP 10) "app_tst_crashin"):
#0  0x00007f10 in __GI___wait4 () at wait4.c:30
#1  0x00007f11 in <signal handler called> () at /lib/libc.so.6
#2  0x00007f12 in  () at /lib/libQt6WebEngineCore.so.6
[Inferior 1 (process 10) detached]
      Start  9: frame_tst_failing
 9/9 Test  #9: frame_tst_failing .....***Failed    2.00 sec
QWARN  : TestFail::check() noise
FAIL!  : TestFail::check() 'ready' returned FALSE. ()
   Loc: [/src/tests/tst_failing.cpp(109)]
Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, 900ms
LOG
out=$("$here/../../scripts/failure-summary.sh" "$log")
echo "$out"
grep -q -- '--- app_tst_crashing (Exception: SegFault 20.00 sec)' <<<"$out" || fail "crash not named"
grep -q 'random start 4242' <<<"$out" || fail "no random start"
grep -q 'loaded at 0x7f0000000000' <<<"$out" || fail "no load address of the engine"
grep -q 'Received signal 11' <<<"$out" || fail "no signal line"
grep -q 'libQt6WebEngineCore' <<<"$out" || fail "no frame of the crashed thread"
! grep -q 'g_cond_wait_until' <<<"$out" || fail "a thread that did not crash is shown"
grep -q -- '--- frame_tst_failing (Failed    2.00 sec)' <<<"$out" || fail "failure not named"
grep -q 'tst_failing.cpp(109)' <<<"$out" || fail "no location"
! grep -q 'app_tst_fine\|QWARN' <<<"$out" || fail "passing test or warnings shown"
echo PASS
