#!/bin/sh
# mvcvt190.exe under Wine in Wine's console in a terminal, with an area title
# of code page 437 bytes: e acute, ESC, BEL, CR and LF show as the PC's glyphs
# (WriteConsoleW with their Unicode forms), and nothing clears the screen or
# breaks the line.
# Usage: sh converter_console_test.sh <windows build>/bin [<linux build>/bin]
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/lib_converter.sh"
setup "$1" converter_console
WINE="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run"

install_morvel "$WORK/con" 1 "$(printf 'Caf\202 Bad\033[2J\007end\r\nx')"
start_program "cd '$WORK/con/MORVEL' && unset MORVEL_DRIVES && ${WINEPREFIX:+WINEPREFIX='$WINEPREFIX'} '$WINE' '$BIN/mvcvt190.exe'"
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status"): $(screen)"
shows "Converting: Café Bad←[2J•end♪◙x" || fail "the title is not shown as its glyphs: $(screen)"
shows "Springfield BBS" || fail "the screen was cut: $(screen)"
shows "Finished!" || fail "no end line: $(screen)"
echo "converter_console: passed"
