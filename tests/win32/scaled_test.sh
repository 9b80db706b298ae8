#!/usr/bin/env bash
# The Windows build at 150 % and 200 % under Wine. A display's scale is the one the session
# started with: Windows takes a new one at the next sign-in, and Wine (from 10 on) takes it when
# its server starts afresh, so each DPI gets a session of its own. For each, the session's Wine
# processes are ended, the DPI setting is written, and the driver's `scaled` scenario runs the
# program at that DPI. The setting is taken out again, and the server started afresh, whatever
# happens: the next test starts at 96 DPI.
#
#   scaled_test.sh BUILD_DIR DRIVER.exe VELMORA.exe
set -uo pipefail

usage="usage: scaled_test.sh BUILD_DIR DRIVER.exe VELMORA.exe"
build=$(cd "${1:?$usage}" && pwd)
driver=${2:?$usage}
exe=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../scripts/checks.sh"
# shellcheck source=/dev/null
source <("$here/../../scripts/wine-session.sh" env "$build")

desktop='HKCU\Control Panel\Desktop'
fresh_server() {
    "$here/../../scripts/wine-session.sh" restart "$build"
}
finish() {
    wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
    fresh_server
}
trap finish EXIT

for dpi in 144 192; do
    fresh_server || fail "no window can be made in the Wine session"
    wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "cannot write the DPI setting ($dpi)"
    fresh_server || fail "no window can be made in the Wine session at $dpi DPI"
    VELMORA_SCALED_DPI=$dpi wine "$driver" scaled "$exe" | tr -d '\r'
    check "the scaled scenario at $dpi DPI" 0 "${PIPESTATUS[0]}"
done
checks_done
