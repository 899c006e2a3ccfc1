#!/bin/sh
# MVCVT190 as a program among others on a Linux host: closed standard
# descriptors, two runs at once, a pipe closed early, titles with control
# bytes on a real terminal (tmux), a full tmpfs, and the --check dry run on
# good and faulty installations. Needs root for mounts (CI runs as root; a
# user namespace stands in otherwise). Usage: sh converter_test.sh <build>/bin
set -eu

BIN=$(cd "$1" && pwd)
CVT="$BIN/mvcvt190"
[ -x "$CVT" ] || { echo "FAIL: $CVT is not built"; exit 1; }

WORK=$(mktemp -d)
SOCKET=$(basename "$WORK")
cleanup() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    exit 1
}

field() { printf "%-$2.$2s" "$1"; }
zeros() { head -c "$1" /dev/zero; }
area() { zeros 25; field "$1" 59; zeros 1; field "$2" 8; zeros 139; }

# install DIR AREAS [TITLE]: MORVEL.CFG in DIR/MORVEL, DataPath DATA\, and
# AREAS areas A1, A2... of 3 records (the first titled TITLE).
install() {
    mkdir -p "$1/MORVEL/DATA"
    { field "Morvel 1.80" 14; zeros 86; field 'DATA\' 40; zeros 134; field "Springfield BBS" 25; zeros 572; } \
        > "$1/MORVEL/MORVEL.CFG"
    n=1
    while [ "$n" -le "$2" ]; do
        if [ "$n" -eq 1 ]; then area "${3:-First area}" A1; else area "Area $n" "A$n"; fi
        head -c 480 /dev/urandom > "$1/MORVEL/DATA/A$n.HDR"
        n=$((n + 1))
    done > "$1/MORVEL/DATA/MORVEL.ARE"
}

# run DIR [ARGS...]: the converter in DIR/MORVEL with DIR as C:, output in DIR.out.
run() {
    dir=$1
    shift
    status=0
    (cd "$dir/MORVEL" && MORVEL_DRIVES="C=$dir" "$CVT" "$@") > "$dir.out" 2>&1 || status=$?
}

# What a conversion made: every file's name, size and bytes.
contents() { (cd "$1" && find . -type f | sort | xargs md5sum); }
# Everything a dry run must leave alone: names, bytes, sizes, modification
# and change times of files and directories.
state() { (cd "$1" && find . -printf '%p %s %T@ %C@\n' | sort && find . -type f | sort | xargs md5sum); }

# A reference conversion of the same installation, run as usual.
converted_like_reference() {  # dir, reference
    [ "$(contents "$1")" = "$(contents "$2")" ] || fail "$1 is not converted like $2"
}

echo "== closed standard output and input"
install "$WORK/ref" 3
cp -a "$WORK/ref" "$WORK/closed"
run "$WORK/ref"
[ "$status" -eq 0 ] || fail "reference run: status $status: $(cat "$WORK/ref.out")"
cmp -s "$WORK/closed/MORVEL/DATA/MORVEL.ARE" "$WORK/ref/MORVEL/DATA/MORVEL.ARE" || fail "reference changed MORVEL.ARE"
status=0
(cd "$WORK/closed/MORVEL" && MORVEL_DRIVES="C=$WORK/closed" "$CVT" >&- <&-) || status=$?
[ "$status" -eq 0 ] || fail "closed stdout: status $status"
converted_like_reference "$WORK/closed" "$WORK/ref"
status=0
(cd "$WORK/closed/MORVEL" && MORVEL_DRIVES="C=$WORK/closed" "$CVT" >&- 2>&- <&-) || status=$?
[ "$status" -eq 0 ] || fail "second run, all closed: status $status"
converted_like_reference "$WORK/closed" "$WORK/ref"

echo "== a pipe closed after the first line"
install "$WORK/pipe" 200
mkfifo "$WORK/pipe.fifo"
head -1 < "$WORK/pipe.fifo" > /dev/null &
status=0
(cd "$WORK/pipe/MORVEL" && MORVEL_DRIVES="C=$WORK/pipe" "$CVT" > "$WORK/pipe.fifo") || status=$?
wait
[ "$status" -eq 0 ] || fail "piped into head -1: status $status"
[ "$(ls "$WORK/pipe/MORVEL/DATA/"*.bak | wc -l)" -eq 200 ] || fail "not every area was converted"
[ "$(ls "$WORK/pipe/MORVEL/DATA/"*.H\$\$ 2>/dev/null | wc -l)" -eq 0 ] || fail "a work file was left"
for f in "$WORK/pipe/MORVEL/DATA/"*.HDR; do [ "$(wc -c < "$f")" -eq 630 ] || fail "$f not converted"; done

echo "== two runs at once: the second is refused while the first holds MORVEL.CFG"
if strace -f -o /dev/null true 2>/dev/null; then
    install "$WORK/twice" 2
    cp -a "$WORK/twice" "$WORK/twiceref"
    run "$WORK/twiceref"
    # The first run waits 2 s in its first write: the stamp of MORVEL.CFG.
    # (A sanitized build's leak check cannot run under a tracer.)
    (cd "$WORK/twice/MORVEL" && MORVEL_DRIVES="C=$WORK/twice" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000000:when=1 "$CVT" \
        > "$WORK/first.out" 2>&1; echo $? > "$WORK/first.status") &
    sleep 0.7
    status=0
    (cd "$WORK/twice/MORVEL" && MORVEL_DRIVES="C=$WORK/twice" "$CVT" --check) > "$WORK/check.out" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "--check during a run: status $status"
    grep -q "Path/File access error in module MVCVT190 at address 0001:0010" "$WORK/check.out" \
        || fail "--check did not see the running conversion: $(cat "$WORK/check.out")"
    run "$WORK/twice"
    [ "$status" -eq 255 ] || fail "second run: status $status: $(cat "$WORK/twice.out")"
    grep -q "^Path/File access error in module MVCVT190 at address 0001:0010" "$WORK/twice.out" \
        || fail "second run report: $(cat "$WORK/twice.out")"
    wait
    [ "$(cat "$WORK/first.status")" -eq 0 ] || fail "first run: $(cat "$WORK/first.out")"
    converted_like_reference "$WORK/twice" "$WORK/twiceref"
else
    echo "SKIPPED: strace cannot trace here"
fi

echo "== titles with control bytes on a terminal"
install "$WORK/tty" 1 "$(printf 'Bad\033[2J\033]0;owned\007title\tend')"
T() { tmux -L "$SOCKET" "$@"; }
T -f /dev/null new-session -d -s test -x 100 -y 30 \
    "cd '$WORK/tty/MORVEL' && MORVEL_DRIVES='C=$WORK/tty' '$CVT'; echo status \$?; sleep 30"
i=0
until T capture-pane -p -t test | grep -q "^status"; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the run in tmux never ended"
    sleep 0.1
done
screen=$(T capture-pane -p -t test)
echo "$screen" | grep -q "^status 0" || fail "tty run: $screen"
# ESC, BEL and TAB as the PC shows them: an arrow, a bullet, a circle.
echo "$screen" | grep -qF "Converting: Bad←[2J←]0;owned•title○end" || fail "title not shown as glyphs: $screen"
echo "$screen" | grep -q "Finished!" || fail "screen cleared or cut: $screen"
T kill-server

echo "== Disk full on a small tmpfs"
# Mounts happen in a mount namespace of their own: nothing outlives the test.
if [ "$(id -u)" -eq 0 ]; then NS="unshare -m"; else NS="unshare -rm"; fi
mkdir -p "$WORK/full"
cat > "$WORK/full.sh" <<'EOF'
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
install "$WORK/src" 1
cp "$WORK/src/MORVEL/MORVEL.CFG" "$WORK/full.cfg"
cp "$WORK/src/MORVEL/DATA/MORVEL.ARE" "$WORK/full.are"
$NS sh "$WORK/full.sh" "$WORK/full" "$CVT" run || fail "could not set up a tmpfs"
[ "$(cat "$WORK/full.status")" -eq 255 ] || fail "full disk: status $(cat "$WORK/full.status"): $(cat "$WORK/full.out")"
grep -q "^Disk full in module MVCVT190 at address 0002:0080" "$WORK/full.out" || fail "full disk report: $(cat "$WORK/full.out")"
[ -f "$WORK/full.kept" ] || fail "the old header file was not kept"
[ "$(cat "$WORK/full.rest" 2>/dev/null || echo 0)" -eq 0 ] || fail "the work file holds part of a record"
$NS sh "$WORK/full.sh" "$WORK/full" "$CVT" check || fail "could not set up a tmpfs"
[ "$(cat "$WORK/full.status")" = 1 ] || fail "--check on a full disk: status $(cat "$WORK/full.status"): $(cat "$WORK/full.out")"
grep -q "^Would stop: Disk full in module MVCVT190 at address 0002:0080" "$WORK/full.out" \
    || fail "--check on a full disk: $(cat "$WORK/full.out")"

echo "== --check: the verdict, the stop a conversion meets, nothing changed"
# case name | expected status | what --check must say | how the installation is spoiled
check_case() {
    name=$1 expected=$2 says=$3
    dir="$WORK/check-$name"
    install "$dir" 3
    (cd "$dir/MORVEL/DATA" && eval "$4")
    before=$(state "$dir")
    run "$dir" --check
    [ "$status" -eq "$expected" ] || fail "--check $name: status $status: $(cat "$dir.out")"
    grep -qF -- "$says" "$dir.out" || fail "--check $name does not say '$says': $(cat "$dir.out")"
    [ "$(state "$dir")" = "$before" ] || fail "--check $name changed the installation"
    # The report a conversion of the same installation gives.
    case "$says" in
    "Would stop: "*)
        run "$dir"
        [ "$status" -eq 255 ] || fail "conversion of $name: status $status: $(cat "$dir.out")"
        grep -qF -- "${says#Would stop: }" "$dir.out" || fail "conversion of $name: $(cat "$dir.out")" ;;
    esac
}
check_case good 0 "Check passed: a conversion is expected to finish." ":"
check_case good-listing 0 "  3 records" ":"
check_case unsafe 1 "Would stop: Bad file name in module MVCVT190 at address 0002:0010" \
    "{ area One A1; area Two 'A2/x'; } > MORVEL.ARE"
