#!/usr/bin/env bash
# At 150 % and 200 % (QT_SCALE_FACTOR) the window is laid out as at 100 %, scaled: measured on the
# screen under a real window manager, the readout's white inside, relative to the client area, is
# its place and size at 100 % times the factor, and the outer frame is 321 x 357 times the factor
# but for the window manager's own frame, which it draws at 1x and the toolkit counts in its own
# units: up to a pixel of rounding on each side.
#
#   scaled_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: scaled_test.sh path/to/velmora}
source "$(dirname "$0")/x11_session.sh"
x11_need import convert
x11_start 1920x1080

source "$(dirname "$0")/checks.sh"

# Runs the program at scale factor $1 and sets: outer (left top width height) and readout (the
# bounding box of the pure white pixels of the client area, "WxH+X+Y").
measure() {
    local factor=$1 app_pid window info x y w h last="" now
    QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM=xcb "$app" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
    x11_pids+=("$app_pid")
    window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
    # Settled: the window manager has framed it and the program has fitted its client to that.
    framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q =; }
    x11_wait_for "$x11_patience" framed || x11_fail "the window manager never framed the window"
    steady() { now=$(x11_outer_rect "$window"); [ "$now" == "$last" ] || { last=$now; false; }; }
    x11_wait_for "$x11_patience" steady
    outer=$now
    read -r x y w h <<<"$(x11_client_rect "$window")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$x11_work/client-$factor.png"
    readout=$(convert "$x11_work/client-$factor.png" -fill black +opaque white -trim \
        -format '%wx%h%O' info:)
    x11_close_with_esc "$window" "$app_pid"
    check "exit code after Esc at scale $factor" 0 "$x11_exit_code"
}

measure 1
check "outer frame at 100 % (left top width height)" "799 361 321 357" "$outer"
one=$readout
for factor in 1.5 2; do
    measure "$factor"
    # WxH+X+Y, each number times the factor (whole numbers here: the layout's are even).
    expected=$(awk -v f="$factor" -F'[x+]' '{printf "%dx%d+%d+%d", $1*f, $2*f, $3*f, $4*f}' <<<"$one")
    check "readout's inside at scale $factor ($one times $factor)" "$expected" "$readout"
    read -r _ _ width height <<<"$outer"
    near() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a - b <= 2 && b - a <= 2)}'; }
    want_w=$(awk -v f="$factor" 'BEGIN {print 321 * f}')
    want_h=$(awk -v f="$factor" 'BEGIN {print 357 * f}')
    check "outer frame at scale $factor within two pixels of $want_w x $want_h" yes \
        "$(near "$width" "$want_w" && near "$height" "$want_h" && echo yes || echo "no: $width x $height")"
done

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
