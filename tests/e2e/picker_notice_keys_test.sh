#!/bin/sh
# A window smaller than 20 x 5: MVFILE shows a notice fitted to it, which
# says that Esc gives up, in a shorter form where the long one does not fit.
# Other keys are dropped (back at 80 x 25 the list is as it was); Esc ends the
# picker as on the list, with no _.TMP.
# Usage: sh picker_notice_keys_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_notice_keys

mkdir -p "$WORK/c/MAIL"
printf 'dear sir\r\n' >"$WORK/c/MAIL/LETTER.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/LETTER.TXT" "$WORK/c/MAIL" "$WORK/c"

as_ordinary_user "$WORK/c"
start_picker "$WORK/c/MAIL"
assert_screen "the list" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 LETTER.TXT          10  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF
colours >"$WORK/before"
T resize-window -t t -x 80 -y 4
wait_for 'Please make this window at least 20 x 5 or press Esc to give up'
sent=$(picker_bytes)
keys Down Enter
T resize-window -t t -x 19 -y 4
# Never cut inside a word, nor between 20, x and 5.
E2E_ROWS=4 assert_screen "the notice at 19 x 4" <<'EOF'
 Please make this
  window at least
20 x 5 or press Esc
    to give up
EOF
# All taken, and dropped, before the window is large again.
keys Down Enter
keys_taken "$sent" 8
T resize-window -t t -x 80 -y 25
assert_same_colours "$WORK/before" "keys behind the notice changed the screen"
[ ! -e "$WORK/status" ] || fail "keys behind the notice ended the picker"
# A file chosen earlier by another run must not be taken for this one's.
printf 'C:\\OLD.TXT\r\n' >"$WORK/c/MAIL/_.TMP"
# Where the long form does not fit, a short one still says how to leave.
T resize-window -t t -x 12 -y 3
E2E_ROWS=3 assert_screen "the notice at 12 x 3" <<'EOF'
 Window too
 small; Esc
  gives up
EOF
keys Escape
[ "$(wait_status)" = 0 ] || fail "Esc behind the notice: status $(cat "$WORK/status")"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc behind the notice"
echo "picker_notice_keys: passed"
