#!/bin/sh
# MVCVT190 on a real terminal with an area title full of control bytes: ESC,
# BEL, TAB, CR and LF show as the PC's glyphs, nothing clears or cuts the
# screen, and only the converter's own line ends end lines. A header file
# that takes more than a second shows how far its copy is on a status line,
# gone when its area ends; redirected, the output holds nothing of it.
# Usage: sh converter_terminal_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_terminal

install_morvel "$WORK/tty" 1 "$(printf 'Bad\033[2J\033]0;owned\007title\tend\r\nx')"
start_program "cd '$WORK/tty/MORVEL' && MORVEL_DRIVES='C=$WORK/tty' '$BIN/mvcvt190'"
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status")"
# ESC, BEL, TAB, CR and LF as the PC shows them: an arrow, a bullet, a
# circle, a note, a ring.
assert_screen "the converter's screen" <<'EOF'
Morvel 1.90
Springfield BBS

Converting Morvel mail databases to v1.90 format

Reading: DATA\MORVEL.ARE

Converting: Bad←[2J←]0;owned•title○end♪◙x               DATA\A1.HDR

From and To fields have been lengthed from 25 to 50 characters.

Finished!

You can now run Morvel v1.9?.











EOF
# Each read of A1.HDR's records held back a fifth of a second: ten of them
# (in batches of 4096 records), two seconds at least.
if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
install_morvel "$WORK/long" 2
head -c 6553600 /dev/urandom >"$WORK/long/MORVEL/DATA/A1.HDR"
cp -a "$WORK/long" "$WORK/redirected"
slowly() {
    echo "cd '$1/MORVEL' && MORVEL_DRIVES='C=$1' ASAN_OPTIONS='${ASAN_OPTIONS:-}:detect_leaks=0'" \
        "strace -o /dev/null -P '$1/MORVEL/DATA/A1.HDR' -e trace=pread64 -e inject=pread64:delay_enter=200000" \
        "'$BIN/mvcvt190'"
}
start_program "$(slowly "$WORK/long")"
wait_for 'DATA\A1.HDR: '
shows '% (' || fail "the status line shows no percent and bytes"
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status")"
assert_screen "the screen once the long area has ended" <<'EOF'
Morvel 1.90
Springfield BBS

Converting Morvel mail databases to v1.90 format

Reading: DATA\MORVEL.ARE

Converting: First area                                  DATA\A1.HDR
Converting: Area 2                                      DATA\A2.HDR

From and To fields have been lengthed from 25 to 50 characters.

Finished!

You can now run Morvel v1.9?.










EOF
status=0
sh -c "$(slowly "$WORK/redirected")" >"$WORK/redirected.out" 2>"$WORK/redirected.err" || status=$?
[ "$status" -eq 0 ] || fail "redirected: status $status: $(cat "$WORK/redirected.err")"
[ ! -s "$WORK/redirected.err" ] || fail "redirected, standard error holds: $(cat "$WORK/redirected.err")"
lines() {
    printf 'Morvel 1.90   \r\nSpringfield BBS%35s\r\n\r\n' ''
    printf 'Converting Morvel mail databases to v1.90 format\r\n\r\nReading: DATA\\MORVEL.ARE\r\n\r\n'
    printf 'Converting: %-44sDATA\\A1.HDR\r\n' 'First area'
    printf 'Converting: %-44sDATA\\A2.HDR\r\n\r\n' 'Area 2'
    printf 'From and To fields have been lengthed from 25 to 50 characters.\r\n\r\nFinished!\r\n\r\n'
    printf 'You can now run Morvel v1.9?.\r\n'
}
lines | cmp -s - "$WORK/redirected.out" || fail "redirected, standard output is not the run's lines alone"
echo "converter_terminal: passed"
