#!/bin/sh
# The mail program appending a record to a header file by name while its
# area is converted, at each moment between the copy and the new file taking
# the name: the work file's data sync, the directory sync that makes it, and
# between the two renames. No record is lost. Up to the first rename the run
# stops with every record under NAME.HDR; a header file made again between
# the renames is never renamed onto, and --resume then leaves the backup,
# the only copy of the older records, alone.
# Usage: sh converter_writer_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_writer

if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
head -c 160 /dev/urandom >"$WORK/record"

# The count of the directory syncs of DATA up to the one that follows the
# data sync of A1's work file, in a run of its own over the same layout.
install_morvel "$WORK/count" 2
(cd "$WORK/count/MORVEL" && MORVEL_DRIVES="C=$WORK/count" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -o "$WORK/count.log" -e trace=fsync,fdatasync -P "$WORK/count/MORVEL/DATA" \
    -P "$WORK/count/MORVEL/DATA/A1.H\$\$" "$BIN/mvcvt190" >/dev/null)
directory_sync=$(awk '/^fsync\(/ { n++; if (synced) { print n; exit } } /^fdatasync\(/ { synced = 1 }' "$WORK/count.log")
[ -n "$directory_sync" ] || fail "no directory sync after the work file's: $(cat "$WORK/count.log")"

# writer_case NAME CALL:WHEN NAME: a conversion of two areas held by that
# call on that file of DATA (. for DATA itself), a record appended to A1.HDR
# by name meanwhile, then let go.
writer_case() {
    dir="$WORK/$1"
    install_morvel "$dir" 2
    old="$WORK/$1.old"
    cp "$dir/MORVEL/DATA/A1.HDR" "$old"
    path="$dir/MORVEL/DATA"
    [ "$3" = . ] || path="$path/$3"
    start_held_conversion "$dir" "$2" "$path"
    cat "$WORK/record" >>"$dir/MORVEL/DATA/A1.HDR"
    let_go
    cat "$old" "$WORK/record" >"$WORK/$1.both"
}

for moment in "data-sync fdatasync:when=1 A1.H\$\$" "directory-sync fsync:when=$directory_sync ." ; do
    set -- $moment
    writer_case "$@"
    data="$WORK/$1/MORVEL/DATA"
    [ "$first_status" -eq 255 ] || fail "$1: status $first_status: $(cat "$WORK/first.out")"
    grep -q "^Permission denied in module MVCVT190 at address 0002:00F0" "$WORK/first.out" ||
        fail "$1: $(cat "$WORK/first.out")"
    cmp -s "$data/A1.HDR" "$WORK/$1.both" || fail "$1: A1.HDR does not hold every record"
    [ ! -e "$data/A1.bak" ] || fail "$1: A1.bak was left"
done

# Held by the first rename, A1.HDR is gone: appended to by name, it is made anew.
writer_case renames renameat2:when=1 A1.HDR
data="$WORK/renames/MORVEL/DATA"
[ "$first_status" -eq 255 ] || fail "between the renames: status $first_status: $(cat "$WORK/first.out")"
grep -q "^File already exists in module MVCVT190 at address 0002:00C0" "$WORK/first.out" ||
    fail "between the renames: $(cat "$WORK/first.out")"
cmp -s "$data/A1.HDR" "$WORK/record" || fail "between the renames: A1.HDR is not the record written"
cmp -s "$data/A1.bak" "$WORK/renames.old" || fail "between the renames: A1.bak lost the old records"
run_converter "$WORK/renames" --resume
[ "$status" -eq 1 ] || fail "--resume after it: status $status: $(cat "$WORK/renames.out")"
grep -q "^Cannot finish: First area" "$WORK/renames.out" || fail "--resume after it: $(cat "$WORK/renames.out")"
cmp -s "$data/A1.bak" "$WORK/renames.old" || fail "--resume deleted the only copy of A1's old records"
cmp -s "$data/A1.HDR" "$WORK/record" || fail "--resume changed A1.HDR"
echo "converter_writer: passed"