check_case unreadable 1 "Would stop: Path/File access error in module MVCVT190 at address 0002:0020" \
    "rm A2.HDR && mkdir A2.HDR"
check_case readonly-bak 1 "Would stop: Path/File access error in module MVCVT190 at address 0002:0050" \
    "echo old > A2.bak && chmod a-w A2.bak"
check_case system-work 1 "Would stop: File not found in module MVCVT190 at address 0002:0040" "mkfifo 'A3.H\$\$'"
check_case missing-header 0 "Check passed" "rm A2.HDR"
check_case repeated 0 "Already converted: Area 3" "area 'Area 3' A1 >> MORVEL.ARE"
check_case no-config 1 "MORVEL.CFG not found" "rm ../MORVEL.CFG"
check_case converted 1 "Delete this utility, it can only be used once!" \
    "printf 'Morvel 1.90   ' | dd of=../MORVEL.CFG conv=notrunc 2>/dev/null"
# A data directory that takes no new files: a read-only bind mount of it.
cat > "$WORK/ro.sh" <<'EOF'
set -eu
mount --bind "$1/MORVEL/DATA" "$1/MORVEL/DATA"
mount -o remount,bind,ro "$1/MORVEL/DATA"
cd "$1/MORVEL"
status=0
MORVEL_DRIVES="C=$1" "$2" "$3" > "$1.out" 2>&1 || status=$?
echo "$status" > "$1.status"
EOF
install "$WORK/ro" 2
before=$(state "$WORK/ro")
$NS sh "$WORK/ro.sh" "$WORK/ro" "$CVT" --check || fail "could not bind-mount read-only"
[ "$(cat "$WORK/ro.status")" -eq 1 ] || fail "--check read-only: $(cat "$WORK/ro.out")"
grep -q "^Would stop: Permission denied in module MVCVT190 at address 0002:0060" "$WORK/ro.out" \
    || fail "--check read-only: $(cat "$WORK/ro.out")"
