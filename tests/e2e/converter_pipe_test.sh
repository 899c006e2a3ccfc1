#!/bin/sh
# MVCVT190 piped into a reader that leaves after the first line: every area
# is still converted, and no work file is left.
# Usage: sh converter_pipe_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_pipe

install_morvel "$WORK/pipe" 200
mkfifo "$WORK/pipe.fifo"
head -1 <"$WORK/pipe.fifo" >/dev/null &
status=0
(cd "$WORK/pipe/MORVEL" && MORVEL_DRIVES="C=$WORK/pipe" "$BIN/mvcvt190" >"$WORK/pipe.fifo") || status=$?
wait
[ "$status" -eq 0 ] || fail "piped into head -1: status $status"
[ "$(ls "$WORK/pipe/MORVEL/DATA/"*.bak | wc -l)" -eq 200 ] || fail "not every area was converted"
[ "$(ls "$WORK/pipe/MORVEL/DATA/"*.H\$\$ 2>/dev/null | wc -l)" -eq 0 ] || fail "a work file was left"
for f in "$WORK/pipe/MORVEL/DATA/"*.HDR; do [ "$(wc -c <"$f")" -eq 630 ] || fail "$f not converted"; done
echo "converter_pipe: passed"
