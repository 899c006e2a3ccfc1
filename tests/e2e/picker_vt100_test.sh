#!/bin/sh
# MVFILE on a terminal without an alternate screen: after Esc the screen is
# clear, the cursor shown on the bottom row, and the shell answers.
# Usage: sh picker_vt100_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_vt100

mkdir -p "$WORK/c/MAIL"
as_ordinary_user "$WORK/c"
start_shell vt100
start_picker_in_shell "$WORK/c/MAIL"
wait_for 'Esc=Exit'
keys Escape
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status")"
[ "$(T display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "cursor hidden"
keys "echo shell-answers" Enter
assert_screen "the shell's screen after Esc" <<'EOF'






















$ echo shell-answers
shell-answers
$
EOF
echo "picker_vt100: passed"
