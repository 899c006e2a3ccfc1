#!/bin/sh
# Directories that may be searched but not listed, as another user's home
# directory often is (mode 711): the picker starts below one, shows where it
# is and walks through it, and mvpath translates the path it leaves. A start
# directory that may be written but not listed (mode 333) is still the start
# directory: its list holds what can be shown, and _.TMP is made in it.
# Usage: sh picker_unlisted_dir_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_unlisted_dir

home="$WORK/c/home/other"
mkdir -p "$home/shared/Old Letters" "$home/drop"
printf 'read me\r\n' >"$WORK/c/home/README.TXT"
printf 'dear Ann\r\n' >"$home/shared/Old Letters/Letter to Ann.txt"
printf 'notes\r\n' >"$home/shared/Old Letters/NOTES.TXT"
as_ordinary_user "$WORK/c"
touch -d "1995-02-01 10:30" "$home/shared/Old Letters" "$home/shared" "$home/drop" "$home" "$WORK/c/home"
# Searched but never listed by anyone, as a 711 directory is by all but its
# owner (who the test user may be).
chmod 111 "$home"
chmod 333 "$home/drop"
run_mvpath() { (cd "$1" && shift && MORVEL_DRIVES="C=$WORK/c" $AS_USER "$BIN/mvpath" "$@"); }

# Started two levels below it, a file is chosen there.
start_picker "$home/shared/Old Letters"
wait_for 'Esc=Exit'
shows 'C:\HOME\OTHER\SHARED\OLD~AFP0' || fail "the title does not show the start directory"
shows 'LET~' || fail "the files are not listed"
keys Down Enter
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status") below the 711 directory"
path=$(tr -d '\r' <"$home/shared/Old Letters/_.TMP")
case "$path" in 'C:\HOME\OTHER\SHARED\OLD~AFP0\LET~'*.TXT) ;; *) fail "_.TMP holds $path" ;; esac
[ "$(run_mvpath "$WORK/c" "$path")" = "$home/shared/Old Letters/Letter to Ann.txt" ] ||
    fail "mvpath from C:\\ translates $path to $(run_mvpath "$WORK/c" "$path")"
[ "$(run_mvpath "$home/shared" --dos "Old Letters/NOTES.TXT")" = 'C:\HOME\OTHER\SHARED\OLD~AFP0\NOTES.TXT' ] ||
    fail "mvpath --dos gives $(run_mvpath "$home/shared" --dos "Old Letters/NOTES.TXT")"

# Started in the 333 directory: its own list is the drive, root and parent
# lines. Up in the 711 directory, the one name known is the start
# directory's; one more up, C:\HOME lists as usual, and README.TXT there is
# chosen: _.TMP is made in the start directory.
cat >"$WORK/drop.screen" <<'EOF2'
▒▒ C:\HOME\OTHER\DROP
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30




















 Esc=Exit │ Select a file and press ◄┘
EOF2
start_picker "$home/drop"
assert_screen "the 333 start directory" <"$WORK/drop.screen"
keys Enter
assert_screen "the directory that cannot be listed" <<'EOF2'
▒▒ C:\HOME\OTHER
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 DROP         ♦   <dir>  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF2
keys Enter
wait_for 'README.TXT'
keys Down Down Enter
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status") in the 333 directory"
[ "$(cat "$home/drop/_.TMP")" = "$(printf 'C:\\HOME\\README.TXT\r')" ] || fail "_.TMP holds $(od -c "$home/drop/_.TMP")"
echo "picker_unlisted_dir: passed"
