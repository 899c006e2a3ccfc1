#!/bin/sh
# NO_COLOR set and not empty: MVFILE sends no colour at all, only the
# attributes of a terminal without colours (the bars and the highlight in
# reverse video); set but empty, it is as if unset.
# Usage: sh picker_no_color_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_no_color

mkdir -p "$WORK/c/MAIL"
printf 'dear sir\r\n' >"$WORK/c/MAIL/LETTER.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/LETTER.TXT" "$WORK/c/MAIL" "$WORK/c"
E=$(printf '\033')

start_program "cd '$WORK/c/MAIL' && NO_COLOR=1 MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
wait_for 'Esc=Exit'
keys Down
highlighted() { colours >"$WORK/shown" && grep -F "${E}[7m LETTER.TXT" "$WORK/shown" >/dev/null; }
retry "the highlighted entry is not in reverse video" highlighted
# Any colour selection (30-38, 40-48, 90-97, 100-107) fails; tmux itself
# reports the default colours (39, 49).
if grep -E "$E\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9;]*)?m" "$WORK/shown" >/dev/null; then
    fail "colours sent under NO_COLOR: $(grep -E "$E\[[0-9;]*m" "$WORK/shown" | head -n 3 | sed -e "s/$E/^[/g")"
fi
grep -F "${E}[7m Esc=Exit" "$WORK/shown" >/dev/null || fail "the status bar is not in reverse video"
keys Escape
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status") after Esc"

start_program "cd '$WORK/c/MAIL' && NO_COLOR= MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
wait_for 'LETTER.TXT'
colours | grep -F "${E}[37m${E}[44m" >/dev/null || fail "an empty NO_COLOR took the colours away"
keys Escape
wait_status >/dev/null
echo "picker_no_color: passed"
