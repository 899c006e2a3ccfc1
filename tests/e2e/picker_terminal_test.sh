#!/bin/sh
# MVFILE in a real terminal among other programs: tmux at 80x25, UTF-8, a
# job-control shell. Bytes that are no UTF-8, a stop and a continue, signals
# that end the program, keys behind the too-small notice, a path longer than
# the title row, a directory an ordinary user may not read, and a terminal
# without an alternate screen.
# Usage: sh picker_terminal_test.sh <build>/bin
set -eu

bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/picker_term.XXXXXX")
socket="picker_term_$$_$(basename "$work")"
ESC=$(printf '\033')

cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    sleep 0.2
    chmod -R u+rwx "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

T() { tmux -L "$socket" "$@"; }
screen() { T capture-pane -p -t t; }
colours() { T capture-pane -p -e -t t; }
flags() { T display-message -p -t t '#{alternate_on}#{cursor_flag}'; }
fail() {
    echo "FAIL: $*" >&2
    echo "--- screen:" >&2
    colours 2>/dev/null | cat -v >&2 || true
    exit 1
}
# Waits (up to 20 s) until the screen holds the text.
wait_for() {
    i=0
    until screen | grep -qF -- "$1"; do
        i=$((i + 1))
        [ $i -le 200 ] || fail "the screen never showed '$1'"
        sleep 0.1
    done
}
wait_gone() {
    i=0
    while screen | grep -qF -- "$1"; do
        i=$((i + 1))
        [ $i -le 200 ] || fail "the screen still shows '$1'"
        sleep 0.1
    done
}
wait_file() {
    i=0
    until [ -s "$1" ]; do
        i=$((i + 1))
        [ $i -le 200 ] || fail "never got $1"
        sleep 0.1
    done
}
wait_flags() { # expected alternate_on and cursor_flag
    i=0
    until [ "$(flags)" = "$1" ]; do
        i=$((i + 1))
        [ $i -le 200 ] || fail "terminal flags $(flags), expected $1 (alternate screen, cursor shown)"
        sleep 0.1
    done
}

# The tree every run uses: C: is $work/c.
mkdir -p "$work/c/MAIL" "$work/c/DOCS" "$work/c/LOCKED"
printf 'dear sir\r\n' >"$work/c/MAIL/LETTER.TXT"
printf 'read me\r\n' >"$work/c/README.TXT"
chmod 755 "$work"
mkdir "$work/run"
chmod 777 "$work/run"
# A path of more than 2,000 characters in DOS form (DEEP\, then DIRECTOR\ 223 times).
deep="$work/c/DEEP"
n=0
while [ $n -lt 223 ]; do
    deep="$deep/DIRECTOR"
    n=$((n + 1))
done
mkdir -p "$deep"

# An ordinary user where the tests run as root: root reads every directory.
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work/c"
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
chmod 000 "$work/c/LOCKED"

start_shell() { # TERM
    # A server that is still going away would take the new session with it.
    T kill-server 2>/dev/null || true
    i=0
    while [ -e "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket" ]; do
        i=$((i + 1))
        [ $i -le 50 ] || break
        sleep 0.1
    done
    T -f /dev/null new-session -d -s t -x 80 -y 25 \
        "env -i HOME=$work PATH=/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 HISTFILE=/dev/null TERM=$1 PS1='$ ' bash --norc --noprofile -i"
    T set-option -g status off
    wait_for '$'
}
# Starts the picker in the host directory $1 as the shell's foreground job;
# its process id lands in $work/run/pid, its exit status in $work/status.
start_picker() {
    rm -f "$work/run/pid" "$work/status" "$work/c/MAIL/_.TMP"
    T send-keys -t t "clear; cd '$1' && MORVEL_DRIVES='C=$work/c' $as_user sh -c 'echo \$\$ >$work/run/pid; exec $bin/mvfile'; echo \$? >$work/status" Enter
    wait_file "$work/run/pid"
    wait_for 'Esc=Exit'
}
wait_status() {
    wait_file "$work/status"
    cat "$work/status"
}

TYPE=screen
infocmp tmux-256color >/dev/null 2>&1 && TYPE=tmux-256color
start_shell "$TYPE"

# 1. A byte that is no UTF-8, then Down and Enter: the byte is dropped and
#    the file is chosen.
start_picker "$work/c/MAIL"
wait_for 'LETTER.TXT'
T send-keys -t t -H ff
T send-keys -t t Down Enter
[ "$(wait_status)" = 0 ] || fail "invalid byte: exit status $(cat "$work/status")"
[ "$(cat "$work/c/MAIL/_.TMP")" = "$(printf 'C:\\MAIL\\LETTER.TXT\r')" ] ||
    fail "invalid byte: _.TMP holds $(od -c "$work/c/MAIL/_.TMP")"

