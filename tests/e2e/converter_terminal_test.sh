#!/bin/sh
# MVCVT190 on a real terminal with an area title full of control bytes: ESC,
# BEL, TAB, CR and LF show as the PC's glyphs, nothing clears or cuts the
# screen, and only the converter's own line ends end lines.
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
echo "converter_terminal: passed"
