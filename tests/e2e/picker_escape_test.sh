#!/bin/sh
# Esc on MVFILE's first list removes an old _.TMP, leaves none, and ends
# with status 0. Usage: sh picker_escape_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_escape

mkdir -p "$WORK/c/MAIL"
printf 'C:\\OLD.TXT\r\n' >"$WORK/c/MAIL/_.TMP"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/_.TMP" "$WORK/c/MAIL" "$WORK/c"
start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
assert_screen "C:\\MAIL" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 _.TMP               12  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF
keys Escape
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after Esc"
[ ! -e "$WORK/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc"
echo "picker_escape: passed"
