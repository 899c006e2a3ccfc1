#!/bin/sh
# make deb's package: built by tools/make-deb (which fails on lintian's
# errors when lintian is there), holding the programs, pages and
# documentation under /usr, its programs running once unpacked.
# Usage: sh deb_test.sh SOURCE DEB_BUILD
set -eu

top=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/deb_test.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v lintian > /dev/null 2>&1 || echo "note: no lintian here; the package is not linted" >&2
deb=$("$top/tools/make-deb" "$build" "$work") || fail "make-deb failed"
[ -f "$deb" ] || fail "no package at $deb"

dpkg-deb --field "$deb" Package Version Architecture Depends > "$work/fields"
grep -qx 'Package: morvel-utilities' "$work/fields" || fail "fields: $(cat "$work/fields")"
grep -q '^Depends: .*libc6' "$work/fields" || fail "no library dependencies: $(cat "$work/fields")"

dpkg-deb -c "$deb" | awk '{ print $1, $2, $NF }' | grep -v '/$' | sort > "$work/contents"
cat > "$work/expected" <<CONTENTS
-rw-r--r-- root/root ./usr/share/doc/morvel-utilities/README.md
-rw-r--r-- root/root ./usr/share/doc/morvel-utilities/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/morvel-utilities/copyright
-rw-r--r-- root/root ./usr/share/man/man1/mvcvt190.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/mvfile.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/mvpath.1.gz
-rwxr-xr-x root/root ./usr/bin/mvcvt190
-rwxr-xr-x root/root ./usr/bin/mvfile
-rwxr-xr-x root/root ./usr/bin/mvpath
CONTENTS
diff "$work/expected" "$work/contents" || fail "package contents differ from the list above"

dpkg-deb -x "$deb" "$work/unpacked"
mkdir "$work/c"
(cd "$work/c" && MORVEL_DRIVES="C=$work/c" "$work/unpacked/usr/bin/mvpath" 'C:\NEW.TXT') > "$work/said" ||
    fail "unpacked mvpath failed"
grep -qxF "$work/c/NEW.TXT" "$work/said" || fail "unpacked mvpath said: $(cat "$work/said")"
"$work/unpacked/usr/bin/mvfile" --version > /dev/null || fail "unpacked mvfile --version"
echo "deb: ok"
