#!/usr/bin/env bash
# What a screen reader sees of the program under X11: a session bus of its own, the
# accessibility bus that it starts on demand, the program with Qt's accessibility on, and
# atspi_probe.py reading the readout and the buttons (name, role, enabled state, the readout's
# text as it counts) and pressing them. Then Esc ends the program with exit code 0.
#
#   accessibility_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: accessibility_test.sh path/to/velmora}
here=$(dirname "$0")
source "$here/x11_session.sh"
x11_need dbus-daemon /usr/bin/python3
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    x11_fail "the AT-SPI client library is missing (scripts/install-deps.sh installs it)"
x11_start 1920x1080

# A session bus of our own, so that nothing of the user's desktop answers.
export XDG_RUNTIME_DIR="$x11_work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$x11_work/bus" \
    >"$x11_work/bus.log" 2>&1 &
x11_pids+=($!)
x11_wait_for "$x11_patience" test -s "$x11_work/bus" || x11_fail "no session bus: $(cat "$x11_work/bus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$x11_work/bus")

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$app" >"$x11_work/app.log" 2>&1 &
app_pid=$!
x11_pids+=("$app_pid")
window=$(x11_find_window "$app_pid") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"

failures=0
timeout 120 /usr/bin/python3 "$here/atspi_probe.py" "$app_pid" || failures=$((failures + 1))

x11_close_with_esc "$window" "$app_pid"
code=$x11_exit_code
if [ "$code" == 0 ]; then
    echo "ok: exit code after Esc: 0"
else
    echo "FAIL: exit code after Esc: expected 0, got $code" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
