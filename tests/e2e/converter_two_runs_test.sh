#!/bin/sh
# Two runs of MVCVT190 at once: while the first holds MORVEL.CFG, --check
# and a second conversion are refused, and the first finishes as usual.
# While a check reads the installation, a conversion is refused and told why.
# A conversion ended by SIGTERM leaves no lock file to refuse the next.
# Usage: sh converter_two_runs_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_two_runs

if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
install_morvel "$WORK/twice" 2
cp -a "$WORK/twice" "$WORK/twiceref"
run_converter "$WORK/twiceref"
# The first run stops in its first write, the stamp of MORVEL.CFG, with the
# lock held, and goes on only when the other two are done.
checker=""
start_stopped_conversion "$WORK/twice"
status=0
(cd "$WORK/twice/MORVEL" && MORVEL_DRIVES="C=$WORK/twice" "$BIN/mvcvt190" --check) >"$WORK/check.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--check during a run: status $status"
grep -q "Path/File access error in module MVCVT190 at address 0001:0010" "$WORK/check.out" ||
    fail "--check did not see the running conversion: $(cat "$WORK/check.out")"
run_converter "$WORK/twice"
[ "$status" -eq 255 ] || fail "second run: status $status: $(cat "$WORK/twice.out")"
grep -q "^Path/File access error in module MVCVT190 at address 0001:0010" "$WORK/twice.out" ||
    fail "second run report: $(cat "$WORK/twice.out")"
grep -q "another conversion of this installation is running" "$WORK/twice.out" ||
    fail "second run does not say why: $(cat "$WORK/twice.out")"
kill -CONT "$first"
wait
[ "$(cat "$WORK/first.status")" -eq 0 ] || fail "first run: $(cat "$WORK/first.out")"
converted_like_reference "$WORK/twice" "$WORK/twiceref"

# A check stopped in its first read of MORVEL.CFG holds MORVEL.CFG shared meanwhile.
install_morvel "$WORK/checked" 1
inode=$(stat -c %i "$WORK/checked/MORVEL/MORVEL.CFG")
(cd "$WORK/checked/MORVEL" && MORVEL_DRIVES="C=$WORK/checked" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -o /dev/null -P "$WORK/checked/MORVEL/MORVEL.CFG" -e trace=pread64 \
    -e inject=pread64:signal=SIGSTOP:when=1 sh -c "echo \$\$ >'$WORK/checker.pid'; exec '$BIN/mvcvt190' --check" \
    >"$WORK/slow.out" 2>&1; echo $? >"$WORK/slow.status") &
wait_file "$WORK/checker.pid"
checker=$(cat "$WORK/checker.pid")
retry "the check never stopped in its first read of MORVEL.CFG" stopped "$checker"
check_holds() { grep -q "OFDLCK ADVISORY *READ .*:$inode " /proc/locks; }
retry "the check never locked MORVEL.CFG" check_holds
run_converter "$WORK/checked"
[ "$status" -eq 255 ] || fail "run during a check: status $status: $(cat "$WORK/checked.out")"
grep -q "a check (mvcvt190 --check) is reading this installation" "$WORK/checked.out" ||
    fail "run during a check does not say why: $(cat "$WORK/checked.out")"
kill -CONT "$checker"
wait
[ "$(cat "$WORK/slow.status")" -eq 0 ] || fail "the slow check: $(cat "$WORK/slow.out")"
# A conversion ended by a termination request (SIGTERM; Ctrl+C alike, which a
# script's background job ignores) takes its lock file with it: the next run
# is not refused, and finishes what it began.
install_morvel "$WORK/interrupted" 2
cp -a "$WORK/interrupted" "$WORK/interruptedref"
run_converter "$WORK/interruptedref"
start_stopped_conversion "$WORK/interrupted"
[ -e "$WORK/interrupted/MORVEL/DATA/MVCVT190.LCK" ] || fail "no lock file while the run is held"
kill -TERM "$first"
let_go
[ "$first_status" -ne 0 ] || fail "the interrupted run finished: $(cat "$WORK/first.out")"
[ ! -e "$WORK/interrupted/MORVEL/DATA/MVCVT190.LCK" ] || fail "the interrupted run left its lock file"
run_converter "$WORK/interrupted"
[ "$status" -eq 0 ] || fail "the run after the interrupted one: $(cat "$WORK/interrupted.out")"
converted_like_reference "$WORK/interrupted" "$WORK/interruptedref"
echo "converter_two_runs: passed"
