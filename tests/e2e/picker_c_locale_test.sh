#!/bin/sh
# MVFILE under the C locale, and under none at all (a plain xterm, many SSH
# sessions, a fresh minimal machine): the terminal is taken to know ASCII
# alone. Every byte sent is below 128; lines and shades come from the
# terminal's alternate (line-drawing) character set, the rest as ASCII
# stand-ins (the É of CAFÉ.TXT as ?, the é of its host name below the
# screen too). Choosing works as anywhere. A UTF-8 locale that the machine
# lacks is UTF-8 all the same.
# Usage: sh picker_c_locale_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_c_locale

ESC=$(printf '\033')
for locale in "LC_ALL=C" "-u LC_ALL -u LC_CTYPE -u LANG"; do
    rm -rf "$WORK/c"
    mkdir -p "$WORK/c/MAIL"
    printf 'x' >"$WORK/c/MAIL/café.txt"
    touch -d "1995-02-01 10:30" "$WORK/c/MAIL/café.txt" "$WORK/c/MAIL" "$WORK/c"
    # The program waits for a line first, so that every byte it sends is recorded.
    start_program "read line; cd '$WORK/c/MAIL' && env $locale MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'" 80 26
    T pipe-pane -o -t t "cat >'$WORK/sent'"
    keys Enter
    # The pane's text shows the alternate set's letters as they were sent.
    E2E_ROWS=26 assert_screen "$locale: the list" <<'EOF2'
aa C:\MAIL
 aaa C           <disk>
 +               <root>  02-01-95 10:30
 ,             <parent>  02-01-95 10:30
 CAF?.TXT             1  02-01-95 10:30



















 Esc=Exit x Select a file and press ,j

EOF2
    # ...drawn in that set: shift out (^N) or ESC ( 0 before them.
    colours | sed -n 1p | grep -q "^$ESC\[97m$ESC\[41m$(printf '\016')aa\|$ESC(0aa" ||
        fail "$locale: the corner's shades are not drawn with the alternate character set"
    # The host name below the screen, in ASCII too.
    keys Down
    wait_for "caf?.txt"
    keys Enter
    [ "$(wait_status)" = 0 ] || fail "$locale: status $(cat "$WORK/status") after a choice"
    T pipe-pane -t t
    printf 'C:\\MAIL\\CAF\220.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "$locale: _.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
    high=$(LC_ALL=C tr -d '\000-\177' <"$WORK/sent" | od -An -tx1 | tr -s ' \n' ' ' | sed -e 's/^ //; s/ $//')
    [ -z "$high" ] || fail "$locale: bytes above 127 sent: $high"
    LC_ALL=C grep -q "$(printf '\016')a\|$ESC(0a" "$WORK/sent" || fail "$locale: the alternate character set was not used"
done

# A UTF-8 locale that the machine lacks still names the terminal's set.
start_program "cd '$WORK/c/MAIL' && LC_ALL=xx_XX.UTF-8 MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
wait_for '▒▒ C:\MAIL'
wait_for ' CAFÉ.TXT'
keys Escape
[ "$(wait_status)" = 0 ] || fail "a missing UTF-8 locale: status $(cat "$WORK/status") after Esc"
echo "picker_c_locale: passed"
