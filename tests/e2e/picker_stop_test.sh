#!/bin/sh
# MVFILE stopped by SIGTSTP, SIGTTIN or SIGTTOU from another program: the
# shell gets its terminal (main screen, cursor shown); after fg the screen is
# as it was, row for row and colour for colour. Sent to the background with
# bg, it leaves the shell's screen alone and stops at its next read; fg
# takes it up again, and the picker still works.
# Usage: sh picker_stop_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_stop

mkdir -p "$WORK/c/MAIL"
printf 'dear sir\r\n' >"$WORK/c/MAIL/LETTER.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/LETTER.TXT" "$WORK/c/MAIL" "$WORK/c"
as_ordinary_user "$WORK/c"

start_shell "$(tmux_term)"
start_picker_in_shell "$WORK/c/MAIL"
wait_for 'Esc=Exit'
colours >"$WORK/first"
sent=$(picker_bytes)
keys Down
keys_taken "$sent" 3
# Drawn before the picker waits again; shown once the pane has it.
retry "Down never showed" not_same_colours "$WORK/first"
colours >"$WORK/before"
for signal in TSTP TTIN TTOU; do
    kill -"$signal" "$(cat "$WORK/run/pid")"
    wait_for 'Stopped'
    wait_flags 01
    # The shell went on with its line; the status it wrote is the stop's.
    keys "clear; fg" Enter
    assert_same_colours "$WORK/before" "the screen after SIG$signal and fg differs from before the stop"
    wait_flags 10
done

kill -TSTP "$(cat "$WORK/run/pid")"
wait_for 'Stopped'
keys "clear; bg" Enter
# Its read from the background stops it; the shell says so at its next prompt.
# bg has continued it once the shell shows its prompt again.
wait_for ' &'
wait_prompt
is_stopped() { [ "$(ps -o stat= -p "$(cat "$WORK/run/pid")" | cut -c1)" = T ]; }
retry "the picker in the background did not stop" is_stopped
keys Enter
wait_for 'Stopped'
wait_flags 01
shows '$' || fail "the shell's screen was taken after bg"
keys "clear; fg" Enter
assert_same_colours "$WORK/before" "the screen after bg and fg differs from before the stop"

rm -f "$WORK/status"
# It still works: Enter chooses the highlighted file.
keys Enter
wait_gone 'Esc=Exit'
[ "$(cat "$WORK/c/MAIL/_.TMP")" = "$(printf 'C:\\MAIL\\LETTER.TXT\r')" ] ||
    fail "no choice after the continue: _.TMP holds $(od -c "$WORK/c/MAIL/_.TMP" 2>&1)"
echo "picker_stop: passed"
