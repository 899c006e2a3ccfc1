#!/bin/sh
# Runs a Windows test program in a console of its own: under Wine a program
# gets one only when it is started on a terminal, so it runs in a
# pseudo-terminal (script) with its report in a file.
# Usage: sh run_in_console.sh PROGRAM.exe [ARGS...]
set -eu
report=$(mktemp "${TMPDIR:-/tmp}/console_tests.XXXXXX")
input=$(mktemp -u "${TMPDIR:-/tmp}/console_input.XXXXXX")
trap 'rm -f "$report" "$input"' EXIT
# script's input must never end: at its end script types the terminal's
# end-of-file character into the console, which reaches the tests as a
# stray key. A fifo held open for reading and writing never ends.
mkfifo "$input"
exec 3<>"$input"
wine_run="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run"
command="'$wine_run'"
for arg in "$@"; do command="$command '$arg'"; done
status=0
script -qec "$command >'$report' 2>&1" /dev/null <&3 >/dev/null || status=$?
exec 3>&-
cat "$report"
exit "$status"
