#!/bin/sh
# MVFILE in an 80 x 24 window, the commonest size: the same walk as at
# 80 x 25, every screen as there without its status bar; a choice leaves
# _.TMP, and Esc ends another run with none.
# Usage: sh picker_24_rows_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_24_rows
E2E_ROWS=24

choose_tree
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 24
walk_and_choose
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"
printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"

# The choice is listed now, under the date it is given.
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/_.TMP" "$WORK/c/MAIL"
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 24
assert_screen "C:\\MAIL, second run" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 _.TMP               20  02-01-95 10:30



















EOF
keys Escape
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after Esc"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc"
echo "picker_24_rows: passed"
