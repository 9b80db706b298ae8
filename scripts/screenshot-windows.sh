#!/usr/bin/env bash
# Screenshots of the Windows build under Wine, for anyone to look at: the window idle, while
# timing runs and paused, as docs/windows-idle.png, docs/windows-running.png and
# docs/windows-paused.png. Needs a build (cmake --workflow --preset windows, or its build step).
# With a SCALE of 2 the display is set to 192 DPI (200 %) for the program, and the pictures are
# docs/windows-idle-2x.png and so on.
#
#   scripts/screenshot-windows.sh [BUILD_DIR] [SCALE]     (default: build/windows, 1)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
scale=${2:-1}
suffix=""
if [ "$scale" != 1 ]; then suffix="-${scale}x"; fi
program="$build/velmora.exe"
driver="$build/tests/win32/velmora_driver.exe"
for file in "$program" "$driver"; do
  if [ ! -f "$file" ]; then
    echo "screenshot-windows.sh: $file is missing; build first (cmake --workflow --preset windows)" >&2
    exit 1
  fi
done

session="$root/scripts/wine-session.sh"
# A session that was already running (a test run, say) is left as it was found.
owned=yes
if [ -s "$build/wine-session/xvfb.pid" ] && kill -0 "$(cat "$build/wine-session/xvfb.pid")" 2>/dev/null; then
  owned=no
fi
desktop='HKCU\Control Panel\Desktop'
finish() {
  if [ "$scale" != 1 ]; then wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true; fi
  if [ "$owned" = yes ]; then "$session" stop "$build"; fi
}
trap finish EXIT
"$session" start "$build" >/dev/null
# shellcheck source=/dev/null
source <("$session" env "$build")
# The display's DPI, read by each program as it starts; the session's prefix has none of its own.
# A scale is taken as the server starts (as Windows takes it at sign-in): the server is ended
# once the setting is written.
if [ "$scale" != 1 ]; then
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d $((96 * scale)) /f >/dev/null 2>&1
  wineserver -k
  wineserver -w
fi

mkdir -p "$root/docs"
for state in idle running paused; do
  # To a file, not a pipe: the program the driver leaves running would hold a pipe open.
  wine "$driver" "show-$state" "$program" >"$build/wine-session/show.txt"
  geometry=$(sed -n 's/^window //p' "$build/wine-session/show.txt" | tr -d '\r')
  if [ -z "$geometry" ]; then
    echo "screenshot-windows.sh: the program did not reach the $state state" >&2
    exit 1
  fi
  import -display "$DISPLAY" -window root -crop "$geometry" +repage \
    "$root/docs/windows-$state$suffix.png"
  echo "docs/windows-$state$suffix.png ($geometry)"
  wineserver -k # ends the program; the next state starts afresh
  wineserver -w
done
