#!/usr/bin/env bash
# The window's icon as the desktop gets it from the Windows build under Wine. The program hands
# its icon to the window through the window class alone; Wine passes it on to the X window
# manager in _NET_WM_ICON, one image for each size a window uses (32 and 16 pixels at 96 DPI).
# A window without its icon shows Wine's stock one, and no other test would see that.
#
#   window_icon_test.sh BUILD_DIR VELMORA.exe
set -uo pipefail

build=$(cd "${1:?usage: window_icon_test.sh BUILD_DIR VELMORA.exe}" && pwd)
exe=${2:?usage: window_icon_test.sh BUILD_DIR VELMORA.exe}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../scripts/checks.sh"
source "$here/../scripts/x11_session.sh"
"$here/../../scripts/wine-session.sh" ready "$build" || fail "no window can be made in the Wine session"
# shellcheck source=/dev/null
source <("$here/../../scripts/wine-session.sh" env "$build")

wine "$exe" >"$x11_work/wine.log" 2>&1 &
pid=$!
x11_pids+=("$pid")
window=$(x11_find_window "$pid") ||
    fail "no window of $exe appeared; Wine's output: $(cat "$x11_work/wine.log")"
check "window icon sizes" "Icon (16 x 16): Icon (32 x 32):" \
    "$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*):' | sort | tr '\n' ' ' |
        sed 's/ $//')"
x11_close_with_esc "$window" "$pid" || fail "the program did not end on Esc"
check "exit code" 0 "$x11_exit_code"
checks_done
