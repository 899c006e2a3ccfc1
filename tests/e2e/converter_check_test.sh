#!/bin/sh
# MVCVT190 --check on good and spoiled installations: the verdict and status,
# the stop a conversion would meet (and does meet, when run), nothing changed.
# Usage: sh converter_check_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_converter.sh"
setup "$1" converter_check

# case name | expected status | what --check must say | how the installation is spoiled
check_case() {
    name=$1 expected=$2 says=$3
    dir="$WORK/check-$name"
    install_morvel "$dir" 3
    (cd "$dir/MORVEL/DATA" && eval "$4")
    before=$(state "$dir")
    run_converter "$dir" --check
    [ "$status" -eq "$expected" ] || fail "--check $name: status $status: $(cat "$dir.out")"
    grep -qF -- "$says" "$dir.out" || fail "--check $name does not say '$says': $(cat "$dir.out")"
    [ "$(state "$dir")" = "$before" ] || fail "--check $name changed the installation"
    # The report a conversion of the same installation gives.
    case "$says" in
    "Would stop: "*)
        run_converter "$dir"
        [ "$status" -eq 255 ] || fail "conversion of $name: status $status: $(cat "$dir.out")"
        grep -qF -- "${says#Would stop: }" "$dir.out" || fail "conversion of $name: $(cat "$dir.out")" ;;
    esac
}
check_case good 0 "Check passed: a conversion is expected to finish." ":"
check_case good-listing 0 "Converting: Area 3" ":"
check_case unsafe 1 "Would stop: Bad file name in module MVCVT190 at address 0002:0010" \
    "{ area One A1; area Two 'A2/x'; } > MORVEL.ARE"
check_case unreadable 1 "Would stop: Path/File access error in module MVCVT190 at address 0002:0020" \
    "rm A2.HDR && mkdir A2.HDR"
# A leftover backup is deleted only where the header file holds its records.
check_case readonly-bak 1 "Would stop: Path/File access error in module MVCVT190 at address 0002:0050" \
    "head -c 160 A2.HDR > A2.bak && chmod a-w A2.bak"
check_case kept-bak 1 "Would stop: File already exists in module MVCVT190 at address 0002:0100" "echo old > A2.bak"
check_case system-work 1 "Would stop: File not found in module MVCVT190 at address 0002:0040" "mkfifo 'A3.H\$\$'"
check_case missing-header 0 "Check passed" "rm A2.HDR"
check_case repeated 0 "Already converted: Area 3" "area 'Area 3' A1 >> MORVEL.ARE"
check_case no-config 1 "MORVEL.CFG not found" "rm ../MORVEL.CFG"
# Stamped: what --resume would do, area by area. A run stopped in its second
# area (a directory stands where its work file goes) leaves its progress record.
stopped="mkdir 'A2.H\$\$' && (cd .. && MORVEL_DRIVES=\"C=\$dir\" \"\$BIN/mvcvt190\" >/dev/null || true) && rmdir 'A2.H\$\$'"
check_case converted 0 "Check passed: mvcvt190 --resume is expected to finish the conversion." "$stopped"
check_case stamped-listing 0 "Not converted: Area 2" "$stopped"
check_case stamped-done 0 "Converted: First area" "$stopped"
# Stamped by hand, with no progress record: nothing tells whether a header file alone was converted.
stamp="printf 'Morvel 1.90   ' | dd of=../MORVEL.CFG conv=notrunc 2>/dev/null"
check_case stamped-by-hand 1 "neither a progress record nor a backup tells whether DATA\A1.HDR was converted" "$stamp"
check_case stamped-stuck 1 "Cannot finish: Area 2" "$stamp; mv A2.HDR A2.bak"
check_case stamped-stuck-verdict 1 "Check failed: mvcvt190 --resume would change nothing." "$stamp; mv A2.HDR A2.bak"
echo "converter_check: passed"
