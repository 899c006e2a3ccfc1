#!/bin/sh
# The programs as a calling script meets them: --help and --version, mvpath's
# answers, statuses and NUL-ended output, then the README's caller script in
# tmux: mvfile chooses a file with a long name, mvpath gives its host path.
# Usage: sh caller_test.sh <build>/bin
set -eu

bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/caller_e2e.XXXXXX")
socket="caller_e2e_$$_$(basename "$work")"

cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    tmux -L "$socket" capture-pane -p -t caller 2>/dev/null >&2 || true
    exit 1
}

# Runs a command; checks its status and that its standard output holds the text.
expect() {
    want_status=$1 want_text=$2
    shift 2
    status=0
    "$@" > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -eq "$want_status" ] || fail "$* ended with $status, not $want_status: $(cat "$work/err")"
    grep -qF -- "$want_text" "$work/out" "$work/err" || fail "$* did not say '$want_text': $(cat "$work/out" "$work/err")"
}

mkdir -p "$work/c/MAIL" "$work/c/Old Letters"
printf 'dear Bob\r\n' > "$work/c/MAIL/My Letter to Bob.txt"
export MORVEL_DRIVES="C=$work/c"
cd "$work/c/MAIL"

expect 0 "Usage: mvfile" "$bin/mvfile" --help
expect 0 "mvfile (Morvel utilities) " "$bin/mvfile" --version
expect 0 "Usage: mvpath" "$bin/mvpath" --help
expect 0 "mvpath (Morvel utilities) " "$bin/mvpath" --version
expect 0 "mvpath (Morvel utilities) " env MORVEL_DRIVES=nonsense "$bin/mvpath" --version
expect 2 "Try 'mvpath --help'" "$bin/mvpath"
expect 2 "unknown option '--bogus'" "$bin/mvpath" --bogus x
expect 1 "MORVEL_DRIVES" env MORVEL_DRIVES=nonsense "$bin/mvpath" x
expect 0 "$work/c/MAIL/My Letter to Bob.txt" "$bin/mvpath" 'mylett~1.txt'
expect 0 'C:\OLDLET~1' "$bin/mvpath" --dos ../'Old Letters'
expect 1 "mvpath: C:\\NOPE\\X: Path not found" "$bin/mvpath" 'C:\NOPE\X' 'C:\MAIL'
grep -qxF "$work/c/MAIL" "$work/out" || fail "the path after a failing one was not printed"
"$bin/mvpath" -z 'C:\' 'MYLETT~1.TXT' > "$work/out"
printf '%s\0%s\0' "$work/c" "$work/c/MAIL/My Letter to Bob.txt" | cmp -s - "$work/out" || fail "-z output: $(od -c "$work/out")"

# The caller script of the README, in a terminal: what it says shows there
# once the picker has given the screen back.
cat > "$work/caller.sh" <<SCRIPT
PATH="$bin:\$PATH"
mvfile '*.TXT'
case \$? in
0) if [ -f _.TMP ]; then
       file=\$(mvpath "\$(tr -d '\r' < _.TMP)")
       echo "chosen: \$file"
   else
       echo "cancelled"
   fi ;;
*) echo "the picker failed (see its message)" ;;
esac
SCRIPT
tmux -L "$socket" -f /dev/null new-session -d -s caller -x 80 -y 25 \
    "sh '$work/caller.sh'; echo script ended; sleep 600"
tries=0
until tmux -L "$socket" capture-pane -p -t caller | grep -qF 'MYLETT~1.TXT'; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || fail "the picker never listed the letter"
    sleep 0.1
done
# From the parent line down to the one file, and Enter.
tmux -L "$socket" send-keys -t caller Down Enter
tries=0
until tmux -L "$socket" capture-pane -p -J -t caller > "$work/said" && grep -q '^script ended$' "$work/said"; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || fail "the caller script did not end"
    sleep 0.1
done
grep -qxF "chosen: $work/c/MAIL/My Letter to Bob.txt" "$work/said" || fail "the script said: $(cat "$work/said")"
echo "caller: ok"
