#!/bin/sh
# The text screen gives the shell back: after SIGTERM and after a normal end
# with Esc, the shell's lines are as they were and the program's are gone, the
# terminal's modes are back, the main screen shows and the cursor is visible;
# where the terminal ignores its alternate screen, the program's are gone too.
# Usage: sh screen_restore_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" screen_restore

# Short command lines, so the shell's screen is the same wherever we run.
printf 'echo $$ >demo.pid\nexec "%s"\n' "$BIN/screen_demo" >"$WORK/demo.sh"
start_shell "$(tmux_term)"
keys "cd; clear; stty -g >modes.before; printf 'marker-%s\\n' before" Enter
wait_for "marker-before"
wait_prompt

start_demo() {
    rm -f "$WORK/demo.pid"
    keys "sh demo.sh" Enter
    wait_for "C:\\DEMO"
    wait_file "$WORK/demo.pid"
}
check_modes() { # what ended the program
    wait_gone "C:\\DEMO"
    keys "stty -g >modes.after" Enter
    wait_file "$WORK/modes.after"
    cmp -s "$WORK/modes.before" "$WORK/modes.after" || fail "$1: terminal modes not restored"
    [ "$(flags)" = "01" ] || fail "$1: alternate screen or hidden cursor left behind"
    rm -f "$WORK/modes.after"
}

start_demo
kill -TERM "$(cat "$WORK/demo.pid")"
check_modes "SIGTERM"
assert_screen "the shell's screen after SIGTERM" <<'EOF'
marker-before
$ sh demo.sh
Terminated
$ stty -g >modes.after
$




















EOF

start_demo
keys Escape
check_modes "Esc"
assert_screen "the shell's screen after Esc" <<'EOF'
marker-before
$ sh demo.sh
Terminated
$ stty -g >modes.after
$ sh demo.sh
$ stty -g >modes.after
$


















EOF
# A terminal that ignores the alternate screen it has (tmux with
# alternate-screen off, as GNU screen without "altscreen on"): the program's
# picture does not stay on the shell's screen, after Esc nor after SIGTERM.
T set-window-option -g alternate-screen off
for end in Esc SIGTERM; do
    keys "clear" Enter
    wait_gone "marker-before"
    start_demo
    if [ "$end" = Esc ]; then keys Escape; else kill -TERM "$(cat "$WORK/demo.pid")"; fi
    wait_gone "C:\\DEMO"
    wait_prompt
    not_shows "FILE01.TXT" || fail "without an alternate screen, $end left the list on the shell's screen"
done
echo "screen_restore: passed"
