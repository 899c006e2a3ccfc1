#!/bin/sh
# The path mvfile leaves names the chosen file however the directory changes
# before the caller translates it: files made and removed beside it, some
# before it in order, never turn the path to another file.
# Usage: sh caller_churn_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_picker.sh"
setup "$1" caller_churn

dir="$WORK/c/R"
mkdir -p "$dir"
for i in 2 3 5 8 13 21; do echo "$i" >"$dir/Long name $i.txt"; done

picks=12
pick=1
while [ $pick -le $picks ]; do
    start_picker "$dir"
    wait_for 'Esc=Exit'
    # The highlight starts on the parent line; the files follow it.
    down=0
    while [ $down -le $((pick % 7)) ]; do
        keys Down
        down=$((down + 1))
    done
    keys Enter
    [ "$(wait_status)" = 0 ] || fail "pick $pick: status $(cat "$WORK/status")"
    [ -s "$dir/_.TMP" ] || fail "pick $pick: no _.TMP"
    path=$(tr -d '\r' <"$dir/_.TMP")
    rm -f "$dir/_.TMP"
    chosen=$(cd "$dir" && MORVEL_DRIVES="C=$WORK/c" "$BIN/mvpath" "$path") || fail "pick $pick: $path not found"
    content=$(cat "$chosen")

    # Twenty changes beside the chosen file, some sorting before it.
    k=0
    while [ $k -lt 20 ]; do
        other="$dir/Long name $(((pick * 7 + k * 5) % 40)).txt"
        k=$((k + 1))
        [ "$other" != "$chosen" ] || continue
        if [ -e "$other" ]; then rm "$other"; else echo "$k" >"$other"; fi
    done

    now=$(cd "$dir" && MORVEL_DRIVES="C=$WORK/c" "$BIN/mvpath" "$path") || fail "pick $pick: $path not found after the changes"
    [ "$now" = "$chosen" ] || fail "pick $pick: $path named $chosen, now $now"
    [ "$(cat "$now")" = "$content" ] || fail "pick $pick: $now changed"
    pick=$((pick + 1))
done
echo "caller_churn: passed"
