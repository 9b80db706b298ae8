#!/usr/bin/env bash
# Pictures of the main window under a real window manager, frame included: docs/linux-idle.png
# at start, docs/linux-running.png two seconds after a click on the start button, and
# docs/linux-paused.png after a click on the pause button. With a SCALE of 2 the toolkit scales
# the window to 200 % (QT_SCALE_FACTOR) and the pictures are docs/linux-idle-2x.png and so on.
#
#   screenshot_linux.sh [path/to/velmora] [output folder] [SCALE]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
app=${1:-$root/build/linux/velmora}
out=${2:-$root/docs}
scale=${3:-1}
suffix=""
if [ "$scale" != 1 ]; then suffix="-${scale}x"; fi
[ -x "$app" ] || { echo "no program at $app: build it first (cmake --workflow --preset linux)" >&2; exit 1; }
for tool in import convert; do
    command -v "$tool" >/dev/null || { echo "ImageMagick's $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

source "$here/x11_session.sh"
x11_read_places "$app" 按钮1 按钮2
x11_start 1920x1080
mkdir -p "$out"

QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$app" >"$x11_work/app.log" 2>&1 &
app_pid=$!
x11_pids+=("$app_pid")
window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
if [ "$scale" == 1 ]; then
    settled() { [ "$(x11_outer_rect "$window")" == "799 361 321 357" ]; }
    x11_wait_for "$x11_patience" settled || x11_fail "the frame is $(x11_outer_rect "$window"), not 799 361 321 357"
else
    # Framed by the window manager, and the client fitted to that frame.
    last=""
    settled() {
        xprop -id "$window" _NET_FRAME_EXTENTS | grep -q = || return 1
        local now
        now=$(x11_outer_rect "$window")
        [ "$now" == "$last" ] || { last=$now; return 1; }
    }
    x11_wait_for "$x11_patience" settled || x11_fail "the frame did not settle"
fi

read -r left top width height <<<"$(x11_outer_rect "$window")"
read -r client_x client_y _ _ <<<"$(x11_client_rect "$window")"

shot() {
    sleep 0.25 # let the last change reach the screen
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/linux-$1$suffix.png"
    echo "wrote $out/linux-$1$suffix.png"
}
click_on() { # button
    x11_click_on "$window" "$1" "$scale"
    xdotool mousemove $((left + width + 40)) $((top + height + 40)) # the pointer out of the picture
}

xdotool mousemove $((left + width + 40)) $((top + height + 40))
# The caret blinks: of a few pictures a quarter second apart, keep the one that shows it (the
# darkest start of the edit box).
best=""
for try in 1 2 3 4; do
    shot "idle-$try" >/dev/null
    darkness=$(convert "$out/linux-idle-$try$suffix.png" \
        -crop $((16 * scale))x$((40 * scale))+$((client_x - left + 18 * scale))+$((client_y - top + 88 * scale)) \
        -colorspace gray -format '%[fx:1-mean]' info:)
    if [ -z "$best" ] || awk "BEGIN {exit !($darkness > $best_darkness)}"; then
        best=$try
        best_darkness=$darkness
    fi
done
for try in 1 2 3 4; do
    if [ "$try" == "$best" ]; then
        mv "$out/linux-idle-$try$suffix.png" "$out/linux-idle$suffix.png"
    else
        rm -f "$out/linux-idle-$try$suffix.png"
    fi
done
echo "wrote $out/linux-idle$suffix.png"
click_on 按钮1 # the start button
sleep 2.2
shot running
click_on 按钮2 # the pause button
shot paused
xdotool key --clearmodifiers Escape
wait "$app_pid"
x11_forget "$app_pid"
