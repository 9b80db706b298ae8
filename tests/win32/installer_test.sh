#!/usr/bin/env bash
# The Windows packages as a user gets them. CPack makes the ZIP and the installer from the build
# tree; the ZIP holds the one stripped velmora.exe and the licence; the installer, run silently
# under Wine, installs for the user alone (%LOCALAPPDATA%\Programs\Velmora, a Start menu entry, an
# uninstall entry under HKCU); the installed program carries its resources, starts, ticks and
# ends; the uninstaller, run silently, takes every file, the entry and the shortcut away again.
#
#   installer_test.sh BUILD_DIR DRIVER.exe
set -uo pipefail

build=$(cd "${1:?usage: installer_test.sh BUILD_DIR DRIVER.exe}" && pwd)
driver=${2:?usage: installer_test.sh BUILD_DIR DRIVER.exe}
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
max_bytes=$((400 * 1024))

source "$(dirname "$0")/../scripts/checks.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
packages=$build/packages
rm -rf "$packages"
(cd "$build" && cpack -G "ZIP;NSIS" >"$build/cpack.log" 2>&1) || {
    cat "$build/cpack.log"
    fail "cpack did not make the packages"
}
zip=$packages/velmora-$version-win64.zip
installer=$packages/velmora-$version-win64.exe
[ -f "$zip" ] && [ -f "$installer" ] || fail "cpack made no $zip and $installer: $(ls "$packages")"

# --- the ZIP: one executable, the licence; the executable stripped and small -----------------
work=$(mktemp -d)
cleanup_work() { rm -rf "$work"; }
check "ZIP contents" "LICENSE.txt velmora.exe" \
    "$(cmake -E tar tf "$zip" | sort | tr '\n' ' ' | sed 's/ $//')"
(cd "$work" && cmake -E tar xf "$zip")
bytes=$(stat -c %s "$work/velmora.exe")
echo "     velmora.exe as shipped: $bytes bytes ($((bytes / 1024)) KiB)"
check "velmora.exe at most 400 KiB" yes "$([ "$bytes" -le "$max_bytes" ] && echo yes || echo "no: $bytes bytes")"
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
check "no debug sections" 0 "$("$objdump" -h "$work/velmora.exe" | grep -c '\.debug')"
check "no symbol table" yes "$("$objdump" -t "$work/velmora.exe" | grep -q 'no symbols' && echo yes || echo no)"

# --- the installer, silently, under the session's Wine ---------------------------------------
"$scripts/wine-session.sh" prefix "$build"
"$scripts/wine-session.sh" ready "$build" || fail "no window can be made in the Wine session"
# shellcheck source=/dev/null
source <("$scripts/wine-session.sh" env "$build")
user_dir=$(ls -d "$WINEPREFIX/drive_c/users/$(id -un)" 2>/dev/null) || fail "no Wine profile of $(id -un)"
target=$user_dir/AppData/Local/Programs/Velmora
shortcut=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Velmora.lnk
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
[ -e "$target" ] && fail "$target exists before the installer ran"

uninstall_anyway() { # after a failure: leave the prefix as it was
    if [ -e "$target/Uninstall.exe" ]; then wine "$target/Uninstall.exe" /S >/dev/null 2>&1; fi
    rm -rf "$target" "$shortcut"
    wine reg delete "$key" /f >/dev/null 2>&1
}
trap 'cleanup_work; [ "$failures" -eq 0 ] || uninstall_anyway' EXIT

wine "$installer" /S
check "installer exit code" 0 "$?"
check "installed files" "LICENSE.txt Uninstall.exe velmora.exe" "$(ls "$target" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
check "the installed velmora.exe is the ZIP's" same \
    "$(cmp -s "$target/velmora.exe" "$work/velmora.exe" && echo same || echo different)"
check "Start menu entry" yes "$([ -f "$shortcut" ] && echo yes || echo no)"
check "uninstall entry: version" "$version" \
    "$(wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ {print $3}')"

# --- the installed program ---------------------------------------------------------------------
"$scripts/wine-run.sh" "$driver" resources "$target/velmora.exe" | tee "$work/resources.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || failures=$((failures + 1))
check "the executable's file version" "$version.0" \
    "$(sed -n 's/^file version \([0-9.]*\).*/\1/p' "$work/resources.log" | tr -d '\r')"
"$scripts/wine-run.sh" "$driver" installed "$target/velmora.exe" || failures=$((failures + 1))

# --- the uninstaller: it runs on from a copy of itself, so wait for the files to go -----------
wine "$target/Uninstall.exe" /S
check "uninstaller exit code" 0 "$?"
for _ in $(seq 600); do
    [ -e "$target" ] || [ -e "$shortcut" ] || break
    sleep 0.1
done
check "install folder gone" no "$([ -e "$target" ] && echo "yes: $(ls "$target")" || echo no)"
check "Start menu entry gone" no "$([ -e "$shortcut" ] && echo yes || echo no)"
check "uninstall entry gone" no "$(wine reg query "$key" >/dev/null 2>&1 && echo yes || echo no)"

echo "installer: $failures failure(s)"
[ "$failures" -eq 0 ]
