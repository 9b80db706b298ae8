#!/usr/bin/env bash
# Proves that a commit builds to the same bytes twice: two clones of it in two different folders,
# built one after the other (so at different times), with a different time zone, umask and
# locale, and the results compared byte for byte: the .deb of this machine's architecture, the
# arm64 .deb (cross-built; where scripts/install-arm64-deps.sh has run), their debugging-symbol
# packages, and velmora.exe as the Windows ZIP ships it (stripped).
#
#   scripts/reproducible.sh [COMMIT] [--no-arm64] [--no-windows]
#
# COMMIT is HEAD unless given. The clones and their builds are kept under
# build/reproducible/ for a look at a difference; a difference fails the run and is named.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

commit=HEAD arm64=yes windows=yes
for a in "$@"; do
    case "$a" in
    --no-arm64) arm64=no ;;
    --no-windows) windows=no ;;
    -*) echo "usage: scripts/reproducible.sh [COMMIT] [--no-arm64] [--no-windows]" >&2; exit 2 ;;
    *) commit=$a ;;
    esac
done
if [ "$arm64" == yes ] && ! command -v aarch64-linux-gnu-g++ >/dev/null; then
    echo "reproducible.sh: no arm64 cross compiler (scripts/install-arm64-deps.sh installs it)" >&2
    exit 1
fi
rev=$(git -C "$repo" rev-parse --verify "$commit^{commit}")
work=$repo/build/reproducible
rm -rf "$work"
native=$(dpkg --print-architecture)
started=$SECONDS

# build N FOLDER TZ UMASK LOCALE: clones the commit into FOLDER and builds everything there; the
# results are copied to $work/results-N.
build() {
    local n=$1 dir=$2 tz=$3 mask=$4 locale=$5 out=$work/results-$1
    mkdir -p "$(dirname "$dir")" "$out"
    git clone -q --no-hardlinks "$repo" "$dir"
    git -C "$dir" checkout -q "$rev"
    echo "reproducible.sh: build $n in $dir (TZ=$tz, umask $mask, $locale), $(date -u '+%T UTC')"
    (
        cd "$dir"
        umask "$mask"
        export TZ=$tz LC_ALL=$locale
        bash scripts/build-deb.sh --nocheck --no-lintian build/deb-"$native" >/dev/null
        cp build/deb-"$native"/*.deb "$out"/
        if [ "$arm64" == yes ]; then
            bash scripts/build-deb.sh --arch arm64 --no-lintian build/deb-arm64 >/dev/null
            cp build/deb-arm64/*.deb "$out"/
        fi
        if [ "$windows" == yes ]; then
            # The shipped executable: the ZIP's, as CPack strips it; the tests are not built.
            cmake --preset windows -DVELMORA_TESTS=OFF >"$out/windows-configure.log" 2>&1
            cmake --build build/windows --target velmora >"$out/windows-build.log" 2>&1
            (cd build/windows && cpack -G ZIP) >"$out/windows-cpack.log" 2>&1
            python3 - build/windows/packages/velmora-*-win64.zip "$out/velmora.exe" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "wb") as f:
    f.write(z.read("velmora.exe"))
PY
        fi
    ) || { echo "reproducible.sh: build $n failed (logs under $dir/build)" >&2; exit 1; }
}

build 1 "$work/first/velmora" UTC 022 C.UTF-8
build 2 "$work/elsewhere/a-longer-folder-name/velmora" Pacific/Auckland 002 en_US.UTF-8

different=0
for f in "$work"/results-1/*.deb "$work"/results-1/*.exe; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    other=$work/results-2/$name
    if [ -f "$other" ] && cmp -s "$f" "$other"; then
        echo "identical  $name  sha256 $(sha256sum <"$f" | cut -c1-64)  $(stat -c %s "$f") bytes"
    else
        different=$((different + 1))
        echo "DIFFERENT  $name: $(cmp "$f" "$other" 2>&1 | head -n1)"
        case "$name" in
        *.deb)
            for r in 1 2; do
                mkdir -p "$work/unpacked-$r/$name"
                dpkg-deb -R "$work/results-$r/$name" "$work/unpacked-$r/$name"
            done
            diff -rq "$work/unpacked-1/$name" "$work/unpacked-2/$name" | sed 's/^/           /' || true
            ;;
        esac
    fi
done
echo "reproducible.sh: commit ${rev:0:12}, two builds in $((SECONDS - started)) s"
[ "$different" -eq 0 ] || { echo "reproducible.sh: $different file(s) differ" >&2; exit 1; }
echo "reproducible.sh: every file identical"
