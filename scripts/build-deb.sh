#!/usr/bin/env bash
# Builds the Debian package from the source package in debian/, the Debian way
# (dpkg-buildpackage), from a clean copy of this tree, and reviews it with lintian.
#
#   scripts/build-deb.sh [--arch arm64] [--nocheck] [--no-lintian] [--source] [OUTDIR]
#
# Without --arch: the source package and the .deb of this machine's architecture, with the tests
# that need no display run during the build (--nocheck leaves them out). With --arch arm64: the
# .deb cross-built for arm64 with the cross and nocheck build profiles (scripts/install-arm64-deps.sh
# installs what that needs). With --source: the source package alone, built by nothing but dpkg-dev
# (scripts/archive-check.sh builds it elsewhere). The packages come out in OUTDIR, build/deb-ARCH unless given:
# velmora_VERSION_ARCH.deb (VERSION is debian/changelog's, release and Debian revision: 1.0.0-1)
# and the -dbgsym package of its debugging symbols, .changes and .buildinfo, and for the native
# build the source package (.dsc, .debian.tar.xz, and the release's own tarball
# velmora_UPSTREAM.orig.tar.xz, which this script makes from the same copy less debian/). The copy
# of the tree built from is OUTDIR/velmora-UPSTREAM; a second run starts it afresh.
#
# lintian then reviews what was built (source and binary) and any error or warning fails the run.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

native=$(dpkg --print-architecture)
arch=$native check=yes lintian=yes source_only=no out=""
while [ $# -gt 0 ]; do
    case "$1" in
    --arch) arch=${2:?--arch needs an architecture}; shift ;;
    --nocheck) check=no ;;
    --no-lintian) lintian=no ;;
    --source) source_only=yes ;;
    -*) echo "usage: scripts/build-deb.sh [--arch ARCH] [--nocheck] [--no-lintian] [--source] [OUTDIR]" >&2; exit 2 ;;
    *) out=$1 ;;
    esac
    shift
done
out=${out:-$repo/build/deb-$arch}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
upstream=${version%-*}
src=$out/velmora-$upstream

# A clean copy: the files git knows of, or would add (not ignored), as they are in the tree now;
# without git (an unpacked tarball, a machine without it), the tree less its build outputs.
rm -rf "$src" "$out"/velmora_"$upstream"[-.]* "$out"/velmora-dbgsym_"$version"*
mkdir -p "$src"
if command -v git >/dev/null && git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$repo" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar -c --null -T - -f -) | tar -x -C "$src" -f -
else
    tar -C "$repo" -c -f - --exclude=./.git --exclude=./build --exclude='./obj-*' \
        --exclude=./debian/.debhelper --exclude=./debian/velmora --exclude=./debian/tmp . |
        tar -x -C "$src" -f -
fi

# The release's tarball: the copy less debian/, its files in name order with one owner and no time
# later than the release's, so that it is the same bytes wherever it is made.
epoch=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Timestamp)
tar -C "$out" -c --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    --mtime="@$epoch" --clamp-mtime --exclude="velmora-$upstream/debian" "velmora-$upstream" |
    xz -6 -T1 >"$out/velmora_$upstream.orig.tar.xz"

if [ "$source_only" == yes ]; then
    (cd "$out" && dpkg-source -b "velmora-$upstream") >"$out/dpkg-source.log" 2>&1 || {
        cat "$out/dpkg-source.log" >&2
        echo "build-deb.sh: dpkg-source failed" >&2
        exit 1
    }
    echo "build-deb.sh: $out/velmora_$version.dsc"
    [ "$lintian" == no ] || lintian --fail-on error,warning "$out/velmora_$version.dsc"
    exit
fi

options=(-us -uc)
if [ "$arch" != "$native" ]; then
    # The binary package only, cross-built: its tests run in the arm64 CMake preset instead.
    options+=(-b -a "$arch" -Pcross,nocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
elif [ "$check" == no ]; then
    options+=(-Pnocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
fi
log=$out/dpkg-buildpackage.log
echo "build-deb.sh: dpkg-buildpackage ${options[*]} in $src (log: $log)"
(cd "$src" && dpkg-buildpackage "${options[@]}") >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "build-deb.sh: dpkg-buildpackage failed (log: $log)" >&2
    exit 1
}
deb=$out/velmora_${version}_$arch.deb
[ -f "$deb" ] || { echo "build-deb.sh: no $deb was made" >&2; exit 1; }
echo "build-deb.sh: $deb"

if [ "$lintian" == yes ]; then
    changes=$out/velmora_${version}_$arch.changes
    echo "build-deb.sh: lintian $(lintian --version | awk '{print $2}') on $(basename "$changes"):"
    # Every tag is shown (information included); an error or a warning fails the run.
    status=0
    lintian --display-info --fail-on error,warning "$changes" >"$out/lintian.log" 2>&1 || status=$?
    sed -n '/running with root privileges/!s/^/    /p' "$out/lintian.log"
    [ "$status" -eq 0 ] || { echo "build-deb.sh: lintian found errors or warnings" >&2; exit 1; }
    echo "build-deb.sh: lintian: no error, no warning"
fi
