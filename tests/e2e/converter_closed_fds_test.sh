#!/bin/sh
# MVCVT190 with its standard output and input closed, then all three closed:
# it converts all the same, like a run with them open.
# Usage: sh converter_closed_fds_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_closed_fds

install_morvel "$WORK/ref" 3
cp -a "$WORK/ref" "$WORK/closed"
run_converter "$WORK/ref"
[ "$status" -eq 0 ] || fail "reference run: status $status: $(cat "$WORK/ref.out")"
cmp -s "$WORK/closed/MORVEL/DATA/MORVEL.ARE" "$WORK/ref/MORVEL/DATA/MORVEL.ARE" || fail "reference changed MORVEL.ARE"
status=0
(cd "$WORK/closed/MORVEL" && MORVEL_DRIVES="C=$WORK/closed" "$BIN/mvcvt190" >&- <&-) || status=$?
[ "$status" -eq 0 ] || fail "closed stdout: status $status"
converted_like_reference "$WORK/closed" "$WORK/ref"
status=0
(cd "$WORK/closed/MORVEL" && MORVEL_DRIVES="C=$WORK/closed" "$BIN/mvcvt190" >&- 2>&- <&-) || status=$?
[ "$status" -eq 0 ] || fail "second run, all closed: status $status"
converted_like_reference "$WORK/closed" "$WORK/ref"
echo "converter_closed_fds: passed"
