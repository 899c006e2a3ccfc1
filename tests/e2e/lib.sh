# Shared by the end-to-end scripts: run a program in an 80 x 25 tmux pane,
# press keys, wait until the screen shows a text, and compare the whole
# screen with a here-document. Each script has its own tmux server and work
# directory, so scripts may run side by side.
#
#   . "$(dirname "$0")/lib.sh"
#   setup "$1" picker_choose            # BIN, WORK, a tmux server of our own
#   start_program "cd '$WORK/c' && '$BIN/mvfile'"
#   keys Down Enter
#   assert_screen <<EOF
#   ...all 25 rows...
#   EOF
set -eu
unset TMUX TMUX_PANE

# A failing wait gives up after this many tenths of a second.
E2E_TRIES=${E2E_TRIES:-200}

# setup BIN-DIR NAME: $BIN, $WORK (removed on exit) and the tmux socket.
setup() {
    BIN=$(cd "$1" && pwd)
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e_$2.XXXXXX")
    chmod 755 "$WORK"
    E2E_NAME="e2e_$2_$$_${WORK##*.}"
    E2E_SERVERS=0
    E2E_SOCKET="$E2E_NAME.0"
    # No status line: the pane is the whole 80 x 25 window. Commands run
    # through sh, in a terminal type the system describes.
    printf 'set-option -g status off\nset-option -g default-shell /bin/sh\nset-option -g default-terminal %s\n' \
        "$(tmux_term)" >"$WORK/.tmux.conf"
    trap cleanup EXIT
    trap 'exit 1' INT TERM HUP
}

cleanup() {
    stop_server
    [ "${E2E_MOUNTS:-}" != direct ] || unmount_work
    chmod -R u+rwx "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
}

T() { tmux -L "$E2E_SOCKET" "$@"; }

# start_program COMMAND [COLUMNS ROWS]: COMMAND in a new pane through sh; its
# exit status lands in $WORK/status, and the pane stays open afterwards.
start_program() {
    stop_server
    rm -f "$WORK/status"
    T -f "$WORK/.tmux.conf" new-session -d -s t -x "${2:-80}" -y "${3:-25}" \
        "$1; echo \$? >'$WORK/status'; sleep 600"
}

# start_shell TERM: a clean interactive shell with the prompt '$ '.
start_shell() {
    stop_server
    T -f "$WORK/.tmux.conf" new-session -d -s t -x 80 -y 25 \
        "env -i HOME=$WORK PATH=/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 HISTFILE=/dev/null TERM=$1 PS1='$ ' bash --norc --noprofile -i"
    wait_prompt
}

# Ends the tmux server and removes its socket, which tmux leaves behind. A
# server still going away would take a new session with it, so the next one
# gets a socket of its own.
stop_server() {
    T kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
    E2E_SERVERS=$((E2E_SERVERS + 1))
    E2E_SOCKET="$E2E_NAME.$E2E_SERVERS"
}

# A terminal type the system describes; tmux's own name when it is known.
tmux_term() {
    if infocmp tmux-256color >/dev/null 2>&1; then echo tmux-256color; else echo screen; fi
}

keys() { T send-keys -t t "$@"; }
# The rows of the pane, trailing blanks removed.
screen() { T capture-pane -p -t t | sed -e 's/ *$//'; }
# The same with colours as escape sequences.
colours() { T capture-pane -p -e -t t; }
row() { screen | sed -n "$1p"; }
# alternate_on and cursor_flag, e.g. "10" while a full-screen program runs.
flags() { T display-message -p -t t '#{alternate_on}#{cursor_flag}'; }

fail() {
    echo "FAIL: $*" >&2
    if T has-session -t t 2>/dev/null; then
        echo "--- screen (escapes shown as ^[):" >&2
        colours 2>/dev/null | sed -e "s/$(printf '\033')/^[/g" >&2 || true
    fi
    exit 1
}

# retry WHAT COMMAND...: runs COMMAND until it succeeds, or fails with WHAT.
retry() {
    what=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -le "$E2E_TRIES" ] || fail "$what"
        sleep 0.1
    done
}

shows() { screen | grep -qF -- "$1"; }
not_shows() { ! shows "$1"; }
wait_for() { retry "the screen never showed '$1'" shows "$1"; }
wait_gone() { retry "the screen still shows '$1'" not_shows "$1"; }
wait_file() { retry "never got $1" test -s "$1"; }
flags_are() { [ "$(flags)" = "$1" ]; }
wait_flags() { retry "terminal flags (alternate screen, cursor shown) never became $1" flags_are "$1"; }
last_line_is_prompt() { [ "$(screen | sed -e '/^$/d' | tail -n 1)" = '$' ]; }
wait_prompt() { retry "no shell prompt" last_line_is_prompt; }

