#!/bin/sh
# Keys sent to MVFILE while the too-small notice shows are dropped, Esc as
# well: back at 80 x 25 the list is as it was, and Esc then ends it.
# Usage: sh picker_notice_keys_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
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
T resize-window -t t -x 60 -y 20
wait_for 'Please make this window at least 80 x 25'
sent=$(picker_bytes)
keys Down Enter Escape
keys_taken "$sent" 5
T resize-window -t t -x 80 -y 25
assert_same_colours "$WORK/before" "keys behind the notice changed the screen"
[ ! -e "$WORK/status" ] || fail "keys behind the notice ended the picker"
keys Escape
[ "$(wait_status)" = 0 ] || fail "Esc after the notice: status $(cat "$WORK/status")"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "keys behind the notice chose a file"
echo "picker_notice_keys: passed"
