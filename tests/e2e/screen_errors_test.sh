#!/bin/sh
# The text screen refuses where it cannot work: with no terminal, one line on
# standard error and nothing on standard output; with an unknown terminal
# type, one line naming it on a screen left as it was, and status 1.
# Usage: sh screen_errors_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" screen_errors
DEMO="$BIN/screen_demo"
[ -x "$DEMO" ] || fail "$DEMO is not built"

if "$DEMO" </dev/null >"$WORK/out" 2>"$WORK/err"; then fail "ran without a terminal"; fi
[ ! -s "$WORK/out" ] || fail "wrote to standard output without a terminal"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "error should be one line: $(cat "$WORK/err")"
grep -q "terminal" "$WORK/err" || fail "error should name the terminal: $(cat "$WORK/err")"

start_program "TERM=nosuchterm '$DEMO'"
[ "$(wait_status)" = 1 ] || fail "status $(cat "$WORK/status") for an unknown terminal type"
assert_screen "the screen after an unknown terminal type" <<'EOF'
screen_demo: unknown terminal type TERM=nosuchterm
























EOF
echo "screen_errors: passed"
