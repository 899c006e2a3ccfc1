#!/bin/sh
# The caller script of the README, in a terminal: mvfile chooses a file with
# a long name, mvpath gives its host path, and what the script says shows
# once the picker has given the screen back.
# Usage: sh caller_script_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" caller_script

mkdir -p "$WORK/c/MAIL"
printf 'dear Bob\r\n' >"$WORK/c/MAIL/My Letter to Bob.txt"
touch -d "1995-02-01 10:30" "$WORK/c/MAIL" "$WORK/c/MAIL/My Letter to Bob.txt" "$WORK/c"
cat >"$WORK/caller.sh" <<SCRIPT
PATH="$BIN:\$PATH"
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

start_program "cd '$WORK/c/MAIL' && MORVEL_DRIVES='C=$WORK/c' sh '$WORK/caller.sh'; echo script ended"
assert_screen "the list of C:\\MAIL" <<'EOF'
▒▒ C:\MAIL
 ▒▒▒ C           <disk>
 ►               <root>  02-01-95 10:30
 ◄             <parent>  02-01-95 10:30
 MYL~304W.TXT        10  02-01-95 10:30



















 Esc=Exit │ Select a file and press ◄┘
EOF
# From the parent line down to the one file, and Enter.
keys Down Enter
wait_for 'script ended'
T capture-pane -p -J -t t >"$WORK/said"
grep -qxF "chosen: $WORK/c/MAIL/My Letter to Bob.txt" "$WORK/said" || fail "the script said: $(cat "$WORK/said")"
echo "caller_script: passed"
