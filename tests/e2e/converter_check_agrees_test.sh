#!/bin/sh
# MVCVT190 --check against the run itself, on installations spoiled in the
# ways a user meets: immutable and append-only files, files of another user,
# a small disk with few inodes, a leftover that frees room and one that frees
# nothing, a header file whose new file would pass 4 GiB. For each: --check
# changes nothing, and its verdict and first "Would stop" are what the run
# then does. Cases that need what this machine lacks are skipped with a reason.
# Usage: sh converter_check_agrees_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
. "$(dirname "$0")/lib_mounts.sh"
setup "$1" converter_check_agrees

# pair.sh DIR CVT [PREFIX...]: --check, then the run, in DIR/MORVEL with DIR
# as C:, as PREFIX runs them; outputs and statuses land beside DIR, and
# DIR.changed when the check changed anything.
cat >"$WORK/pair.sh" <<'EOF2'
dir=$1 cvt=$2
shift 2
look() { (cd "$dir" && find . -printf '%p %s %T@ %C@ %i %m\n' | sort && find . -type f -size -1M | sort | xargs md5sum); }
before=$(look)
rm -f "$dir.changed"
status=0
(cd "$dir/MORVEL" && MORVEL_DRIVES="C=$dir" "$@" "$cvt" --check) >"$dir.check" 2>&1 || status=$?
echo "$status" >"$dir.check.status"
[ "$before" = "$(look)" ] || echo changed >"$dir.changed"
status=0
(cd "$dir/MORVEL" && MORVEL_DRIVES="C=$dir" "$@" "$cvt") >"$dir.run" 2>&1 || status=$?
echo "$status" >"$dir.run.status"
EOF2

# agrees NAME DIR: the check's verdict and first stop are the run's.
agrees() {
    name=$1 dir=$2
    [ ! -f "$dir.changed" ] || fail "$name: --check changed the installation: $(cat "$dir.check")"
    check=$(cat "$dir.check.status") run=$(cat "$dir.run.status")
    first=$(grep -m1 '^Would stop: ' "$dir.check" | sed -e 's/^Would stop: //' | tr -d '\r' || true)
    report=$(grep -m1 ' in module MVCVT190 at address ' "$dir.run" | tr -d '\r' || true)
    case "$check/$run" in
    0/0) ;;
    1/255) [ "$first" = "$report" ] ||
        fail "$name: --check would stop with '$first', the run stopped with '$report'$(printf '\n')$(cat "$dir.check")" ;;
    *) fail "$name: --check gave $check, the run $run$(printf '\n')--- check:$(printf '\n')$(cat "$dir.check")$(printf '\n')--- run:$(printf '\n')$(cat "$dir.run")" ;;
    esac
    [ "${3:-}" = "" ] || [ "$report" = "$3" ] || fail "$name: expected the run to stop with '$3', it gave '$report' ($run)"
    echo "  $name: check and run agree (${report:-finished})"
}

# case_plain NAME EXPECTED SPOIL [PREFIX...]: an installation of three areas,
# spoiled by SPOIL in its data directory, checked and run as PREFIX.
case_plain() {
    name=$1 expected=$2 spoil=$3
    shift 3
    dir="$WORK/$name"
    install_morvel "$dir" 3
    (cd "$dir/MORVEL/DATA" && eval "$spoil")
    sh "$WORK/pair.sh" "$dir" "$BIN/mvcvt190" "$@"
    chattr -R -i -a "$dir" 2>/dev/null || true
    agrees "$name" "$dir" "$expected"
}

# Immutable and append-only files: chattr on a file system that keeps the flags.
if touch "$WORK/flag" && chattr +i "$WORK/flag" 2>/dev/null; then
    chattr -i "$WORK/flag"
    case_plain immutable-header "Path/File access error in module MVCVT190 at address 0002:0020" "chattr +i A2.HDR"
    case_plain append-only-header "Path/File access error in module MVCVT190 at address 0002:0020" "chattr +a A2.HDR"
    case_plain immutable-work "Path/File access error in module MVCVT190 at address 0002:0040" \
        "echo old > 'A3.H\$\$' && chattr +i 'A3.H\$\$'"
    case_plain append-only-bak "Path/File access error in module MVCVT190 at address 0002:0050" \
        "head -c 160 A2.HDR > A2.bak && chattr +a A2.bak"
    case_plain immutable-config "Path/File access error in module MVCVT190 at address 0001:0010" "chattr +i ../MORVEL.CFG"
    case_plain append-only-data "Path/File access error in module MVCVT190 at address 0002:0050" \
        "head -c 160 A1.HDR > A1.bak && chattr +a ."
