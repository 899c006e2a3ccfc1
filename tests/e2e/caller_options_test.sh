#!/bin/sh
# The programs as a calling script meets them outside a terminal: --help and
# --version, mvpath's answers, statuses and NUL-ended output.
# Usage: sh caller_options_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" caller_options

# expect STATUS TEXT COMMAND...: COMMAND ends with STATUS and says TEXT on
# standard output or standard error.
expect() {
    want_status=$1 want_text=$2
    shift 2
    status=0
    "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq "$want_status" ] || fail "$* ended with $status, not $want_status: $(cat "$WORK/err")"
    grep -qF -- "$want_text" "$WORK/out" "$WORK/err" || fail "$* did not say '$want_text': $(cat "$WORK/out" "$WORK/err")"
}

mkdir -p "$WORK/c/MAIL" "$WORK/c/Old Letters"
printf 'dear Bob\r\n' >"$WORK/c/MAIL/My Letter to Bob.txt"
export MORVEL_DRIVES="C=$WORK/c"
cd "$WORK/c/MAIL"

expect 0 "Usage: mvfile" "$BIN/mvfile" --help
expect 0 "mvfile (Morvel utilities) " "$BIN/mvfile" --version
expect 0 "Usage: mvpath" "$BIN/mvpath" --help
expect 0 "mvpath (Morvel utilities) " "$BIN/mvpath" --version
expect 0 "mvpath (Morvel utilities) " env MORVEL_DRIVES=nonsense "$BIN/mvpath" --version
expect 2 "Try 'mvpath --help'" "$BIN/mvpath"
expect 2 "unknown option '--bogus'" "$BIN/mvpath" --bogus x
expect 1 "MORVEL_DRIVES" env MORVEL_DRIVES=nonsense "$BIN/mvpath" x
expect 0 "$WORK/c/MAIL/My Letter to Bob.txt" "$BIN/mvpath" 'myl~304w.txt'
expect 0 'C:\OLD~AFP0' "$BIN/mvpath" --dos ../'Old Letters'
expect 1 "mvpath: C:\\NOPE\\X: Path not found" "$BIN/mvpath" 'C:\NOPE\X' 'C:\MAIL'
grep -qxF "$WORK/c/MAIL" "$WORK/out" || fail "the path after a failing one was not printed"
"$BIN/mvpath" -z 'C:\' 'MYL~304W.TXT' >"$WORK/out"
printf '%s\0%s\0' "$WORK/c" "$WORK/c/MAIL/My Letter to Bob.txt" | cmp -s - "$WORK/out" || fail "-z output: $(od -c "$WORK/out")"
echo "caller_options: passed"
