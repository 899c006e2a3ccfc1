#!/bin/sh
# The text screen in a real terminal: tmux, 80 x 25, UTF-8. The demo program
# draws a page of the pick list; the test reads the glyphs and colours back
# with capture-pane, presses keys, resizes the window to 60 x 20 and back,
# and checks that the shell's screen and modes come back after Esc and after
# SIGTERM. Usage: sh screen_test.sh <build>/bin
set -eu

BIN=$(cd "$1" && pwd)
DEMO="$BIN/screen_demo"
[ -x "$DEMO" ] || { echo "FAIL: $DEMO is not built"; exit 1; }

WORK=$(mktemp -d)
SOCKET=$(basename "$WORK")
cleanup() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

ESC=$(printf '\033')
T() { tmux -L "$SOCKET" "$@"; }
screen() { T capture-pane -p -t test; }
colours() { T capture-pane -p -e -t test; }
row() { screen | sed -n "$1p"; }
colourRow() { colours | sed -n "$1p"; }
fail() {
    echo "FAIL: $*"
    echo "--- screen (escapes shown as ^[):"
    colours | cat -v
    exit 1
}
# Waits up to 10 seconds for a text on the screen.
waitFor() {
    i=0
    while [ $i -lt 100 ]; do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "never saw: $1"
}
waitForFile() {
    i=0
    while [ $i -lt 100 ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "never got $1"
}
# Waits for the shell's prompt on the last line that is not blank.
waitForPrompt() {
    i=0
    while [ $i -lt 100 ]; do
        [ "$(screen | sed -e '/^$/d' | tail -n 1)" = '$' ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "no prompt"
}
expectRow() { # row, text the row starts with
    case "$(row "$1")" in
    "$2"*) ;;
    *) fail "row $1 should start with '$2'" ;;
    esac
}
expectColourRow() { # row, extended regular expression for the row with colours
    colourRow "$1" | grep -qE -- "$2" || fail "row $1 colours should match: $2"
}
# tmux writes two colour changes as one sequence or as two.
sgr() { printf '%s\\[(%s;%s|%s m%s\\[%s)m' "$ESC" "$1" "$2" "$1" "$ESC" "$2" | tr -d ' '; }
NORMAL=$(sgr 37 44)      # light grey on blue
HIGHLIGHT=$(sgr 30 47)   # black on light grey
CORNER=$(sgr 97 41)      # bright white on red

# A terminal the system describes; tmux's own name when it is known.
TYPE=screen
infocmp tmux-256color >/dev/null 2>&1 && TYPE=tmux-256color

# No usable terminal: one line on standard error, nothing on standard output.
if "$DEMO" </dev/null >"$WORK/out" 2>"$WORK/err"; then fail "ran without a terminal"; fi
[ ! -s "$WORK/out" ] || fail "wrote to standard output without a terminal"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "error should be one line: $(cat "$WORK/err")"
grep -q "terminal" "$WORK/err" || fail "error should name the terminal: $(cat "$WORK/err")"

T -f /dev/null new-session -d -s test -x 80 -y 25 \
    "env -i HOME=$WORK PATH=/usr/bin:/bin LANG=C.UTF-8 TERM=$TYPE PS1='$ ' sh"
T set-option -g status off
waitForPrompt

# Unknown terminal type: the one-line error, and the shell's screen untouched.
T send-keys -t test "TERM=nosuchterm $DEMO; echo \"status:\" \$?" Enter
waitFor "status: "
screen | grep -q "screen_demo: unknown terminal type TERM=nosuchterm$" || fail "no error for an unknown terminal type"
screen | grep -qx "status: 1" || fail "no failure status for an unknown terminal type"

# The shell's screen and terminal modes before the program.
T send-keys -t test "clear; stty -g >$WORK/modes.before; printf 'marker-%s\\n' before" Enter
waitFor "marker-before"
waitForPrompt
screen | sed -e '/^$/d' >"$WORK/screen.before"