else
    echo "  skipped immutable and append-only files: chattr +i is refused in $WORK (no such flags, or not root)"
fi

# Files of another user, the run made as an ordinary user.
if [ "$(id -u)" -eq 0 ]; then
    NOBODY="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 755 "$WORK"
    case_plain root-header "Path/File access error in module MVCVT190 at address 0002:0020" \
        "chown -R 65534:65534 ../.. && chown 0:0 A2.HDR" $NOBODY
    case_plain root-config "Path/File access error in module MVCVT190 at address 0001:0010" \
        "chown -R 65534:65534 ../.. && chown 0:0 ../MORVEL.CFG" $NOBODY
    case_plain root-bak-sticky "Path/File access error in module MVCVT190 at address 0002:0050" \
        "chown -R 65534:65534 ../.. && head -c 160 A3.HDR > A3.bak && chown 0:0 . A3.bak && chmod 1777 ." $NOBODY
    # A data directory the user may not write: the lock file, the first file made there.
    case_plain root-data-dir "Path/File access error in module MVCVT190 at address 0001:0090" \
        "chown -R 65534:65534 ../.. && echo old > 'A1.H\$\$' && chown 0:0 ." $NOBODY
    case_plain nobody-good "" "chown -R 65534:65534 ../.." $NOBODY
else
    echo "  skipped files of another user: only root can make them here"
fi

# Leftovers that are links of the header file itself: deleting one changes
# the header file's link count and change time, which no writer does.
case_plain hard-linked-leftover-bak "" "ln A2.HDR A2.bak"
case_plain hard-linked-leftover-work "" "ln A3.HDR 'A3.H\$\$'"

# Small disks: a tmpfs of its own, mounted in a namespace of its own.
cat >"$WORK/tmpfs.sh" <<'EOF2'
set -eu
dir=$1 cvt=$2 options=$3 spoil=$4 pair=$5 src=$6
mkdir -p "$dir"
mount -t tmpfs -o "$options" tmpfs "$dir"
cp -a "$src/." "$dir/"
(cd "$dir/MORVEL/DATA" && eval "$spoil")
sh "$pair" "$dir" "$cvt"
EOF2
# case_tmpfs NAME EXPECTED OPTIONS SPOIL: one area of 2000 records on a tmpfs.
case_tmpfs() {
    name=$1 expected=$2
    src="$WORK/$name.src"
    install_morvel "$src" 2
    head -c 320000 /dev/urandom >"$src/MORVEL/DATA/A1.HDR"
    in_mount_namespace sh "$WORK/tmpfs.sh" "$WORK/$name" "$BIN/mvcvt190" "$3" "$4" "$WORK/pair.sh" "$src" ||
        fail "$name: could not set up a tmpfs"
    agrees "$name" "$WORK/$name" "$expected"
}
if can_mount; then
    # 1 MiB: the new file (420000 bytes) fits only once the leftover backup
    # (a copy of the header file, which holds its records) is gone.
    case_tmpfs bak-frees-room "" size=1m "cp A1.HDR A1.bak"
    # The same leftover with a second link frees nothing.
    case_tmpfs hard-linked-bak "Disk full in module MVCVT190 at address 0002:0080" size=1m \
        "cp A1.HDR A1.bak && ln A1.bak ../KEEP.BAK"
    case_tmpfs no-room "Disk full in module MVCVT190 at address 0002:0080" size=600k ":"
    # Inodes: as many as the installation needs with the run's lock file and
    # progress record, and none for a work file.
    case_tmpfs few-inodes "Disk full in module MVCVT190 at address 0002:0060" size=4m,nr_inodes=10 ":"
else
    echo "  skipped small disks: no mount namespace here"
fi

# A header file of 3.3 GB (sparse): its new file would pass 4 GiB, which a
# DOS file cannot. The run writes 4 GiB first, so it needs that room.
big="$WORK/big"
install_morvel "$big" 2
truncate -s 3300000000 "$big/MORVEL/DATA/A2.HDR"
free_kib=$(df -Pk "$WORK" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -gt 6000000 ]; then
    sh "$WORK/pair.sh" "$big" "$BIN/mvcvt190"
    agrees sparse-header "$big" "Disk full in module MVCVT190 at address 0002:0080"
    grep -q "would pass 4 GiB" "$big.check" || fail "sparse-header: the check does not say why: $(cat "$big.check")"
else
    echo "  skipped the 3.3 GB header file: less than 6 GB free in $WORK"
fi
echo "converter_check_agrees: passed"
