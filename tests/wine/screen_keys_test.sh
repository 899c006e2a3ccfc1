#!/bin/sh
# The keys of Wine's console in a terminal reach a program as the PC's key
# codes: screen_demo.exe shows the code of every key its list does not use.
# Ctrl+C is a key there, as on Linux, though Wine's console sends it as a
# console event; Esc ends the program with status 0.
# Usage: sh screen_keys_test.sh <windows build>/bin [<linux build>/bin]
. "$(dirname "$0")/../e2e/lib.sh"
setup "$1" screen_keys
WINE="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run"

# Wine's console leaves Ctrl+C to the terminal, which signals the whole
# process group: the shell that waits for the program must outlive it.
start_program "trap : INT; ${WINEPREFIX:+WINEPREFIX='$WINEPREFIX'} '$WINE' '$BIN/screen_demo.exe'"
wait_for "Esc=Exit"
wait_keyboard_taken
# Each key, then the code the demo shows in row 1 (character code, or minus
# the scan code).
while read -r key code; do
    keys "$key"
    retry "$key did not show as key $code" sh -c "tmux -L '$E2E_SOCKET' capture-pane -p -t t | head -n 1 | grep -q 'key $code '"
done <<'KEYS'
x 120
C-c 3
C-a 1
é 130
Tab 9
BTab -15
BSpace 8
Enter 13
F5 -63
S-F1 -84
C-F1 -94
M-F1 -104
F12 -134
M-a -30
M-1 -120
C-Left -115
KEYS
keys Escape
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after Esc"
echo "screen_keys: passed"
