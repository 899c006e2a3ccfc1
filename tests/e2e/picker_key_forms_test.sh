#!/bin/sh
# Keys in the forms terminals send whatever terminfo says: under TERM=screen
# (no keypad Enter in its entry) a Down arrow in its normal-mode form moves
# the highlight, and keypad Enter (Esc O M) chooses the file.
# Usage: sh picker_key_forms_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_key_forms
infocmp screen >/dev/null 2>&1 || skip "no terminfo entry for screen"

mkdir -p "$WORK/c/MAIL"
printf 'dear sir\r\n' >"$WORK/c/MAIL/LETTER.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/LETTER.TXT" "$WORK/c/MAIL" "$WORK/c"
start_program "cd '$WORK/c/MAIL' && TERM=screen MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
wait_for 'LETTER.TXT'
# Esc [ B, as a terminal in normal cursor mode sends Down.
T send-keys -t t -l "$(printf '\033[B')"
# The highlight (reverse, black on grey) is on LETTER.TXT now.
retry "Down in its normal form did not move the highlight" sh -c \
    "tmux -L '$E2E_SOCKET' capture-pane -p -e -t t | grep -q '30;47m LETTER.TXT\|7m LETTER.TXT'"
keys KPEnter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after keypad Enter"
printf 'C:\\MAIL\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP" 2>&1)"
echo "picker_key_forms: passed"
