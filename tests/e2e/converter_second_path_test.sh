#!/bin/sh
# A second path to the same data directory that does not pass locks on (a
# bindfs view of it): while a conversion runs through the direct path, a run
# from a second configuration whose DataPath names the view is refused by
# the lock file in the data directory and changes nothing; the first
# finishes as usual.
# Usage: sh converter_second_path_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
. "$(dirname "$0")/lib_mounts.sh"
setup "$1" converter_second_path

command -v bindfs >/dev/null || skip "bindfs is not installed (make deps installs it)"
if ! strace -f -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here"
fi
install_morvel "$WORK/one" 3
cp -a "$WORK/one" "$WORK/ref"
run_converter "$WORK/ref"
[ "$status" -eq 0 ] || fail "reference run: $(cat "$WORK/ref.out")"
mkdir "$WORK/one/VIEW" "$WORK/one/COPY"
{ field "Morvel 1.80" 14; zeros 86; field 'C:\VIEW\' 40; zeros 134; field "Springfield BBS" 25; zeros 572; } \
    >"$WORK/one/COPY/MORVEL.CFG"
cp "$WORK/one/COPY/MORVEL.CFG" "$WORK/copy.cfg"

# Where it may mount: the view, the first run held before its stamp, the
# run from the copy, the first let go.
cat >"$WORK/view.sh" <<'EOF2'
set -eu
here=$1 BIN=$2 WORK=$3
. "$here/lib.sh"
. "$here/lib_converter.sh"
view="$WORK/one/VIEW"
cleanup() { umount "$view" 2>/dev/null || fusermount3 -u "$view" 2>/dev/null || fusermount -u "$view" 2>/dev/null || true; }
bindfs -f "$WORK/one/MORVEL/DATA" "$view" 2>"$WORK/bindfs.err" &
i=0
until [ -e "$view/MORVEL.ARE" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || { echo "bindfs did not mount: $(cat "$WORK/bindfs.err")" >"$WORK/view.failed"; exit 0; }
    sleep 0.1
done
start_stopped_conversion "$WORK/one"
status=0
(cd "$WORK/one/COPY" && MORVEL_DRIVES="C=$WORK/one" "$BIN/mvcvt190") >"$WORK/copy.out" 2>&1 || status=$?
echo "$status" >"$WORK/copy.status"
let_go
cleanup
wait
EOF2
in_mount_namespace sh ${E2E_TRACE_INNER:+-x} "$WORK/view.sh" "$(cd "$(dirname "$0")" && pwd)" "$BIN" "$WORK" || fail "the view could not be set up"
[ ! -f "$WORK/view.failed" ] || skip "$(cat "$WORK/view.failed")"
[ "$(cat "$WORK/copy.status")" -eq 255 ] || fail "run through the view meanwhile: $(cat "$WORK/copy.out")"
grep -q "^File already exists in module MVCVT190 at address 0001:0090" "$WORK/copy.out" ||
    fail "run through the view meanwhile: $(cat "$WORK/copy.out")"
cmp -s "$WORK/one/COPY/MORVEL.CFG" "$WORK/copy.cfg" || fail "the refused run stamped its configuration"
[ "$(cat "$WORK/first.status")" -eq 0 ] || fail "first run: $(cat "$WORK/first.out")"
converted_like_reference "$WORK/one/MORVEL" "$WORK/ref/MORVEL"
echo "converter_second_path: passed"
