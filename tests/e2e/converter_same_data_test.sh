#!/bin/sh
# Two configurations naming one data directory: while a conversion holds the
# area list, a run from the other configuration is refused and changes
# nothing; run after the first, it passes over every area.
# Usage: sh converter_same_data_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_same_data

if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
install_morvel "$WORK/one" 3
cp -a "$WORK/one" "$WORK/ref"
run_converter "$WORK/ref"
[ "$status" -eq 0 ] || fail "reference run: $(cat "$WORK/ref.out")"
# A copy of the installation's configuration, its DataPath absolute.
mkdir "$WORK/one/COPY"
{ field "Morvel 1.80" 14; zeros 86; field 'C:\MORVEL\DATA\' 40; zeros 134; field "Springfield BBS" 25; zeros 572; } \
    >"$WORK/one/COPY/MORVEL.CFG"
cp "$WORK/one/COPY/MORVEL.CFG" "$WORK/copy.cfg"
copy_run() {
    status=0
    (cd "$WORK/one/COPY" && MORVEL_DRIVES="C=$WORK/one" "$BIN/mvcvt190") >"$WORK/copy.out" 2>&1 || status=$?
}

# The first run stops in its first write (the stamp), the area list held,
# and goes on only when the run from the copy is done.
inode=$(stat -c %i "$WORK/one/MORVEL/DATA/MORVEL.ARE")
start_stopped_conversion "$WORK/one"
holds_data() { grep -q "OFDLCK ADVISORY *WRITE .*:$inode " /proc/locks; }
retry "the first run never locked the area list" holds_data
copy_run
[ "$status" -eq 255 ] || fail "run from the copy meanwhile: status $status: $(cat "$WORK/copy.out")"
grep -q "^Path/File access error in module MVCVT190 at address 0001:0080" "$WORK/copy.out" ||
    fail "run from the copy meanwhile: $(cat "$WORK/copy.out")"
grep -q "another conversion of the data directory" "$WORK/copy.out" ||
    fail "run from the copy does not say why: $(cat "$WORK/copy.out")"
cmp -s "$WORK/one/COPY/MORVEL.CFG" "$WORK/copy.cfg" || fail "the refused run stamped its configuration"
kill -CONT "$first"
wait
[ "$(cat "$WORK/first.status")" -eq 0 ] || fail "first run: $(cat "$WORK/first.out")"
converted_like_reference "$WORK/one/MORVEL" "$WORK/ref/MORVEL"

# Afterwards the copy's run passes over every area and changes no data.
copy_run
[ "$status" -eq 0 ] || fail "run from the copy afterwards: status $status: $(cat "$WORK/copy.out")"
[ "$(grep -c "^Already converted: " "$WORK/copy.out")" -eq 3 ] || fail "not passed over: $(cat "$WORK/copy.out")"
grep -q "^Converting: " "$WORK/copy.out" && fail "converted again: $(cat "$WORK/copy.out")"
converted_like_reference "$WORK/one/MORVEL" "$WORK/ref/MORVEL"
echo "converter_same_data: passed"
