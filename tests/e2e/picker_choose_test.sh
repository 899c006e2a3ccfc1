#!/bin/sh
# MVFILE chooses a file, in an 80 x 25 window, in an 80 x 24 one (the
# commonest size, where every screen is as at 25 rows without its status
# bar) and in an 80 x 23 one (tmux's pane in such a window, where the list's
# last row is left out too while the highlight is above it): from C:\MAIL up
# to C:\, into DOCS, back up with the parent line, into DOCS again, and
# Enter on LETTER.TXT; _.TMP in the start directory then holds its DOS path,
# and the status is 0. A second run lists that old _.TMP; Esc on its first
# list removes it, leaves none, and ends with status 0.
# Usage: sh picker_choose_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_choose

cat >"$WORK/second.screen" <<'EOF2'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 _.TMP               20  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF2

for rows in 25 24 23; do
    E2E_ROWS=$rows
    rm -rf "$WORK/c"
    choose_tree
    start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 "$rows"
    walk_and_choose
    [ "$(wait_status)" = 0 ] || fail "$rows rows: exit status $(cat "$WORK/status") after a choice"
    [ -f "$WORK/c/MAIL/_.TMP" ] || fail "$rows rows: no _.TMP in the start directory"
    printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" ||
        fail "$rows rows: _.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"

    # The choice is listed now, under the date it is given.
    touch -d "1995-02-01 10:30" "$WORK/c/MAIL/_.TMP" "$WORK/c/MAIL"
    start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 "$rows"
    head -n "$rows" "$WORK/second.screen" | assert_screen "$rows rows: C:\\MAIL, second run"
    keys Escape
    [ "$(wait_status)" = 0 ] || fail "$rows rows: exit status $(cat "$WORK/status") after Esc"
    [ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "$rows rows: _.TMP left after Esc"
done
echo "picker_choose: passed"
