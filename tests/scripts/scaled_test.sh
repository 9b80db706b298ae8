#!/usr/bin/env bash
# At 200 % (QT_SCALE_FACTOR=2) the window is laid out as at 100 %, scaled: measured on the screen
# under a real window manager, the readout's white inside, relative to the client area, is
# exactly twice its place and size at 100 %, and the outer frame is twice 321 x 357 but for the
# window manager's own frame, which it draws at 1x and the toolkit counts in halves: up to a pixel
# of rounding on each side.
#
#   scaled_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: scaled_test.sh path/to/velmora}
source "$(dirname "$0")/x11_session.sh"
x11_need import convert
x11_start 1920x1080

failures=0
check() { # what, expected, actual
    if [ "$2" == "$3" ]; then
        echo "ok: $1: $3"
    else
        echo "FAIL: $1: expected $2, got $3" >&2
        failures=$((failures + 1))
    fi
}

# Runs the program at scale factor $1 and sets: outer (left top width height) and readout (the
# bounding box of the pure white pixels of the client area, "WxH+X+Y").
measure() {
    local factor=$1 app_pid window info x y w h last="" now code=0
    QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM=xcb "$app" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
    x11_pids+=("$app_pid")
    window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
    # Settled: the window manager has framed it and the program has fitted its client to that.
    framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q =; }
    x11_wait_for 100 framed || x11_fail "the window manager never framed the window"
    steady() { now=$(x11_outer_rect "$window"); [ "$now" == "$last" ] || { last=$now; false; }; }
    x11_wait_for 100 steady
    outer=$now
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$x11_work/client-$factor.png"
    readout=$(convert "$x11_work/client-$factor.png" -fill black +opaque white -trim \
        -format '%wx%h%O' info:)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Escape
    ended() { [[ $(ps -o stat= -p "$app_pid" 2>/dev/null || echo Z) == Z* ]]; }
    x11_wait_for 100 ended || kill "$app_pid" 2>/dev/null
    wait "$app_pid" || code=$?
    x11_forget "$app_pid"
    check "exit code after Esc at scale $factor" 0 "$code"
}

measure 1
check "outer frame at 100 % (left top width height)" "799 361 321 357" "$outer"
one=$readout
measure 2
two=$readout
# WxH+X+Y, each number doubled.
doubled=$(sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/echo $((2*\1))x$((2*\2))+$((2*\3))+$((2*\4))/e' <<<"$one")
check "readout's inside at 200 % (twice $one)" "$doubled" "$two"
read -r _ _ width height <<<"$outer"
near() { (($1 - $2 <= 2 && $2 - $1 <= 2)); }
check "outer frame at 200 % within two pixels of 642 x 714" yes \
    "$(near "$width" 642 && near "$height" 714 && echo yes || echo "no: $width x $height")"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
