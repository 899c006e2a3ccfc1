#!/bin/sh
# mvcvt190.exe under Wine, started in the installation's directory with no
# drive map (the real drive letters: Wine's Z: is the host root): the same
# lines and the same files, byte for byte, as the Linux program makes; a
# second run is refused as already converted. --check first changes nothing,
# says what Windows could not be asked, and foresees the stop a run meets.
# Usage: sh converter_exe_test.sh <windows build>/bin <linux build>/bin
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/lib_converter.sh"
setup "$1" converter_exe
LINUX_BIN=$(cd "$2" && pwd)
WINE="$(dirname "$0")/../../tools/wine-run"

install_morvel "$WORK/win" 3 "Wine area"
cp -a "$WORK/win" "$WORK/linux"
(cd "$WORK/linux/MORVEL" && MORVEL_DRIVES="C=$WORK/linux" "$LINUX_BIN/mvcvt190") >"$WORK/linux.out" 2>&1 ||
    fail "the Linux conversion failed: $(cat "$WORK/linux.out")"

before=$(state "$WORK/win")
status=0
(cd "$WORK/win/MORVEL" && unset MORVEL_DRIVES && "$WINE" "$BIN/mvcvt190.exe" --check) >"$WORK/check.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "mvcvt190.exe --check: status $status: $(cat "$WORK/check.out")"
grep -q "^Check passed: a conversion is expected to finish." "$WORK/check.out" || fail "--check: $(cat "$WORK/check.out")"
grep -q "^Not asked: " "$WORK/check.out" || fail "--check does not say what it could not ask: $(cat "$WORK/check.out")"
[ "$(state "$WORK/win")" = "$before" ] || fail "mvcvt190.exe --check changed the installation"

# A read-only leftover backup: the check's first stop is the run's report.
install_morvel "$WORK/ro" 2
echo old >"$WORK/ro/MORVEL/DATA/A2.bak"
chmod a-w "$WORK/ro/MORVEL/DATA/A2.bak"
(cd "$WORK/ro/MORVEL" && unset MORVEL_DRIVES && "$WINE" "$BIN/mvcvt190.exe" --check) >"$WORK/ro.check" 2>&1 || true
(cd "$WORK/ro/MORVEL" && unset MORVEL_DRIVES && "$WINE" "$BIN/mvcvt190.exe") >"$WORK/ro.run" 2>&1 || true
report=$(grep -m1 " in module MVCVT190 at address " "$WORK/ro.run" | tr -d '\r')
[ -n "$report" ] || fail "the run past a read-only backup: $(cat "$WORK/ro.run")"
[ "$(grep -m1 "^Would stop: " "$WORK/ro.check" | tr -d '\r')" = "Would stop: $report" ] ||
    fail "--check and the run differ: $(cat "$WORK/ro.check") --- $(cat "$WORK/ro.run")"

status=0
(cd "$WORK/win/MORVEL" && unset MORVEL_DRIVES && "$WINE" "$BIN/mvcvt190.exe") >"$WORK/win.out" 2>"$WORK/win.err" ||
    status=$?
[ "$status" -eq 0 ] || fail "mvcvt190.exe: status $status: $(cat "$WORK/win.out" "$WORK/win.err")"
cmp "$WORK/win.out" "$WORK/linux.out" || fail "the lines differ: $(od -c "$WORK/win.out" | head -20)"
converted_like_reference "$WORK/win" "$WORK/linux"

status=0
(cd "$WORK/win/MORVEL" && "$WINE" "$BIN/mvcvt190.exe") >"$WORK/again.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "second run: status $status"
[ "$(cat "$WORK/again.out")" = "$(printf 'Delete this utility, it can only be used once!\r')" ] ||
    fail "second run said: $(od -c "$WORK/again.out")"
converted_like_reference "$WORK/win" "$WORK/linux"
echo "converter_exe: passed"
