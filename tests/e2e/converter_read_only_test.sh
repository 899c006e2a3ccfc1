#!/bin/sh
# MVCVT190 where nothing may be written: a data directory that takes no new
# files, and a whole installation on a read-only mount (MORVEL.CFG cannot be
# stamped). --check foresees the stop, the conversion reports it, and
# neither changes anything. Needs root for mounts (CI runs as root; a user
# namespace stands in otherwise). Usage: sh converter_read_only_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
. "$(dirname "$0")/lib_mounts.sh"
setup "$1" converter_read_only

# A read-only bind mount of the data directory.
cat >"$WORK/ro.sh" <<'EOF'
set -eu
mount --bind "$1/MORVEL/DATA" "$1/MORVEL/DATA"
mount -o remount,bind,ro "$1/MORVEL/DATA"
cd "$1/MORVEL"
status=0
MORVEL_DRIVES="C=$1" "$2" "$3" > "$1.out" 2>&1 || status=$?
echo "$status" > "$1.status"
EOF
install_morvel "$WORK/ro" 2
before=$(state "$WORK/ro")
in_mount_namespace sh "$WORK/ro.sh" "$WORK/ro" "$BIN/mvcvt190" --check || fail "could not bind-mount read-only"
[ "$(cat "$WORK/ro.status")" -eq 1 ] || fail "--check read-only: $(cat "$WORK/ro.out")"
grep -q "^Would stop: Permission denied in module MVCVT190 at address 0002:0060" "$WORK/ro.out" ||
    fail "--check read-only: $(cat "$WORK/ro.out")"
[ "$(state "$WORK/ro")" = "$before" ] || fail "--check read-only changed the installation"

# The whole installation on a read-only mount.
cat >"$WORK/rocfg.sh" <<'EOF'
set -eu
mount --bind "$1" "$1"
mount -o remount,bind,ro "$1"
cd "$1/MORVEL"
status=0
MORVEL_DRIVES="C=$1" "$2" --check > "$1.check.out" 2>&1 || status=$?
echo "$status" > "$1.check.status"
status=0
MORVEL_DRIVES="C=$1" "$2" > "$1.convert.out" 2>&1 || status=$?
echo "$status" > "$1.convert.status"
EOF
install_morvel "$WORK/rocfg" 1
before=$(state "$WORK/rocfg")
in_mount_namespace sh "$WORK/rocfg.sh" "$WORK/rocfg" "$BIN/mvcvt190" || fail "could not bind-mount read-only"
[ "$(cat "$WORK/rocfg.check.status")" -eq 1 ] || fail "--check read-only MORVEL.CFG: $(cat "$WORK/rocfg.check.out")"
grep -q "^Would stop: Permission denied in module MVCVT190 at address 0001:0010" "$WORK/rocfg.check.out" ||
    fail "--check read-only MORVEL.CFG: $(cat "$WORK/rocfg.check.out")"
grep -q "^Permission denied in module MVCVT190 at address 0001:0010" "$WORK/rocfg.convert.out" ||
    fail "conversion on a read-only mount: $(cat "$WORK/rocfg.convert.out")"
[ "$(state "$WORK/rocfg")" = "$before" ] || fail "a read-only installation changed"
echo "converter_read_only: passed"
