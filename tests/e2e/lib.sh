# The core of the end-to-end scripts: run a program in an 80 x 25 tmux pane,
# press keys, wait until the screen shows a text, compare the whole screen
# with a here-document, skip where the machine cannot run the test. Each
# script has its own tmux server and work directory, so scripts may run side
# by side. What one program's scripts share is in lib_picker.sh,
# lib_converter.sh and lib_mounts.sh, sourced after this by those that need it.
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
    # Mounts made directly (lib_mounts.sh) are undone before the directory goes.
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

# wait_keyboard_taken: waits until the pane's terminal no longer echoes, that
# is until the program has taken the keyboard. Wine's console draws its first
# screen before it does: a key sent earlier is echoed onto the screen and
# shifts the console's own idea of where the terminal's cursor is.
keyboard_taken() { stty -a <"$(T display -p -t t '#{pane_tty}')" | tr ' ' '\n' | grep -qx -- -echo; }
wait_keyboard_taken() { retry "the program never took the keyboard (the terminal still echoes)" keyboard_taken; }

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

# skip WHY: the test cannot run on this machine; ctest counts it as skipped
# and make prints the reason.
skip() {
    echo "SKIPPED: $*"
    exit 0
}
