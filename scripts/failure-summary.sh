#!/usr/bin/env bash
# Prints, for every failed test in a CTest log written with
# --output-on-failure, the lines that tell why: QtTest's FAIL! lines and
# their locations, a crash's signal and the first frames of the crashed
# thread, and the random start a churn run prints to replay it.
# The full output of a failed test runs to thousands of lines of warnings;
# this is what is worth reading when only the end of a run is shown.
set -euo pipefail
log=${1:?usage: failure-summary.sh CTEST_LOG}
awk '
function flush() {
    endThread()
    if (name != "" && shown > 0) {
        print "--- " name " (" verdict ")"
        for (i = 1; i <= shown; ++i)
            print "  " lines[i]
    } else if (name != "") {
        print "--- " name " (" verdict "): no FAIL!, signal or stack lines in its output"
    }
    name = ""; shown = 0; thread = ""; held = 0
}
function endThread(    i, crashed) {
    crashed = 0
    for (i = 1; i <= held; ++i)
        if (stack[i] ~ /signal handler called/) crashed = 1
    if (crashed) {
        keep(thread)
        for (i = 1; i <= held; ++i) keep(stack[i])
    }
    thread = ""; held = 0
}
function keep(line) {
    if (shown < 60)
        lines[++shown] = substr(line, 1, 300)
}
# "  8/83 Test  #8: app_tst_tabchurn ....***Exception: SegFault 16.90 sec"
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    if ($0 ~ /\*\*\*/) {
        name = $4
        verdict = $0
        sub(/.*\*\*\*/, "", verdict)
        failures++
    }
    next
}
/^ *Start +[0-9]+: / { flush(); next }
name == "" { next }
/^FAIL!|^   Loc: |^XPASS|Received signal|function time:|random start|engine library .* loaded at|^Totals:|Maximum amount of warnings/ {
    keep($0); next
}
# The crashed thread is the one whose stack holds the signal handler.
/^Thread [0-9]+ \(/ { endThread(); thread = $0; held = 0; next }
/^#[0-9]+ / && thread != "" { if (held < 16) stack[++held] = $0; next }
thread != "" { endThread(); next }
END {
    flush()
    if (failures == 0)
        print "(no failed test found in the log)"
}
' "$log"
