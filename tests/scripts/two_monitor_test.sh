#!/usr/bin/env bash
# Two 1920 x 1080 monitors side by side under a real window manager: the window opens centred on
# the primary monitor, wherever the primary sits. Primary on the left (at 0,0): outer frame at
# 799,361; primary on the right (at 1920,0): at 2719,361, wholly on the primary.
#
#   two_monitor_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: two_monitor_test.sh path/to/velmora}
source "$(dirname "$0")/x11_session.sh"
x11_start_two_monitors

source "$(dirname "$0")/checks.sh"

# One layout: primary at $1, the other monitor at $2, the outer frame expected as $3.
run_layout() {
    local primary=$1 other=$2 expected=$3 app_pid window
    x11_monitors "$primary" "$other"
    QT_QPA_PLATFORM=xcb "$app" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
    x11_pids+=("$app_pid")
    window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
    # The client is fitted once the window manager has said how wide its frame is.
    settled() { [ "$(x11_outer_rect "$window")" == "$expected" ]; }
    x11_wait_for "$x11_patience" settled
    check "primary at $primary, other at $other: outer frame (left top width height)" \
        "$expected" "$(x11_outer_rect "$window")"
    x11_close_with_esc "$window" "$app_pid"
    check "exit code after Esc" 0 "$x11_exit_code"
}

run_layout 0,0 1920,0 "799 361 321 357"
run_layout 1920,0 0,0 "2719 361 321 357"

checks_done
