#!/bin/sh
# MVFILE in a real terminal: tmux at 80x25, UTF-8, on real directories mapped
# as drive C:. Walks into a directory and back, chooses a file, checks the
# bytes of _.TMP and the exit status; then starts again and leaves with Esc.
# Usage: sh picker_test.sh <build>/bin
set -eu

bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/picker_e2e.XXXXXX")
socket="picker_e2e_$$_$(basename "$work")"

cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen:" >&2
    tmux -L "$socket" capture-pane -p -t picker 2>/dev/null >&2 || true
    exit 1
}

mkdir -p "$work/c/MAIL" "$work/c/DOCS"
printf 'dear sir\r\n' > "$work/c/DOCS/LETTER.TXT"
printf 'read me\r\n' > "$work/c/README.TXT"

# Starts the picker in C:\MAIL; its exit status lands in $work/status.
start_picker() {
    rm -f "$work/status"
    tmux -L "$socket" -f /dev/null new-session -d -s picker -x 80 -y 25 \
        "cd '$work/c/MAIL' && MORVEL_DRIVES='C=$work/c' '$bin/mvfile'; echo \$? > '$work/status'; sleep 600"
}

screen() {
    tmux -L "$socket" capture-pane -p -t picker
}

# Waits (up to 20 s) until the screen holds the text.
wait_for() {
    tries=0
    until screen | grep -qF -- "$1"; do
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "the screen never showed '$1'"
        sleep 0.1
    done
}

# Waits until the title bar names the directory (row 1 from column 4).
wait_for_title() {
    tries=0
    until screen | head -n 1 | grep -qE "^.. $(printf '%s' "$1" | sed 's/\\/\\\\/g') *\$"; do
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "the title never showed $1"
        sleep 0.1
    done
}

wait_for_status() {
    tries=0
    until [ -s "$work/status" ]; do
        tries=$((tries + 1))
        [ $tries -le 200 ] || fail "the picker did not end"
        sleep 0.1
    done
    cat "$work/status"
}

keys() {
    tmux -L "$socket" send-keys -t picker "$@"
}

# Run 1: start in C:\MAIL (highlight on the parent line), go up to C:\,
# into DOCS, back up with the parent line, into DOCS again, choose LETTER.TXT.
start_picker
wait_for_title 'C:\MAIL'
wait_for "Esc=Exit"
# The title is drawn before the list: the list may come a moment later.
wait_for '<parent>'
keys Enter
wait_for_title 'C:\'
wait_for 'README.TXT'
# C:\ lists drive C, then DOCS, MAIL, README.TXT; the highlight starts on the drive.
keys Down Enter
wait_for_title 'C:\DOCS'
wait_for 'LETTER.TXT'
keys Enter
wait_for_title 'C:\'
keys Down Enter
wait_for_title 'C:\DOCS'
keys Down Enter
[ "$(wait_for_status)" = 0 ] || fail "exit status $(cat "$work/status") after a choice"

printf 'C:\\DOCS\\LETTER.TXT\r\n' > "$work/expected"
[ -f "$work/c/MAIL/_.TMP" ] || fail "no _.TMP in the start directory"
cmp "$work/expected" "$work/c/MAIL/_.TMP" || fail "_.TMP holds $(od -c "$work/c/MAIL/_.TMP")"
tmux -L "$socket" kill-session -t picker

# Run 2: Esc on the first list removes the old _.TMP and leaves none.
start_picker
wait_for_title 'C:\MAIL'
keys Escape
[ "$(wait_for_status)" = 0 ] || fail "exit status $(cat "$work/status") after Esc"
[ ! -e "$work/c/MAIL/_.TMP" ] || fail "_.TMP left after Esc"
tmux -L "$socket" kill-session -t picker

echo "picker e2e: passed"
