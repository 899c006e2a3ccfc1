#!/bin/sh
# Signals whose default ends MVFILE give the terminal back first: the main
# screen, as empty as before, with the cursor shown.
# Usage: sh picker_signals_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" picker_signals

mkdir -p "$WORK/c/MAIL"
as_ordinary_user "$WORK/c"
# signal:what the shell that started the picker says of its end
for case in "USR1:User defined signal 1" "PIPE:" "ALRM:Alarm clock" "USR2:User defined signal 2"; do
    signal=${case%%:*}
    start_picker "$WORK/c/MAIL"
    wait_for 'Esc=Exit'
    kill -"$signal" "$(cat "$WORK/run/pid")"
    wait_file "$WORK/status"
    wait_flags 01
    { echo "${case#*:}"; yes '' | head -n 24; } | assert_screen "the screen after SIG$signal"
done
echo "picker_signals: passed"
