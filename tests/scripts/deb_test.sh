#!/usr/bin/env bash
# The .deb as a user gets it. scripts/build-deb.sh makes it from the source package (debian/) with
# dpkg-buildpackage, from a clean copy of the tree, and lintian finds no error and no warning in
# the source or the binary package. Its control fields carry the project's version and
# dependencies that apt can meet from the Debian archive it knows (each group has an alternative
# with a candidate of the version asked for), among them a CJK font with the captions' characters
# and the full-width colon. Then it is installed on this machine with apt, the installed program
# is started under Xvfb and its window seen, Esc ends it, and the package is purged: every file it
# brought is gone. It must be root (or have sudo) for that part; without either it is skipped
# (exit 77). The package is never left installed.
#
#   deb_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?usage: deb_test.sh BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: deb_test.sh BUILD_DIR SOURCE_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/checks.sh"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "skipped: installing a package needs root or sudo"; exit 77; }
    sudo="sudo -n"
fi

upstream=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# The package's version is the release's with the Debian revision after it.
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
check "the package's version packages the release" "$upstream" "${version%-*}"
arch=$(dpkg --print-architecture)
# The tests the package build would run are this build tree's own: built without them.
bash "$source_dir/scripts/build-deb.sh" --nocheck "$build/deb" || fail "scripts/build-deb.sh"
deb=$build/deb/velmora_${version}_$arch.deb
[ -f "$deb" ] || fail "the source package made no $deb: $(ls "$build/deb")"
echo "     $(basename "$deb"): $(stat -c %s "$deb") bytes"

# --- control fields ---------------------------------------------------------------------------
check "Package, Version" "velmora $version" "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "     Depends: $depends"
check "depends on a CJK font" yes \
    "$(grep -q 'fonts-noto-cjk | fonts-wqy-microhei' <<<"$depends" && echo yes || echo no)"
check "depends on Qt's widgets (from the linked libraries)" yes \
    "$(grep -q 'libqt6widgets6' <<<"$depends" && echo yes || echo no)"
# The font alternative installed here has every character the window shows: the captions, the
# error box's text, the digits and the readout's full-width colon.
chars=$(python3 -c 'print(" ".join("%x" % ord(c) for c in sorted(set(
    "开始计时暂停正在继续错误运行出：!0123456789"))))')
covering=$(fc-list ":charset=$chars" file | sed 's/: *$//')
for font in fonts-noto-cjk fonts-wqy-microhei; do
    dpkg-query -W -f='${Status}' "$font" 2>/dev/null | grep -q "install ok installed" || continue
    check "$font has every character of the window" yes \
        "$(dpkg -L "$font" | grep -qxFf <(echo "$covering") && echo yes || echo no)"
done
# Every group of alternatives: one alternative that apt has a candidate of, new enough.
unmet=""
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    met=no
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
        read -r name op want <<<"$(sed 's/[()]/ /g' <<<"$alternative")"
        candidate=$(apt-cache policy "$name" 2>/dev/null | awk '/Candidate:/ {print $2}')
        [ -n "$candidate" ] && [ "$candidate" != "(none)" ] || continue
        if [ -z "${op:-}" ] || dpkg --compare-versions "$candidate" "${op/>=/ge}" "$want"; then
            met=yes
            break
        fi
    done
    [ "$met" == yes ] || unmet+="$group;"
done
check "dependencies apt can meet" "" "$unmet"

# --- installed, started, purged -----------------------------------------------------------------
# One package database: a run in another build tree waits for this one.
exec 8>/tmp/velmora-deb-test.lock
flock -w 600 8 || fail "another run of this test holds /tmp/velmora-deb-test.lock"
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "installed"; then
    fail "velmora is installed on this machine already; remove it first (apt-get purge velmora)"
fi
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}
purge() {
    dpkg-query -W velmora >/dev/null 2>&1 && apt_get purge velmora >"$build/purge.log" 2>&1
}
trap 'purge' EXIT

apt_get install --no-install-recommends "$deb" >"$build/install.log" 2>&1 || {
    cat "$build/install.log"
    fail "apt-get install $deb"
}
files=$(dpkg -L velmora | while read -r f; do [ -f "$f" ] && echo "$f"; done)
check "installed: the program, its desktop entry, metainfo and icons" "yes yes yes 8" \
    "$([ -x /usr/bin/velmora ] && echo yes || echo no) $(grep -c '\.desktop$' <<<"$files" | sed 's/1/yes/;s/^0$/no/') $(grep -c 'metainfo.xml$' <<<"$files" | sed 's/1/yes/;s/^0$/no/') $(grep -c '/icons/hicolor/' <<<"$files")"
check "its manual page" /usr/share/man/man1/velmora.1.gz "$(grep '/man1/' <<<"$files")"
check "the installed program is stripped" 0 "$(objdump -h /usr/bin/velmora | grep -c '\.debug')"

(
    source "$here/x11_session.sh"
    x11_start 1920x1080
    QT_QPA_PLATFORM=xcb /usr/bin/velmora >"$x11_work/app.log" 2>&1 &
    app_pid=$!
    x11_pids+=("$app_pid")
    window=$(x11_find_window "$app_pid") || x11_fail "the installed program shows no window: $(cat "$x11_work/app.log")"
    echo "ok   the installed program's window: $window, $(xprop -id "$window" _NET_WM_NAME)"
    x11_close_with_esc "$window" "$app_pid" || x11_fail "the installed program did not end on Esc"
    [ "$x11_exit_code" -eq 0 ] || x11_fail "exit code after Esc: $x11_exit_code"
    echo "ok   exit code after Esc: 0"
) || failures=$((failures + 1))

purge || { cat "$build/purge.log"; fail "apt-get purge velmora"; }
check "package state after purge" "not installed" \
    "$(dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok' && echo installed || echo 'not installed')"
left=$(while read -r f; do [ -e "$f" ] && echo "$f"; done <<<"$files")
check "files left behind" "" "$left"
check "its doc folder left behind" no "$([ -e /usr/share/doc/velmora ] && echo yes || echo no)"

release="$(. /etc/os-release && echo "$PRETTY_NAME") ($(cat /etc/debian_version))"
if [ "$failures" -eq 0 ]; then
    echo "deb: $(basename "$deb"), built on $release, installed with apt, started and purged there"
else
    echo "deb: $(basename "$deb") on $release: $failures failure(s)"
fi
[ "$failures" -eq 0 ]
