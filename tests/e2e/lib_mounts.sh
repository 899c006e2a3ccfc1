# Mounts for the scripts that need a real file system of their own (a full
# tmpfs, a read-only one), sourced after lib.sh.

# can_mount: whether the test may mount, and how (E2E_MOUNTS): in a private
# mount namespace (as root, else in a user namespace of its own), or where
# the machine allows neither (a container, a chroot without user
# namespaces) but root may mount, directly.
can_mount() {
    if [ -z "${E2E_MOUNTS:-}" ]; then
        mkdir -p "$WORK/mount-probe"
        if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
            E2E_MOUNTS="unshare -m"
        elif [ "$(id -u)" -ne 0 ] && unshare -rm true 2>/dev/null; then
            E2E_MOUNTS="unshare -rm"
        elif [ "$(id -u)" -eq 0 ] && mount -t tmpfs tmpfs "$WORK/mount-probe" 2>/dev/null; then
            umount "$WORK/mount-probe"
            E2E_MOUNTS=direct
        else
            E2E_MOUNTS=none
        fi
    fi
    [ "$E2E_MOUNTS" != none ]
}

# in_mount_namespace COMMAND...: runs COMMAND where it may mount, so that its
# mounts outlive it in no other process; mounted directly, what it mounted
# under $WORK is unmounted after it. Where nothing may be mounted, the test
# is skipped.
in_mount_namespace() {
    if ! can_mount; then
        if [ "$(id -u)" -eq 0 ]; then
            skip "needs mounts, and this machine lets root make none (no mount namespace, no mount)"
        fi
        skip "needs mounts: run it as root, or allow unprivileged user namespaces"
    fi
    if [ "$E2E_MOUNTS" = direct ]; then
        mounts_status=0
        "$@" || mounts_status=$?
        unmount_work
        return "$mounts_status"
    fi
    $E2E_MOUNTS "$@"
}

# Every mount under $WORK, innermost and latest first, until none is left.
unmount_work() {
    for _ in 1 2 3 4 5 6 7 8; do
        points=$(awk -v work="$WORK/" 'index($5, work) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
        [ -n "$points" ] || return 0
        for point in $points; do umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true; done
    done
}
