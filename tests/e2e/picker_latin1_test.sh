#!/bin/sh
# MVFILE under an ISO-8859-1 locale: no UTF-8 reaches the terminal. The only
# bytes above 127 it sends are that set's own characters (the É of CAFÉ.TXT);
# lines and shades come from the terminal's alternate character set, the
# triangles as ASCII stand-ins where the terminal has no such glyph.
# Usage: sh picker_latin1_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_latin1
if [ ! -f /usr/share/i18n/locales/en_US ] || ! command -v localedef >/dev/null; then
    skip "the locale sources (Debian's locales package) are missing"
fi
# A locale of our own, so that the system's list of locales is not needed.
mkdir -p "$WORK/locale"
localedef -i en_US -f ISO-8859-1 "$WORK/locale/en_US.ISO-8859-1" 2>/dev/null ||
    [ -f "$WORK/locale/en_US.ISO-8859-1/LC_CTYPE" ] || fail "localedef could not make en_US.ISO-8859-1"

mkdir -p "$WORK/c/MAIL"
printf 'x' >"$WORK/c/MAIL/café.txt"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/café.txt" "$WORK/c/MAIL" "$WORK/c"
# The program waits for a line first, so that every byte it sends is recorded.
start_program "read line; cd '$WORK/c/MAIL' && LOCPATH='$WORK/locale' LC_ALL=en_US.ISO-8859-1 MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
T pipe-pane -o -t t "cat >'$WORK/sent'"
keys Enter
wait_for 'Esc=Exit'
keys Down
wait_for 'CAF'
keys Escape
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status") after Esc"
T pipe-pane -t t

high=$(LC_ALL=C tr -d '\000-\177' <"$WORK/sent" | od -An -tx1 | tr -s ' \n' ' ' | sed -e 's/^ //; s/ $//')
[ -n "$high" ] || fail "the É of CAFÉ.TXT was not sent in ISO-8859-1"
for byte in $high; do
    [ "$byte" = c9 ] || fail "byte $byte above 127 sent to an ISO-8859-1 terminal (all sent: $high)"
done
smacs=$(infocmp -1 "$(tmux_term)" | sed -n 's/^[[:space:]]*smacs=\(.*\),$/\1/p')
[ -n "$smacs" ] || fail "no smacs in $(tmux_term)'s entry"
# The alternate set is entered (^N or ESC ( 0) and its shade drawn.
LC_ALL=C grep -q "$(printf '\016')a\|$(printf '\033')(0a" "$WORK/sent" || fail "the shades were not drawn with the alternate character set"
echo "picker_latin1: passed"
