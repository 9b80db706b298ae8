#!/usr/bin/env bash
# What `cmake --install` puts on a Linux system, installed into a scratch prefix: the program in
# bin/, the desktop entry and the AppStream metainfo that their validators accept, naming each
# other and the icon, the icon in the hicolor theme at every size and scalable, the licence; the
# metainfo's release is the project's version; the manual page.
#
#   install_tree_test.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?usage: install_tree_test.sh BUILD_DIR}" && pwd)
id=org.velmora.Velmora
source "$(dirname "$0")/checks.sh"
for tool in desktop-file-validate appstreamcli python3; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >"$root/install.log" 2>&1 || {
    cat "$root/install.log"
    echo "FAIL cmake --install"
    exit 1
}

expected="bin/velmora
share/applications/$id.desktop
share/doc/velmora/CHANGELOG.md
share/doc/velmora/copyright"
for size in 16 24 32 48 64 128 256; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected+=$'\n'"share/icons/hicolor/scalable/apps/$id.svg"
expected+=$'\n'"share/metainfo/$id.metainfo.xml"
expected+=$'\n'"share/man/man1/velmora.1"
check "installed files" "$(sort <<<"$expected" | tr '\n' ' ')" \
    "$(cd "$root/usr" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"

desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
check "desktop-file-validate" "" "$(desktop-file-validate "$desktop" 2>&1)"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1)
check "appstreamcli validate --no-net" 0 "$?"
[ "$failures" -eq 0 ] || echo "$out"
check "desktop entry: Name, Categories, Exec, Icon" "Velmora Utility;Clock; velmora $id" \
    "$(for k in Name Categories Exec Icon; do sed -n "s/^$k=//p" "$desktop"; done | tr '\n' ' ' | sed 's/ $//')"
check "desktop entry: English and Chinese comments" "2" "$(grep -c '^Comment\(\[zh_CN\]\)\?=' "$desktop")"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
python3 - "$metainfo" "$version" "$id" "$root/usr/share/icons/hicolor" <<'PY' || failures=$((failures + 1))
import os, struct, sys, xml.etree.ElementTree as ET
metainfo, version, app_id, hicolor = sys.argv[1:]
c = ET.parse(metainfo).getroot()
problems = []
def expect(what, want, got):
    print(("ok  " if want == got else "FAIL") + " %s: %s" % (what, got if want == got else "expected %r, got %r" % (want, got)))
    if want != got:
        problems.append(what)
expect("metainfo release", version, c.find("releases/release").get("version"))
expect("metainfo launchable", app_id + ".desktop", c.find("launchable").text)
expect("metainfo icon", app_id, c.find("icon").text)
expect("metainfo screenshots", True, len(c.findall("screenshots/screenshot/image")) > 0)
sizes = []
for d in sorted(os.listdir(hicolor)):
    if d != "scalable":
        with open(os.path.join(hicolor, d, "apps", app_id + ".png"), "rb") as f:
            w, h = struct.unpack(">II", f.read(24)[16:24])
        sizes.append("%s=%dx%d" % (d, w, h))
expect("icon pixel sizes match their folders", True, all(s.split("=")[0] == s.split("=")[1] for s in sizes))
sys.exit(1 if problems else 0)
PY

echo "install tree: $failures failure(s)"
[ "$failures" -eq 0 ]