# The exit status of the program start_program ran, once it has ended.
wait_status() {
    wait_file "$WORK/status"
    cat "$WORK/status"
}

# as_ordinary_user DIR: where the tests run as root (who reads every
# directory), DIR is given to nobody and $AS_USER becomes the prefix that
# runs a command as nobody; otherwise $AS_USER stays empty. Nobody runs a
# copy of the picker in $WORK: the build may lie where only root can enter
# (a clone in /root, a mktemp -d).
AS_USER=""
PICKER=""
as_ordinary_user() {
    if [ "$(id -u)" -eq 0 ]; then
        chown -R 65534:65534 "$1"
        AS_USER="setpriv --reuid=65534 --regid=65534 --clear-groups"
        mkdir -p "$WORK/bin"
        cp "$BIN/mvfile" "$WORK/bin/mvfile"
        chmod 755 "$WORK/bin" "$WORK/bin/mvfile"
        PICKER="$WORK/bin/mvfile"
        $AS_USER test -x "$PICKER" ||
            fail "nobody cannot reach $PICKER: give TMPDIR a directory that others may enter"
    fi
}

# The command that runs mvfile in the host directory $1 with C: as $WORK/c,
# as $AS_USER; its process id lands in $WORK/run/pid.
picker_command() {
    mkdir -p "$WORK/run"
    chmod 777 "$WORK/run"
    rm -f "$WORK/run/pid"
    echo "cd '$1' && MORVEL_DRIVES='C=$WORK/c' $AS_USER sh -c 'echo \$\$ >$WORK/run/pid; exec ${PICKER:-$BIN/mvfile}'"
}
# What the picker has read so far, in bytes: its reads of the terminal
# among them. Read as the picker's user, who may look at its process.
picker_bytes() { $AS_USER sed -n 's/^rchar: //p' "/proc/$(cat "$WORK/run/pid")/io"; }
# Whether the picker waits in its read of the terminal (read of descriptor 0).
picker_waits() { $AS_USER cat "/proc/$(cat "$WORK/run/pid")/syscall" 2>/dev/null | grep -q '^0 0x0 '; }
picker_took() { [ "$(picker_bytes)" -ge "$1" ] && picker_waits; }
# keys_taken BYTES COUNT: waits until the picker, which had read BYTES
# (picker_bytes) before the keys were sent, has read COUNT bytes more and
# waits for the next key: every key sent is taken, and acted on or dropped.
keys_taken() { retry "the picker never took the keys sent" picker_took $(($1 + $2)); }

# start_picker DIR: mvfile alone in a new pane.
start_picker() {
    start_program "$(picker_command "$1")"
    wait_file "$WORK/run/pid"
}
# start_picker_in_shell DIR: mvfile as the foreground job of the shell that
# start_shell began; its exit status lands in $WORK/status.
start_picker_in_shell() {
    rm -f "$WORK/status"
    keys "clear; $(picker_command "$1"); echo \$? >$WORK/status" Enter
    wait_file "$WORK/run/pid"
}

# assert_screen [WHAT] <<EOF: waits until the pane shows exactly the 25 rows
# (E2E_ROWS when set, for a pane of another height) of the here-document
# (trailing blanks do not count), else fails with a diff.
assert_screen() {
    sed -e 's/ *$//' >"$WORK/screen.expected"
    rows=$(wc -l <"$WORK/screen.expected")
    [ "$rows" -eq "${E2E_ROWS:-25}" ] || fail "assert_screen: the expected screen has $rows rows, not ${E2E_ROWS:-25}"
    i=0
    until screen >"$WORK/screen.actual" && cmp -s "$WORK/screen.expected" "$WORK/screen.actual"; do
        i=$((i + 1))
        if [ $i -gt "$E2E_TRIES" ]; then
            echo "FAIL: ${1:-the screen} is not as expected (- expected, + shown):" >&2
            diff -u "$WORK/screen.expected" "$WORK/screen.actual" | tail -n +3 >&2
            exit 1
        fi
        sleep 0.1
    done
}

