# Helpers of the converter's end-to-end scripts, sourced after lib.sh: an
# installation builder, a converter run, and what a conversion made.

# Installations for the converter.
field() { printf "%-$2.$2s" "$1"; }
zeros() { head -c "$1" /dev/zero; }
area() { zeros 25; field "$1" 59; zeros 1; field "$2" 8; zeros 139; }

# install_morvel DIR AREAS [TITLE]: MORVEL.CFG in DIR/MORVEL, DataPath DATA\,
# and AREAS areas A1, A2... of 3 records (the first titled TITLE).
install_morvel() {
    mkdir -p "$1/MORVEL/DATA"
    { field "Morvel 1.80" 14; zeros 86; field 'DATA\' 40; zeros 134; field "Springfield BBS" 25; zeros 572; } \
        >"$1/MORVEL/MORVEL.CFG"
    n=1
    while [ "$n" -le "$2" ]; do
        if [ "$n" -eq 1 ]; then area "${3:-First area}" A1; else area "Area $n" "A$n"; fi
        head -c 480 /dev/urandom >"$1/MORVEL/DATA/A$n.HDR"
        n=$((n + 1))
    done >"$1/MORVEL/DATA/MORVEL.ARE"
}

# run_converter DIR [ARGS...]: mvcvt190 in DIR/MORVEL with DIR as C:; its
# output lands in DIR.out, its exit status in $status.
run_converter() {
    dir=$1
    shift
    status=0
    (cd "$dir/MORVEL" && MORVEL_DRIVES="C=$dir" "$BIN/mvcvt190" "$@") >"$dir.out" 2>&1 || status=$?
}

# What a conversion made: every file's name, size and bytes.
contents() { (cd "$1" && find . -type f | sort | xargs md5sum); }
# Everything a dry run must leave alone: names, bytes, sizes, modification
# and change times of files and directories.
state() { (cd "$1" && find . -printf '%p %s %T@ %C@\n' | sort && find . -type f | sort | xargs md5sum); }
converted_like_reference() { # DIR, a reference conversion of the same installation
    [ "$(contents "$1")" = "$(contents "$2")" ] || fail "$1 is not converted like $2"
}

# Whether process $1 is stopped.
stopped() { case $(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null) in t | T) true ;; *) false ;; esac; }

# start_held_conversion DIR CALL:WHEN PATH [ARGS...]: a conversion of the
# installation in DIR (drive C), with ARGS, stopped by a system call CALL on
# PATH (a file or directory, through its descriptors too), the one strace's
# injection WHEN picks ("when=3" the third; "when=1:error=EINTR" the first,
# held before it is made, as the converter makes it again after EINTR), every
# lock it took so far held, until `kill -CONT "$first"`. Without an error
# the call is made before the stop takes hold. Its lines go to
# $WORK/first.out, its status to $WORK/first.status. Should the script end
# first, it is killed (with $checker, if a script stops one too), never left
# stopped. (A sanitized build's leak check cannot run under a tracer.)
start_held_conversion() {
    held_dir=$1 held_call=${2%%:*} held_when=${2#*:} held_path=$3
    shift 3
    rm -f "$WORK/first.pid" "$WORK/first.status"
    (held_status=0
     (cd "$held_dir/MORVEL" && MORVEL_DRIVES="C=$held_dir" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
         strace -o /dev/null -P "$held_path" -e trace="$held_call" \
         -e inject="$held_call":signal=SIGSTOP:"$held_when" \
         sh -c "echo \$\$ >'$WORK/first.pid'; exec '$BIN/mvcvt190' $*") >"$WORK/first.out" 2>&1 || held_status=$?
     echo "$held_status" >"$WORK/first.status") &
    held_job=$!
    wait_file "$WORK/first.pid"
    first=$(cat "$WORK/first.pid")
    trap 'kill -KILL $first ${checker:-} 2>/dev/null || true; cleanup' EXIT
    retry "the conversion was never held at its $held_call of $held_path" stopped "$first"
}

# start_stopped_conversion DIR: a conversion of the installation in DIR held
# in its first write to MORVEL.CFG, before the stamp is written, with its
# locks and its lock file held (see start_held_conversion).
start_stopped_conversion() { start_held_conversion "$1" pwrite64:when=1:error=EINTR "$1/MORVEL/MORVEL.CFG"; }

# let_go: the held conversion goes on; its status is then in $first_status.
let_go() {
    kill -CONT "$first"
    wait "$held_job"
    first_status=$(cat "$WORK/first.status")
}
