#!/bin/sh
# After every key the cursor rests at the start of the highlighted entry, in
# either list column: hidden where the terminal can hide it, shown there on
# a terminal that cannot (vt100), so the user and a screen reader find it.
# Usage: sh picker_cursor_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_cursor

mkdir -p "$WORK/c/MAIL"
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30; do
    : >"$WORK/c/MAIL/F$n.TXT"
done
cursor_at() { [ "$(T display-message -p -t t '#{cursor_x},#{cursor_y}')" = "$1" ]; }
expect_cursor() { retry "$2: the cursor is not at $1 (x,y from 0) but at $(T display-message -p -t t '#{cursor_x},#{cursor_y}')" cursor_at "$1"; }

# terminal type:cursor shown while picking
for case in "$(tmux_term):0" "vt100:1"; do
    term=${case%:*}
    start_program "cd '$WORK/c/MAIL' && TERM=$term MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
    wait_for 'F30.TXT'
    # Entries: drive C, root, parent (highlighted first), F01.TXT to F30.TXT.
    expect_cursor 0,3 "$term, on the parent line"
    [ "$(T display-message -p -t t '#{cursor_flag}')" = "${case#*:}" ] || fail "$term: cursor shown is not ${case#*:}"
    keys Down
    expect_cursor 0,4 "$term, Down to F01.TXT"
    keys Right
    expect_cursor 40,4 "$term, Right to F24.TXT in the second list column"
    keys Up Up
    expect_cursor 40,2 "$term, Up twice"
    keys Left
    expect_cursor 0,2 "$term, Left back to the root line"
    keys Escape
    [ "$(wait_status)" = 0 ] || fail "$term: status $(cat "$WORK/status") after Esc"
done
echo "picker_cursor: passed"