# The walk of the choose tests, for mvfile and mvfile.exe alike.
# choose_tree: C:\MAIL, C:\DOCS\LETTER.TXT and C:\README.TXT under $WORK/c,
# all dated 02-01-95 10:30, so that whole screens can be compared.
choose_tree() {
    mkdir -p "$WORK/c/MAIL" "$WORK/c/DOCS"
    printf 'dear sir\r\n' >"$WORK/c/DOCS/LETTER.TXT"
    printf 'read me\r\n' >"$WORK/c/README.TXT"
    touch -d "1995-02-01 10:30" "$WORK/c/MAIL" "$WORK/c/DOCS" "$WORK/c/DOCS/LETTER.TXT" "$WORK/c/README.TXT" "$WORK/c"
}
# choose_screen NAME: the file of a screen of the walk (mail, root, docs).
E2E_SCREENS=$(cd "$(dirname "$0")/../e2e/screens" && pwd)
choose_screen() { echo "$E2E_SCREENS/choose_$1.screen"; }
# assert_walk_screen NAME WHAT: the pane shows that screen, in its top
# E2E_ROWS rows when the pane is shorter.
assert_walk_screen() { head -n "${E2E_ROWS:-25}" "$(choose_screen "$1")" | assert_screen "$2"; }
# walk_and_choose: with the picker started in C:\MAIL of the tree, up to
# C:\, into DOCS, back up with the parent line, into DOCS again, and Enter
# on LETTER.TXT, each screen compared in full.
walk_and_choose() {
    # The highlight starts on the parent line.
    assert_walk_screen mail "C:\\MAIL"
    keys Enter
    # C:\ lists drive C, then DOCS, MAIL, README.TXT; the highlight starts on the drive.
    assert_walk_screen root "C:\\"
    keys Down Enter
    assert_walk_screen docs "C:\\DOCS"
    keys Enter
    assert_walk_screen root "C:\\ again"
    keys Down Enter
    assert_walk_screen docs "C:\\DOCS again"
    keys Down Enter
}

# assert_same_colours FILE WHAT: waits until the screen, colours included, is
# the one saved in FILE (by `colours >FILE`).
same_colours() { colours | cmp -s - "$1"; }
not_same_colours() { ! same_colours "$1"; }
assert_same_colours() {
    i=0
    until same_colours "$1"; do
        i=$((i + 1))
        if [ $i -gt "$E2E_TRIES" ]; then
            echo "FAIL: $2 (- saved, + shown):" >&2
            colours | diff -u "$1" - | tail -n +3 | sed -e "s/$(printf '\033')/^[/g" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Installations for the converter.
field() { printf "%-$2.$2s" "$1"; }
zeros() { head -c "$1" /dev/zero; }
area() { zeros 25; field "$1" 59; zeros 1; field "$2" 8; zeros 139; }

# install_morvel DIR AREAS [TITLE]: MORVEL.CFG in DIR/MORVEL, DataPath DATA\,
# and AREAS areas A1, A2... of 3 records (the first titled TITLE).
install_morvel() {
    mkdir -p "$1/MORVEL/DATA"
    { field "Morvel 1.80" 14; zeros 86; field 'DATA\' 40; zeros 134; field "Springfield BBS" 25; zeros 572; } \
        >"$1/MORVEL/MORVEL.CFG"
    n=1
    while [ "$n" -le "$2" ]; do
        if [ "$n" -eq 1 ]; then area "${3:-First area}" A1; else area "Area $n" "A$n"; fi
        head -c 480 /dev/urandom >"$1/MORVEL/DATA/A$n.HDR"
        n=$((n + 1))
    done >"$1/MORVEL/DATA/MORVEL.ARE"
}

# run_converter DIR [ARGS...]: mvcvt190 in DIR/MORVEL with DIR as C:; its
# output lands in DIR.out, its exit status in $status.
run_converter() {
    dir=$1
    shift
    status=0
    (cd "$dir/MORVEL" && MORVEL_DRIVES="C=$dir" "$BIN/mvcvt190" "$@") >"$dir.out" 2>&1 || status=$?
}

# What a conversion made: every file's name, size and bytes.
contents() { (cd "$1" && find . -type f | sort | xargs md5sum); }
# Everything a dry run must leave alone: names, bytes, sizes, modification
# and change times of files and directories.
state() { (cd "$1" && find . -printf '%p %s %T@ %C@\n' | sort && find . -type f | sort | xargs md5sum); }
converted_like_reference() { # DIR, a reference conversion of the same installation
    [ "$(contents "$1")" = "$(contents "$2")" ] || fail "$1 is not converted like $2"
}

# skip WHY: the test cannot run on this machine; ctest counts it as skipped
# and make prints the reason.
skip() {
    echo "SKIPPED: $*"
    exit 0
}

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
