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
touch -d '1995-02-01 10:30' "$WORK/c/MAIL" "$WORK/c/DOCS" "$WORK/c/DOCS/LETTER.TXT" "$WORK/c/README.TXT"

start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' '$BIN/mvfile'"
# The highlight starts on the parent line.
assert_screen "C:\\MAIL" <<'EOF'
EOF
keys Enter
# C:\ lists drive C, then DOCS, MAIL, README.TXT; the highlight starts on the drive.
assert_screen "C:\\" <<'EOF'
EOF
keys Down Enter
assert_screen "C:\\DOCS" <<'EOF'
EOF
keys Enter
wait_for 'README.TXT'
keys Down Enter
wait_for 'LETTER.TXT'
keys Down Enter
[ "$(wait_status)" = 0 ] || fail "exit status $(cat "$WORK/status") after a choice"

[ -f "$WORK/c/MAIL/_.TMP" ] || fail "no _.TMP in the start directory"
printf 'C:\\DOCS\\LETTER.TXT\r\n' | cmp -s - "$WORK/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$WORK/c/MAIL/_.TMP")"
echo "picker_choose: passed"
