#!/usr/bin/env bash
# The program of a cross build, run by its emulator on a real X server and window manager: its
# window comes up, the start button starts the count, the readout shows a second counted (read
# back as the user would copy it: a triple click selects it, X hands it out), and Esc ends the
# program with exit code 0. Only what the emulator cannot change is checked: no figure of time.
#
#   emulated_window_test.sh path/to/velmora EMULATOR [EMULATOR ARGUMENTS...]
set -uo pipefail

app=${1:?usage: emulated_window_test.sh path/to/velmora EMULATOR [ARGUMENTS...]}
shift
[ $# -gt 0 ] || { echo "usage: emulated_window_test.sh path/to/velmora EMULATOR [ARGUMENTS...]"; exit 2; }
emulator=("$@")
source "$(dirname "$0")/x11_session.sh"
source "$(dirname "$0")/checks.sh"
x11_need xclip
x11_read_places "$app" 按钮1
command -v "${emulator[0]}" >/dev/null ||
    fail "${emulator[0]} is missing (scripts/install-arm64-deps.sh installs it)"
x11_start 1920x1080

QT_QPA_PLATFORM=xcb "${emulator[@]}" "$app" >"$x11_work/app.log" 2>&1 &
app_pid=$!
x11_pids+=("$app_pid")
window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
check "the window, titled" '_NET_WM_NAME(UTF8_STRING) = "Velmora"' "$(xprop -id "$window" _NET_WM_NAME)"

read -r cx cy _ _ <<<"$(x11_client_rect "$window")"
x11_click_on "$window" 按钮1 # the start button
# The readout, as a triple click selects it; empty until the first tick.
readout=""
ticked() {
    xdotool mousemove $((cx + 100)) $((cy + 108)) click --repeat 3 --delay 80 1
    readout=$(xclip -o -selection primary 2>/dev/null) || return 1
    [[ $readout =~ ^00：00：0[1-9]$ ]]
}
x11_wait_for "$x11_patience" ticked
check "a second counted (the readout)" yes "$([[ $readout =~ ^00：00：0[1-9]$ ]] && echo yes || echo "no: '$readout'")"

x11_close_with_esc "$window" "$app_pid" || x11_fail "the program did not end on Esc"
check "exit code after Esc" 0 "$x11_exit_code"
checks_done
