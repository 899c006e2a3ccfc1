#!/bin/sh
# MVCVT190 on a full disk (a small tmpfs): the conversion stops with the Disk
# full report, keeps the old header file and leaves no part of a record in
# the work file; --check foresees the stop and changes nothing.
# Needs root for mounts (CI runs as root; a user namespace stands in otherwise).
# Usage: sh converter_disk_full_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
. "$(dirname "$0")/lib_mounts.sh"
setup "$1" converter_disk_full

mkdir -p "$WORK/full"
cat >"$WORK/full.sh" <<'EOF'
set -eu
dir=$1 cvt=$2 check=$3
mount -t tmpfs -o size=256k tmpfs "$dir"
mkdir -p "$dir/MORVEL/DATA"
cp "$dir.cfg" "$dir/MORVEL/MORVEL.CFG"
cp "$dir.are" "$dir/MORVEL/DATA/MORVEL.ARE"
head -c 160000 /dev/urandom > "$dir/MORVEL/DATA/A1.HDR"
cp "$dir/MORVEL/DATA/A1.HDR" "$dir.hdr"
cd "$dir/MORVEL"
if [ "$check" = check ]; then
    before=$(find "$dir" -printf '%p %s %T@ %C@\n' | sort)
    status=0
    MORVEL_DRIVES="C=$dir" "$cvt" --check > "$dir.out" 2>&1 || status=$?
    echo "$status" > "$dir.status"
    [ "$before" = "$(find "$dir" -printf '%p %s %T@ %C@\n' | sort)" ] || echo changed > "$dir.status"
    exit 0
fi
status=0
MORVEL_DRIVES="C=$dir" "$cvt" > "$dir.out" 2>&1 || status=$?
echo "$status" > "$dir.status"
cmp -s DATA/A1.HDR "$dir.hdr" && echo kept > "$dir.kept"
[ -f 'DATA/A1.H$$' ] && echo $(( $(wc -c < 'DATA/A1.H$$') % 210 )) > "$dir.rest"
exit 0
EOF
install_morvel "$WORK/src" 1
cp "$WORK/src/MORVEL/MORVEL.CFG" "$WORK/full.cfg"
cp "$WORK/src/MORVEL/DATA/MORVEL.ARE" "$WORK/full.are"
in_mount_namespace sh "$WORK/full.sh" "$WORK/full" "$BIN/mvcvt190" run || fail "could not set up a tmpfs"
[ "$(cat "$WORK/full.status")" -eq 255 ] || fail "full disk: status $(cat "$WORK/full.status"): $(cat "$WORK/full.out")"
grep -q "^Disk full in module MVCVT190 at address 0002:0080" "$WORK/full.out" || fail "full disk report: $(cat "$WORK/full.out")"
[ -f "$WORK/full.kept" ] || fail "the old header file was not kept"
[ "$(cat "$WORK/full.rest" 2>/dev/null || echo 0)" -eq 0 ] || fail "the work file holds part of a record"
in_mount_namespace sh "$WORK/full.sh" "$WORK/full" "$BIN/mvcvt190" check || fail "could not set up a tmpfs"
[ "$(cat "$WORK/full.status")" = 1 ] || fail "--check on a full disk: status $(cat "$WORK/full.status"): $(cat "$WORK/full.out")"
grep -q "^Would stop: Disk full in module MVCVT190 at address 0002:0080" "$WORK/full.out" ||
    fail "--check on a full disk: $(cat "$WORK/full.out")"
echo "converter_disk_full: passed"
