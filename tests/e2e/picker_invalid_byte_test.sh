#!/bin/sh
# A byte that is no UTF-8 reaches MVFILE, then Down and Enter: the byte is
# dropped, the screen stays as it was, and the file is chosen.
# Usage: sh picker_invalid_byte_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_invalid_byte

mkdir -p "$WORK/c/MAIL"
printf 'dear sir\r\n' >"$WORK/c/MAIL/LETTER.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL/LETTER.TXT" "$WORK/c/MAIL" "$WORK/c"
cat >"$WORK/list.screen" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 LETTER.TXT          10  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF

as_ordinary_user "$WORK/c"
start_picker "$WORK/c/MAIL"
assert_screen "the list" <"$WORK/list.screen"
sent=$(picker_bytes)
keys -H ff
keys_taken "$sent" 1
assert_screen "the list after the byte" <"$WORK/list.screen"
keys Down Enter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status")"
[ "$(cat "$WORK/c/MAIL/_.TMP")" = "$(printf 'C:\\MAIL\\LETTER.TXT\r')" ] ||
    fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_invalid_byte: passed"
