#!/bin/sh
# Esc on MVFILE's first list removes an old _.TMP, leaves none, and ends
# with status 0. Usage: sh picker_escape_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_escape

mkdir -p "$WORK/c/MAIL"
printf 'C:\\OLD.TXT\r\n' >"$WORK/c/MAIL/_.TMP"
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
wait_for 'Esc=Exit'
keys Escape
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after Esc"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc"
echo "picker_escape: passed"
