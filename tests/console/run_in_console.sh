#!/bin/sh
# Runs a Windows test program in a console of its own: under Wine a program
# gets one only when it is started on a terminal, so it runs in a
# pseudo-terminal (script) with its report in a file.
# Usage: sh run_in_console.sh PROGRAM.exe [ARGS...]
set -eu
report=$(mktemp "${TMPDIR:-/tmp}/console_tests.XXXXXX")
trap 'rm -f "$report"' EXIT
wine_run="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run"
command="'$wine_run'"
for arg in "$@"; do command="$command '$arg'"; done
status=0
script -qec "$command >'$report' 2>&1" /dev/null </dev/null >/dev/null || status=$?
cat "$report"
exit "$status"
