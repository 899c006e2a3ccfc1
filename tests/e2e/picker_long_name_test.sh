#!/bin/sh
# MVFILE in a window taller than 25 rows: the row below its 80 x 25 screen
# shows the highlighted entry's host name, which tells apart two long names
# whose aliases alone do not; none for the drive, root and parent lines. The
# row comes and goes as the window is resized.
# Usage: sh picker_long_name_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_long_name

mkdir -p "$WORK/c/MAIL"
printf 'x' >"$WORK/c/MAIL/Invoice March 2026.pdf"
printf 'yy' >"$WORK/c/MAIL/Invoice April 2026.pdf"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL"/* "$WORK/c/MAIL" "$WORK/c"

# The screen at a highlight, with TEXT on row 26 (rows 27 to 30 blank).
screen_with() {
    cat <<'EOF2'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 INV~6H34.PDF         1  02-01-95 10:30
 INV~BH9Z.PDF         2  02-01-95 10:30


















 Esc=Exit │ Select a file and press ◄┘
EOF2
    printf '%s\n\n\n\n\n' "$1"
}

E2E_ROWS=30
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 30
screen_with "" | assert_screen "the parent line highlighted: no host name"
keys Down
screen_with "Invoice March 2026.pdf" | assert_screen "INV~6H34.PDF highlighted"
keys Down
screen_with "Invoice April 2026.pdf" | assert_screen "INV~BH9Z.PDF highlighted"
# Without the room the row goes, and the screen is as at 80 x 25; back.
T resize-window -t t -x 80 -y 25
screen_with "" | head -n 25 | E2E_ROWS=25 assert_screen "at 80 x 25"
T resize-window -t t -x 80 -y 30
screen_with "Invoice April 2026.pdf" | assert_screen "back at 80 x 30"
keys Enter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"
printf 'C:\\MAIL\\INV~BH9Z.PDF\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_long_name: passed"
