#!/bin/sh
# MVFILE on a slow FUSE file system: each Enter reads the new directory once;
# the busy mark is on screen while that read waits; and SIGTERM during a read
# that hangs gives the terminal back at once, while the read still hangs.
# Usage: sh picker_slow_disk_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_slow_disk
[ -e /dev/fuse ] || skip "this machine has no /dev/fuse"
[ -x "$BIN/slow_fs" ] || skip "slow_fs was not built (FUSE 3, libfuse3-dev, is missing)"
if [ "$(id -u)" -ne 0 ] && ! command -v fusermount3 >/dev/null; then
    skip "not root and no fusermount3 to mount with"
fi

# C: is the slow file system: MAIL holds LETTER.TXT, DOCS A.TXT and B.TXT;
# a read of HANG waits until $WORK/gate exists. Each read is logged.
mkdir -p "$WORK/c"
SLOW_FS_LOG="$WORK/reads" SLOW_FS_GATE="$WORK/gate" SLOW_FS_DELAY_MS=20 "$BIN/slow_fs" "$WORK/c" -f 2>"$WORK/slow_fs.err" &
FS_PID=$!
# The picker, whose directory is on the mount, goes first.
unmount() {
    : >"$WORK/gate"
    stop_server
    fusermount3 -u "$WORK/c" 2>/dev/null || umount "$WORK/c" 2>/dev/null || umount -l "$WORK/c" 2>/dev/null || true
    kill "$FS_PID" 2>/dev/null || true
}
trap 'unmount; cleanup' EXIT
# FUSE may be closed to this user (/dev/fuse only for root, as in some
# containers): the file system then ends at once, refused, and the test cannot
# run. Any other end is a fault of the file system.
mounted() { mountpoint -q "$WORK/c"; }
mount_settled() { mounted || ! kill -0 "$FS_PID" 2>/dev/null; }
retry "the slow file system neither mounted nor ended" mount_settled
if ! mounted; then
    grep -q 'Permission denied\|Operation not permitted' "$WORK/slow_fs.err" ||
        fail "the slow file system ended: $(cat "$WORK/slow_fs.err")"
    skip "the slow file system could not be mounted: $(head -n 1 "$WORK/slow_fs.err")"
fi

start_picker "$WORK/c/MAIL"
wait_for 'LETTER.TXT'
# reads_are "LINES": the reads logged since the last check, then forgotten.
reads_are() {
    [ "$(cat "$WORK/reads")" = "$1" ] || fail "reads of the directory: $(tr '\n' ';' <"$WORK/reads") instead of $(echo "$1" | tr '\n' ';')"
    : >"$WORK/reads"
}
: >"$WORK/reads"
keys Enter  # the parent line: C:\
wait_for 'HANG'
reads_are "read /
done /"
keys Down Enter  # DOCS
wait_for 'B.TXT'
reads_are "read /DOCS
done /DOCS"

keys Enter Down Down  # back to C:\, on HANG
wait_for 'HANG'
retry "the highlight did not reach HANG" sh -c "tmux -L '$E2E_SOCKET' capture-pane -p -e -t t | grep -qF '47m HANG'"
keys Enter
retry "HANG was never read" grep -q 'read /HANG' "$WORK/reads"
[ "$(row 1)" = "▒▒ ♦" ] || fail "no busy mark while HANG is read: row 1 is '$(row 1)'"

kill -TERM "$(cat "$WORK/run/pid")"
wait_flags 01
grep -q 'done /HANG' "$WORK/reads" && fail "the terminal came back only after the read"
: >"$WORK/gate"
[ "$(wait_status)" = 143 ] || fail "status $(cat "$WORK/status") after SIGTERM, not 143"
echo "picker_slow_disk: passed"