[ "$(state "$WORK/ro")" = "$before" ] || fail "--check read-only changed the installation"

# The whole installation on a read-only mount: MORVEL.CFG cannot be stamped.
cat > "$WORK/rocfg.sh" <<'EOF'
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
install "$WORK/rocfg" 1
before=$(state "$WORK/rocfg")
$NS sh "$WORK/rocfg.sh" "$WORK/rocfg" "$CVT" || fail "could not bind-mount read-only"
[ "$(cat "$WORK/rocfg.check.status")" -eq 1 ] || fail "--check read-only MORVEL.CFG: $(cat "$WORK/rocfg.check.out")"
grep -q "^Would stop: Permission denied in module MVCVT190 at address 0001:0010" "$WORK/rocfg.check.out" \
    || fail "--check read-only MORVEL.CFG: $(cat "$WORK/rocfg.check.out")"
grep -q "^Permission denied in module MVCVT190 at address 0001:0010" "$WORK/rocfg.convert.out" \
    || fail "conversion on a read-only mount: $(cat "$WORK/rocfg.convert.out")"
[ "$(state "$WORK/rocfg")" = "$before" ] || fail "a read-only installation changed"

echo "== --help and --version"
"$CVT" --help | grep -q "^Usage: mvcvt190 \[--check\]" || fail "--help"
"$CVT" --version | grep -q "^mvcvt190 " || fail "--version"
status=0
"$CVT" --chek > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a mistyped option: status $status"

echo "PASS"