startDemo() {
    rm -f "$WORK/demo.pid"
    T send-keys -t test "sh -c 'echo \$\$ >$WORK/demo.pid; exec $DEMO'" Enter
    waitFor "C:\\DEMO"
    waitForFile "$WORK/demo.pid"
}
# After the program: the shell's lines as they were, the program's gone, the
# terminal's modes back, the main screen shown, the cursor visible.
checkShellScreen() { # what ended the program
    T send-keys -t test "stty -g >$WORK/modes.after" Enter
    waitForFile "$WORK/modes.after"
    lines=$(wc -l <"$WORK/screen.before")
    screen | sed -e '/^$/d' | head -n $((lines - 1)) >"$WORK/screen.after"
    head -n $((lines - 1)) "$WORK/screen.before" | cmp -s - "$WORK/screen.after" ||
        fail "$1: the shell's lines changed"
    ! screen | grep -qF "C:\\DEMO" || fail "$1: the program's screen is still shown"
    cmp -s "$WORK/modes.before" "$WORK/modes.after" || fail "$1: terminal modes not restored"
    [ "$(T display-message -p -t test '#{alternate_on}#{cursor_flag}')" = "01" ] ||
        fail "$1: alternate screen or hidden cursor left behind"
    rm -f "$WORK/modes.after"
}

startDemo
# Glyphs of code page 437 and the picker's frame.
expectRow 1 "▒▒ C:\\DEMO"
expectRow 2 " ░░░ A"
expectRow 3 " ▒▒▒ C"
expectRow 4 " ► \\"
expectRow 5 " ◄ .."
expectRow 6 " DOCS        ♦<dir>   01.02.95  10:30    FILE22.TXT"
expectRow 25 " Esc=Exit │ Select a file and press ◄┘"
# Colours: the corner, a normal line, the highlighted line (entry 4).
expectColourRow 1 "^$CORNER▒▒$HIGHLIGHT C:"
expectColourRow 2 "^$NORMAL ░░░ A"
expectColourRow 5 "^$HIGHLIGHT ◄ \\.\\. {34}$NORMAL {2}FILE21"
expectColourRow 25 "^$HIGHLIGHT Esc=Exit"

# Down moves the highlight; other keys come back with their PC codes.
T send-keys -t test Down
i=0
until colourRow 6 | grep -qE "^$HIGHLIGHT DOCS"; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "Down did not move the highlight"
    sleep 0.1
done
! colourRow 5 | grep -qE "^$HIGHLIGHT" || fail "the old highlight stayed"
for pair in "NPage:key -81  entry 5" "F1:key -59  entry 5" "Home:key -71  entry 5" "M-x:key -45  entry 5" \
    "a:key 97   entry 5" "Enter:key 13   entry 5" "C-a:key 1    entry 5" "BSpace:key 8    entry 5"; do
    T send-keys -t test "${pair%%:*}"
    waitFor "${pair#*:}"
done

# A window too small shows the notice; large enough again, all comes back.
colours >"$WORK/page.before"
T resize-window -t test -x 60 -y 20
waitFor "Please make this window at least 80 x 25"
T resize-window -t test -x 80 -y 25
waitFor "C:\\DEMO"
i=0
until colours | cmp -s - "$WORK/page.before"; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the page was not redrawn in full after the resize"
    sleep 0.1
done

# SIGTERM gives the shell its screen back.
kill -TERM "$(cat "$WORK/demo.pid")"
waitFor "marker-before"
checkShellScreen "SIGTERM"

# So does the normal end, with Esc.
T send-keys -t test "clear; printf 'marker-%s\\n' again" Enter
waitFor "marker-again"
waitForPrompt
screen | sed -e '/^$/d' >"$WORK/screen.before"
startDemo
T send-keys -t test Escape
waitFor "marker-again"
checkShellScreen "Esc"

echo "PASS: screen_test"