# 2. Stopped by SIGTSTP from another program: the shell gets its terminal
#    (main screen, cursor shown); after fg the screen is as it was, row for
#    row and colour for colour.
start_picker "$work/c/MAIL"
wait_for 'LETTER.TXT'
T send-keys -t t Down
sleep 0.3
colours >"$work/before"
kill -TSTP "$(cat "$work/run/pid")"
wait_for 'Stopped'
wait_flags 01
T send-keys -t t "fg" Enter
wait_for 'Esc=Exit'
i=0
until colours | cmp -s - "$work/before"; do
    i=$((i + 1))
    [ $i -le 100 ] || { colours | diff "$work/before" - >&2; fail "the screen after fg differs from before the stop"; }
    sleep 0.1
done
wait_flags 10
# It still works: Enter chooses the highlighted file.
T send-keys -t t Enter
wait_gone 'Esc=Exit'
[ -f "$work/c/MAIL/_.TMP" ] || fail "no choice after the continue"

# 3. Signals whose default ends the program give the terminal back first.
for signal in USR1 PIPE ALRM USR2; do
    start_picker "$work/c/MAIL"
    kill -"$signal" "$(cat "$work/run/pid")"
    wait_file "$work/status"
    wait_flags 01
    ! screen | grep -qF 'Esc=Exit' || fail "SIG$signal: the picker's screen is still shown"
done

# 4. Keys sent while the too-small notice shows are dropped, Esc as well.
start_picker "$work/c/MAIL"
wait_for 'LETTER.TXT'
colours >"$work/before"
T resize-window -t t -x 60 -y 20
wait_for 'Please make this window at least 80 x 25'
T send-keys -t t Down Enter Escape
sleep 0.5
T resize-window -t t -x 80 -y 25
wait_for 'Esc=Exit'
i=0
until colours | cmp -s - "$work/before"; do
    i=$((i + 1))
    [ $i -le 100 ] || fail "keys behind the notice changed the screen"
    sleep 0.1
done
[ ! -e "$work/status" ] || fail "keys behind the notice ended the picker"
T send-keys -t t Escape
[ "$(wait_status)" = 0 ] || fail "Esc after the notice: status $(cat "$work/status")"
[ ! -e "$work/c/MAIL/_.TMP" ] || fail "keys behind the notice chose a file"

# 5. A current directory longer than the title row: row 1 holds its start,
#    row 25 the status bar.
start_picker "$deep"
wait_for 'C:\DEEP\DIRECTOR'
[ "$(screen | sed -n 25p)" = " Esc=Exit │ Select a file and press ◄┘" ] ||
    fail "a long path overwrote the status bar"
screen | sed -n 1p | grep -q '^▒▒ C:\\DEEP\\DIRECTOR\\DIRECTOR' || fail "row 1 does not begin with the path"
screen | sed -n 2p | grep -q '<disk>' || fail "a long path ran on into the list"
T send-keys -t t Escape
[ "$(wait_status)" = 0 ] || fail "long path: status $(cat "$work/status")"

# 6. A directory the user may not read is not entered: the list stays where
#    it was, and the walk goes on. C:\ lists C, DEEP, DOCS, LOCKED, MAIL,
#    README.TXT.
start_picker "$work/c/MAIL"
T send-keys -t t Up Enter
wait_for 'README.TXT'
T send-keys -t t Down Down Down Enter
sleep 0.5
wait_for 'README.TXT'
screen | head -n 1 | grep -qE '^.. C:\\ *$' || fail "the unreadable directory was entered"
T send-keys -t t Down Down Down Down Down Enter
[ "$(wait_status)" = 0 ] || fail "after the unreadable directory: status $(cat "$work/status")"
[ "$(cat "$work/c/MAIL/_.TMP")" = "$(printf 'C:\\README.TXT\r')" ] ||
    fail "after the unreadable directory: _.TMP holds $(od -c "$work/c/MAIL/_.TMP")"

# 7. A terminal without an alternate screen: after Esc the screen is clear,
#    the cursor on the bottom row, and the shell answers.
start_shell vt100
start_picker "$work/c/MAIL"
T send-keys -t t Escape
[ "$(wait_status)" = 0 ] || fail "vt100: status $(cat "$work/status")"
! screen | grep -qF 'Esc=Exit' || fail "vt100: the picker's screen is left"
[ "$(T display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "vt100: cursor hidden"
wait_for '$'
[ "$(screen | sed -n 25p)" = '$' ] || fail "vt100: the shell does not go on from the bottom row"
T send-keys -t t "echo shell-answers" Enter
wait_for 'shell-answers'
[ "$(screen | grep -c .)" -le 3 ] || fail "vt100: the screen was not cleared"

echo "picker terminal e2e: passed"
