#!/bin/sh
# make install with DESTDIR and PREFIX puts every file where it belongs, the
# installed programs run, make uninstall takes every file away again, and the
# manual pages pass mandoc's lint and show without warnings at 80 columns.
# Usage: sh install_test.sh SOURCE BUILD
set -eu

top=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for page in "$top"/man/*.1; do
    mandoc -T lint "$page" || fail "mandoc finds fault with $page"
    # As man shows it in a terminal of 80 columns: no table too wide, no warning.
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
    [ -z "$warnings" ] || fail "man warns of $page at 80 columns: $warnings"
done

make -s -C "$top" install BUILD="$build" DESTDIR="$work/stage" PREFIX=/opt/morvel > "$work/log" 2>&1 ||
    fail "make install: $(cat "$work/log")"
(cd "$work/stage" && find . ! -type d | sort) > "$work/files"
cat > "$work/expected" <<FILES
./opt/morvel/bin/mvcvt190
./opt/morvel/bin/mvfile
./opt/morvel/bin/mvpath
./opt/morvel/share/doc/morvel-utilities/README.md
./opt/morvel/share/man/man1/mvcvt190.1.gz
./opt/morvel/share/man/man1/mvfile.1.gz
./opt/morvel/share/man/man1/mvpath.1.gz
FILES
diff "$work/expected" "$work/files" || fail "installed files differ from the list above"

for page in mvfile mvcvt190 mvpath; do
    gzip -dc "$work/stage/opt/morvel/share/man/man1/$page.1.gz" | cmp -s - "$top/man/$page.1" ||
        fail "the installed $page.1.gz is not man/$page.1"
done
for program in mvfile mvcvt190 mvpath; do
    [ -x "$work/stage/opt/morvel/bin/$program" ] || fail "$program is not executable"
done
"$work/stage/opt/morvel/bin/mvpath" --version | grep -q '^mvpath (Morvel utilities) ' || fail "installed mvpath --version"
"$work/stage/opt/morvel/bin/mvfile" --version | grep -q '^mvfile (Morvel utilities) ' || fail "installed mvfile --version"
make -s -C "$top" uninstall BUILD="$build" DESTDIR="$work/stage" PREFIX=/opt/morvel > "$work/log" 2>&1 ||
    fail "make uninstall: $(cat "$work/log")"
left=$(cd "$work/stage" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left $left"
echo "install: ok"
