#!/bin/sh
# A directory the user may not read is not entered: the list stays where it
# was, and the walk goes on to a choice.
# Usage: sh picker_unreadable_dir_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_unreadable_dir

mkdir -p "$WORK/c/MAIL" "$WORK/c/DOCS" "$WORK/c/LOCKED"
printf 'read me\r\n' >"$WORK/c/README.TXT"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL" "$WORK/c/DOCS" "$WORK/c/LOCKED" "$WORK/c/README.TXT" "$WORK/c"
as_ordinary_user "$WORK/c"
chmod 000 "$WORK/c/LOCKED"
# C:\ lists C, DOCS, LOCKED, MAIL, README.TXT.
cat >"$WORK/root.screen" <<'EOF'
▒▒ C:\
 ▒▒▒ C           <disk>
 DOCS         ♦   <dir>  02-01-95 10:30
 LOCKED       ♦   <dir>  02-01-95 10:30
 MAIL         ♦   <dir>  02-01-95 10:30
 README.TXT           9  02-01-95 10:30


















 Esc=Exit │ Select a file and press ◄┘
EOF

start_picker "$WORK/c/MAIL"
wait_for 'Esc=Exit'
keys Up Enter
assert_screen "C:\\" <"$WORK/root.screen"
sent=$(picker_bytes)
keys Down Down Enter
keys_taken "$sent" 7
assert_screen "C:\\ after Enter on LOCKED" <"$WORK/root.screen"
# Wherever the highlight is now, four lines down is README.TXT.
keys Down Down Down Down Enter
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status")"
[ "$(cat "$WORK/c/MAIL/_.TMP")" = "$(printf 'C:\\README.TXT\r')" ] ||
    fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_unreadable_dir: passed"
