# Helpers of the picker's end-to-end scripts, sourced after lib.sh: the
# picker run as an ordinary user, its command, whether it has taken the keys
# sent, and the walk of the choose tests.
#
#   . "$(dirname "$0")/lib.sh"
#   . "$(dirname "$0")/lib_picker.sh"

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
