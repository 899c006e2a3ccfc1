#!/bin/sh
# mvfile.exe under Wine, in Wine's console in an 80 x 25 terminal, over the
# drive map (C: a host directory): the same screens as the Linux program
# shows while it walks from C:\MAIL up to C:\, into DOCS, back up and into
# DOCS again, and Enter on LETTER.TXT leaves its DOS path in _.TMP with
# status 0. A second run passes over Ctrl+C and a function key, and Esc
# ends it with status 0 and no _.TMP. Without a console it says so in one
# line and ends with status 1.
# Usage: sh picker_exe_test.sh <windows build>/bin [<linux build>/bin]
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/lib_picker.sh"
setup "$1" picker_exe
WINE="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run"

choose_tree
# The host directory as Wine names it: its Z: drive is the host's root.
drive_c="Z:$(printf '%s' "$WORK/c" | tr '/' '\\')"

# Wine's console leaves Ctrl+C to the terminal, which signals the whole
# process group: the shell that waits for the program must outlive it.
start_mvfile() {
    start_program "trap : INT; cd '$WORK/c/MAIL' && ${WINEPREFIX:+WINEPREFIX='$WINEPREFIX'} MORVEL_DRIVES='C=$drive_c' '$WINE' '$BIN/mvfile.exe'"
    wait_keyboard_taken
}

start_mvfile
walk_and_choose
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"
[ -f "$WORK/c/MAIL/_.TMP" ] || fail "no _.TMP in the start directory"
printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"

# The root line shows the date of C:\MAIL itself, which _.TMP changed.
rm -f "$WORK/c/MAIL/_.TMP"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL"
start_mvfile
assert_screen "C:\\MAIL, second run" <"$(choose_screen mail)"
# Ctrl+C is a key the picker passes over, as F5 is; neither ends it.
keys C-c F5 Down
assert_screen "C:\\MAIL after Ctrl+C and F5" <"$(choose_screen mail)"
keys Up Escape
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after Esc"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc"

status=0
(cd "$WORK/c/MAIL" && MORVEL_DRIVES="C=$drive_c" "$WINE" "$BIN/mvfile.exe") </dev/null >"$WORK/out" 2>"$WORK/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "status $status without a console"
[ ! -s "$WORK/out" ] || fail "standard output without a console: $(od -c "$WORK/out" | head)"
[ "$(tr -d '\r' <"$WORK/err")" = "mvfile: standard input and output must be a console" ] ||
    fail "without a console it said: $(cat "$WORK/err")"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left without a console"
echo "picker_exe: passed"
