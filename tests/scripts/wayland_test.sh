#!/usr/bin/env bash
# The Linux build natively on Wayland: weston's headless back end (software rendering, no
# display, no input devices) and Qt's Wayland plugin. What is checked, and from where:
#   - the title and the size, from the program's own protocol traffic (WAYLAND_DEBUG=client): the
#     title it gives its toplevel, the window geometry it declares (321 x 357, the decorations
#     that the toolkit draws itself included) and equal minimum and maximum sizes (fixed);
#   - the size again from the compositor's side: a screenshot (weston-screenshooter, allowed by
#     weston --debug) of a desktop of one plain colour, in which the window is the one thing that
#     is not background;
#   - that it counts, over the accessibility bus, which does not depend on the display protocol:
#     atspi_probe.py presses the buttons and reads the readout as on X11.
# A headless compositor has no keyboard to send Esc with, so the program is ended with SIGTERM.
# The compositor places the window itself; where is not checked.
#
#   wayland_test.sh path/to/velmora [screenshot.png]   (the window, for docs/linux-wayland.png)
set -uo pipefail

app=${1:?usage: wayland_test.sh path/to/velmora [screenshot.png]}
shot_out=${2:-}
here=$(dirname "$0")
# For its process and clean-up helpers; no X server is started.
source "$here/x11_session.sh"
x11_need weston weston-screenshooter dbus-daemon convert /usr/bin/python3
# Qt's Wayland plugin: libqwayland-generic.so up to Qt 6.9, libqwayland.so from Qt 6.10.
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
    x11_fail "Qt's Wayland plugin is missing (scripts/install-deps.sh installs it)"
unset DISPLAY

export XDG_RUNTIME_DIR="$x11_work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=velmora-test
background=0xff204060
cat >"$x11_work/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=$background
panel-position=none
locking=false
[input-method]
path=
INI
weston --config="$x11_work/weston.ini" --backend=headless-backend.so --use-pixman \
    --width=1920 --height=1080 --socket="$WAYLAND_DISPLAY" --debug \
    >"$x11_work/weston.log" 2>&1 &
x11_pids+=($!)
x11_wait_for "$x11_patience" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
    x11_fail "weston did not start: $(tail -n 20 "$x11_work/weston.log")"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$x11_work/bus" \
    >"$x11_work/bus.log" 2>&1 &
x11_pids+=($!)
x11_wait_for "$x11_patience" test -s "$x11_work/bus" || x11_fail "no session bus: $(cat "$x11_work/bus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$x11_work/bus")

source "$(dirname "$0")/checks.sh"

log="$x11_work/app.log"
WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$log" 2>&1 &
app_pid=$!
x11_pids+=("$app_pid")

# Counting first: it also waits, on an event, until the window is up and working.
timeout 120 /usr/bin/python3 "$here/atspi_probe.py" "$app_pid" || failures=$((failures + 1))
kill -0 "$app_pid" 2>/dev/null || x11_fail "the program ended: $(grep -v '^\[' "$log" | tail -n 20)"

# The last word the program said of each, as the compositor heard it. The debug log names an
# object interface@id up to libwayland 1.22 (Debian 12) and interface#id from 1.23 (Debian 13).
last() { grep -o -- "-> $1([^)]*)" "$log" | tail -n1 | sed 's/.*(\(.*\))/\1/'; }
check "title" '"Velmora"' "$(last 'xdg_toplevel[@#][0-9]*\.set_title')"
check "window geometry (x, y, width, height)" "0, 0, 321, 357" \
    "$(last 'xdg_surface[@#][0-9]*\.set_window_geometry')"
# Qt gives these for the client area, without its decorations; equal, they make the size fixed.
min=$(last 'xdg_toplevel[@#][0-9]*\.set_min_size')
max=$(last 'xdg_toplevel[@#][0-9]*\.set_max_size')
check "fixed size: the maximum size is the minimum size" "$min" "$max"

# The compositor's picture: everything that is not the plain background is the window.
mkdir "$x11_work/shot"
(cd "$x11_work/shot" && timeout 30 weston-screenshooter) >"$x11_work/shot.log" 2>&1 ||
    x11_fail "no screenshot: $(cat "$x11_work/shot.log")"
shot=$(find "$x11_work/shot" -name '*.png' -print -quit)
[ -n "$shot" ] || x11_fail "no screenshot: $(cat "$x11_work/shot.log")"
check "window in the compositor's picture (width x height)" "321x357" \
    "$(convert "$shot" -bordercolor "#${background:4}" -border 1 -trim -format '%wx%h' info:)"
if [ -n "$shot_out" ]; then
    # The window alone, paused, as the compositor shows it.
    convert "$shot" -bordercolor "#${background:4}" -border 1 -trim +repage "$shot_out"
    echo "wrote $shot_out"
fi

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
x11_forget "$app_pid"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
