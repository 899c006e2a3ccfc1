#!/bin/sh
# MVFILE in a 50 x 12 window (a split tmux pane): the title row stays on top,
# the list shows as much as fits around the highlight and scrolls sideways to
# the second list column and down to its lower rows, and an entry chosen
# there is the one left in _.TMP.
# Usage: sh picker_small_window_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_small_window

# FILE01.TXT to FILE40.TXT, each as long as its number: the list's second
# column begins with FILE21.TXT.
mkdir -p "$WORK/c/MAIL"
n=1
while [ $n -le 40 ]; do
    name=$(printf 'FILE%02d.TXT' $n)
    head -c $n /dev/zero >"$WORK/c/MAIL/$name"
    n=$((n + 1))
done
touch -d "1995-02-01 10:30" "$WORK/c/MAIL"/* "$WORK/c/MAIL" "$WORK/c"

E2E_ROWS=12
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 50 12
assert_screen "the top left corner, the highlight on the parent line" <<'EOF2'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>                  FILE21.TX
 ►               <root>  02-01-95 10:30  FILE22.TX
 ◄             <parent>  02-01-95 10:30  FILE23.TX
 FILE01.TXT           1  02-01-95 10:30  FILE24.TX
 FILE02.TXT           2  02-01-95 10:30  FILE25.TX
 FILE03.TXT           3  02-01-95 10:30  FILE26.TX
 FILE04.TXT           4  02-01-95 10:30  FILE27.TX
 FILE05.TXT           5  02-01-95 10:30  FILE28.TX
 FILE06.TXT           6  02-01-95 10:30  FILE29.TX
 FILE07.TXT           7  02-01-95 10:30  FILE30.TX
 FILE08.TXT           8  02-01-95 10:30  FILE31.TX
EOF2
# Right: FILE23.TXT, in the second list column, shown whole.
keys Right
assert_screen "scrolled sideways to the second list column" <<'EOF2'
▒▒ C:\MAIL
            FILE21.TXT          21  02-01-95 10:30
1-95 10:30  FILE22.TXT          22  02-01-95 10:30
1-95 10:30  FILE23.TXT          23  02-01-95 10:30
1-95 10:30  FILE24.TXT          24  02-01-95 10:30
1-95 10:30  FILE25.TXT          25  02-01-95 10:30
1-95 10:30  FILE26.TXT          26  02-01-95 10:30
1-95 10:30  FILE27.TXT          27  02-01-95 10:30
1-95 10:30  FILE28.TXT          28  02-01-95 10:30
1-95 10:30  FILE29.TXT          29  02-01-95 10:30
1-95 10:30  FILE30.TXT          30  02-01-95 10:30
1-95 10:30  FILE31.TXT          31  02-01-95 10:30
EOF2
# Ten rows down: FILE33.TXT, below the window's first picture.
keys Down Down Down Down Down Down Down Down Down Down
assert_screen "scrolled down to FILE33.TXT" <<'EOF2'
▒▒ C:\MAIL
1-95 10:30  FILE23.TXT          23  02-01-95 10:30
1-95 10:30  FILE24.TXT          24  02-01-95 10:30
1-95 10:30  FILE25.TXT          25  02-01-95 10:30
1-95 10:30  FILE26.TXT          26  02-01-95 10:30
1-95 10:30  FILE27.TXT          27  02-01-95 10:30
1-95 10:30  FILE28.TXT          28  02-01-95 10:30
1-95 10:30  FILE29.TXT          29  02-01-95 10:30
1-95 10:30  FILE30.TXT          30  02-01-95 10:30
1-95 10:30  FILE31.TXT          31  02-01-95 10:30
1-95 10:30  FILE32.TXT          32  02-01-95 10:30
1-95 10:30  FILE33.TXT          33  02-01-95 10:30
EOF2
# The highlight is that row, and the cursor rests at its start.
colours | sed -n 12p | grep -q "$(printf '\033')\[30m$(printf '\033')\[47m FILE33.TXT" ||
    colours | sed -n 12p | grep -q "$(printf '\033')\[30;47m FILE33.TXT" || fail "FILE33.TXT is not highlighted"
[ "$(T display -p -t t '#{cursor_x},#{cursor_y}')" = 11,11 ] ||
    fail "the cursor is at $(T display -p -t t '#{cursor_x},#{cursor_y}'), not at the highlight's start"
keys Enter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"
printf 'C:\\MAIL\\FILE33.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_small_window: passed"
