#!/bin/sh
# MVFILE chooses a file: from C:\MAIL up to C:\, into DOCS, back up with the
# parent line, into DOCS again, and Enter on LETTER.TXT; _.TMP in the start
# directory then holds its DOS path, and the status is 0.
# Usage: sh picker_choose_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_choose

choose_tree
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
walk_and_choose
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"

[ -f "$WORK/c/MAIL/_.TMP" ] || fail "no _.TMP in the start directory"
printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_choose: passed"
