#!/bin/sh
# MVFILE chooses a file: from C:\MAIL up to C:\, into DOCS, back up with the
# parent line, into DOCS again, and Enter on LETTER.TXT; _.TMP in the start
# directory then holds its DOS path, and the status is 0.
# Usage: sh picker_choose_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" picker_choose

mkdir -p "$WORK/c/MAIL" "$WORK/c/DOCS"
printf 'dear sir\r\n' >"$WORK/c/DOCS/LETTER.TXT"
printf 'read me\r\n' >"$WORK/c/README.TXT"
# Fixed times, so the list can be compared in full.
touch -d "1995-02-01 10:30" "$WORK/c/MAIL" "$WORK/c/DOCS" "$WORK/c/DOCS/LETTER.TXT" "$WORK/c/README.TXT" "$WORK/c"

cat >"$WORK/mail.screen" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30




















 Esc=Exit │ Select a file and press ◄┘
EOF
cat >"$WORK/root.screen" <<'EOF'
▒▒ C:\
 ▒▒▒ C           <disk>
 DOCS         ♦   <dir>  02-01-95 10:30
 MAIL         ♦   <dir>  02-01-95 10:30
 README.TXT           9  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF
cat >"$WORK/docs.screen" <<'EOF'
▒▒ C:\DOCS
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 LETTER.TXT          10  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF

start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
# The highlight starts on the parent line.
assert_screen "C:\\MAIL" <"$WORK/mail.screen"
keys Enter
# C:\ lists drive C, then DOCS, MAIL, README.TXT; the highlight starts on the drive.
assert_screen "C:\\" <"$WORK/root.screen"
keys Down Enter
assert_screen "C:\\DOCS" <"$WORK/docs.screen"
# Back up with the parent line, and into DOCS again.
keys Enter
assert_screen "C:\\ again" <"$WORK/root.screen"
keys Down Enter
assert_screen "C:\\DOCS again" <"$WORK/docs.screen"
keys Down Enter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"

[ -f "$WORK/c/MAIL/_.TMP" ] || fail "no _.TMP in the start directory"
printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_choose: passed"
