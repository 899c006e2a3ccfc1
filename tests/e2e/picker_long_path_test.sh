#!/bin/sh
# A current directory longer than the title row: row 1 holds its start, the
# list begins on row 2, and row 25 holds the status bar.
# Usage: sh picker_long_path_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_long_path

# A path of more than 2,000 characters in DOS form (DEEP\, then DIRECTOR\ 223 times).
deep="$WORK/c/DEEP"
n=0
while [ $n -lt 223 ]; do
    deep="$deep/DIRECTOR"
    n=$((n + 1))
done
mkdir -p "$deep"
touch -d "1995-02-01 10:30" "$deep" "$(dirname "$deep")"

as_ordinary_user "$WORK/c"
start_picker "$deep"
assert_screen "the list in a deep directory" <<'EOF'
▒▒ C:\DEEP\DIRECTOR\DIRECTOR\DIRECTOR\DIRECTOR\DIRECTOR\DIRECTOR\DIRECTOR\DIRECT
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30




















 Esc=Exit │ Select a file and press ◄┘
EOF
keys Escape
[ "$(wait_status)" = 0 ] || fail "status $(cat "$WORK/status")"
echo "picker_long_path: passed"
