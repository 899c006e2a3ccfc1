#!/bin/sh
# MVCVT190's --help and --version, and status 2 for a mistyped option.
# Usage: sh converter_options_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" converter_options

"$BIN/mvcvt190" --help | grep -q "^Usage: mvcvt190 \[--check | --resume\]" || fail "--help"
"$BIN/mvcvt190" --version | grep -q "^mvcvt190 " || fail "--version"
status=0
"$BIN/mvcvt190" --chek >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a mistyped option: status $status"
echo "converter_options: passed"
