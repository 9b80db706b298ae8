#!/usr/bin/env bash
# The main window under a real window manager: its outer frame, frame included, is 321 x 357
# centred on a 1920 x 1080 screen (799, 361); the size hints pin the size; there is no way to
# maximise it, the title bar's double click included; Esc and the window manager's close
# (WM_DELETE_WINDOW, as the close box sends it) each end the program with exit code 0. The
# command line is not read: Qt's own options (a style sheet, right-to-left) change nothing.
#
#   xvfb_window_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: xvfb_window_test.sh path/to/velmora}
source "$(dirname "$0")/x11_session.sh"
x11_read_places "$app" 按钮1
x11_start 1920x1080

source "$(dirname "$0")/checks.sh"

launch() { # [arguments...]
    QT_QPA_PLATFORM=xcb "$app" "$@" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
    x11_pids+=("$app_pid")
    window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
}

# Waits for the program to end by itself (a zombie has ended: nobody has collected
# its status yet), then puts its exit code in $code; one that does not end is killed.
app_ended() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}
wait_exit() {
    x11_wait_for "$x11_patience" app_ended || kill "$app_pid" 2>/dev/null
    code=0
    wait "$app_pid" || code=$?
    x11_forget "$app_pid"
}

expected_outer="799 361 321 357"

# --- geometry, hints, actions; then Esc ----------------------------------------------------------
launch
# The client is fitted once the window manager has said how wide its frame is.
settled() { [ "$(x11_outer_rect "$window")" == "$expected_outer" ]; }
x11_wait_for "$x11_patience" settled
check "outer frame (left top width height)" "$expected_outer" "$(x11_outer_rect "$window")"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
min=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
max=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
client=$(xwininfo -id "$window" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w " by " h}')
check "minimum size hint" "$client" "$min"
check "maximum size hint" "$client" "$max"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
check "maximise among the allowed actions" "no" "$(grep -q MAXIMIZE <<<"$actions" && echo yes || echo no)"
check "minimise among the allowed actions" "yes" "$(grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" && echo yes || echo no)"
check "close among the allowed actions" "yes" "$(grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && echo yes || echo no)"
check "title" '_NET_WM_NAME(UTF8_STRING) = "Velmora"' "$(xprop -id "$window" _NET_WM_NAME)"
# The program's own icon, compiled into it, handed to the window manager.
check "window icon" "Icon (128 x 128):" "$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon (128 x 128):')"

# A double click on the title bar, which maximises a window that allows it.
read -r left top _ _ <<<"$(x11_outer_rect "$window")"
xdotool mousemove $((left + 40)) $((top + 8)) click --repeat 2 --delay 100 1
sleep 0.5
check "outer frame after a double click on the title bar" "$expected_outer" "$(x11_outer_rect "$window")"
check "maximised state" "no" "$(xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED && echo yes || echo no)"

xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
wait_exit
check "exit code after Esc" 0 "$code"

# --- the window manager's close ------------------------------------------------------------------
launch
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
# openbox's stock binding for Close, which sends WM_DELETE_WINDOW like the close box.
xdotool key --clearmodifiers alt+F4
wait_exit
check "exit code after the window manager's close" 0 "$code"

# --- the command line is not read ----------------------------------------------------------------
# Handed to Qt, these would paint every widget red, mirror the window's contents (the readout
# would sit at the right of its box); an unknown option is one more thing it would have to read.
printf '* { background-color: #ff0000; color: #ff0000; }\n' >"$x11_work/red.qss"
launch -stylesheet "$x11_work/red.qss" -reverse --no-such-option
x11_wait_for "$x11_patience" settled
check "outer frame with Qt's options on the command line" "$expected_outer" "$(x11_outer_rect "$window")"
read -r left top width height <<<"$(x11_outer_rect "$window")"
read -r client_x client_y _ _ <<<"$(x11_client_rect "$window")"
x11_click_on "$window" 按钮1 # the start button
xdotool mousemove $((left + width + 40)) $((top + height + 40))
shot="$x11_work/args.png"
# Where the ink of the readout starts in the edit box (16,64 280x88, inside its 2-pixel edge),
# or nothing while the box is empty.
readout_ink() {
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$shot" 2>/dev/null || return 1
    local box
    box=$(convert "$shot" -crop "276x84+$((client_x - left + 18))+$((client_y - top + 66))" +repage \
        -fuzz 40% -format '%@' info: 2>/dev/null)
    # An empty box trims to nothing (0x0); a readout to less than the whole width.
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] &&
        [ "${BASH_REMATCH[1]}" -lt 276 ] || return 1
    ink_left=${BASH_REMATCH[3]}
}
x11_wait_for "$x11_patience" readout_ink
check "readout at the left of its box (not mirrored)" "yes" "$([ "${ink_left:-999}" -lt 60 ] && echo yes || echo "no: ink from x=${ink_left:-none}")"
red=$(convert "$shot" -fuzz 15% -transparent '#ff0000' -alpha extract -negate -format '%[fx:round(mean*w*h)]' info:)
check "red pixels from the style sheet" 0 "$red"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
wait_exit
check "exit code after Esc, started with arguments" 0 "$code"

checks_done
