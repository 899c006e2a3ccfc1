#!/bin/sh
# Two conversions of one installation on a file system that cannot lock
# files (every lock fails with ENOLCK, as on NFS without its lock service):
# the second, started while the first runs, is refused by the lock file in
# the data directory, names its holder and changes nothing, and --check
# foresees that stop; the first then finishes. Each says once that the file
# system cannot lock.
# Usage: sh converter_no_locks_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_no_locks

[ -f "$BIN/no_locks.so" ] || skip "no_locks.so was not built"
if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
install_morvel "$WORK/one" 3
cp -a "$WORK/one" "$WORK/ref"
run_converter "$WORK/ref"
[ "$status" -eq 0 ] || fail "reference run: $(cat "$WORK/ref.out")"

export LD_PRELOAD="$BIN/no_locks.so"
# A sanitized build wants its runtime first among the libraries; this one only passes calls on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
warnings() { grep -c "cannot lock files" "$1" || true; }

# The first run held before it stamps MORVEL.CFG, its lock file made.
start_stopped_conversion "$WORK/one"
before=$(state "$WORK/one")
run_converter "$WORK/one"
[ "$status" -eq 255 ] || fail "second run: status $status: $(cat "$WORK/one.out")"
grep -q "^File already exists in module MVCVT190 at address 0001:0090" "$WORK/one.out" ||
    fail "second run report: $(cat "$WORK/one.out")"
grep -q "DATA.MVCVT190.LCK shows that another conversion of this data directory is running (mvcvt190 process $first of " \
    "$WORK/one.out" || fail "the second run does not name the first: $(cat "$WORK/one.out")"
[ "$(state "$WORK/one")" = "$before" ] || fail "the refused run changed the installation"
[ "$(warnings "$WORK/one.out")" -eq 1 ] || fail "the second run's warning, not once: $(cat "$WORK/one.out")"

run_converter "$WORK/one" --check
[ "$status" -eq 1 ] || fail "--check: status $status: $(cat "$WORK/one.out")"
grep -q "^Would stop: File already exists in module MVCVT190 at address 0001:0090" "$WORK/one.out" ||
    fail "--check does not foresee the stop: $(cat "$WORK/one.out")"
[ "$(warnings "$WORK/one.out")" -eq 1 ] || fail "--check's warning, not once: $(cat "$WORK/one.out")"
[ "$(state "$WORK/one")" = "$before" ] || fail "--check changed the installation"

let_go
[ "$first_status" -eq 0 ] || fail "first run: $(cat "$WORK/first.out")"
converted_like_reference "$WORK/one/MORVEL" "$WORK/ref/MORVEL"
[ ! -e "$WORK/one/MORVEL/DATA/MVCVT190.LCK" ] || fail "the lock file was left"
[ "$(warnings "$WORK/first.out")" -eq 1 ] || fail "the first run's warning, not once: $(cat "$WORK/first.out")"
echo "converter_no_locks: passed"
