#!/usr/bin/env bash
# Measures what the Linux program costs while it waits: CPU time and thread wake-ups over a quiet
# stretch, idle (before the start click) and while timing runs (one tick a second).
# Needs build/linux/velmora (cmake --workflow --preset linux) and what scripts/install-deps.sh
# installs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
exe=build/linux/velmora
[ -x "$exe" ] || { echo "build $exe first: cmake --workflow --preset linux" >&2; exit 1; }

# A virtual display with a window manager, as the window tests use; stopped with the program.
source tests/scripts/x11_session.sh
x11_start 1920x1080
QT_QPA_PLATFORM=xcb "$exe" &
app=$!
x11_pids+=("$app")
window=$(x11_find_window "$app") || x11_fail "no Velmora window"
# Let start-up settle, and the caret stop blinking as it does after a while without input.
sleep "${settle:-12}"

# Per thread: "tid switches cpu-ns". Deltas are taken per thread alive at the end (a thread that
# started in between counts whole): the toolkit's pooled threads end after 30 s idle, and a plain
# sum would drop their whole count.
snapshot() {
  local t
  for t in /proc/"$app"/task/*; do
    echo "${t##*/} $(awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {n += $2} END {print n}' "$t/status" 2>/dev/null) $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"
  done | awk 'NF == 3' | sort
}
measure() {
  local label=$1 before after
  before=$(snapshot)
  sleep "$seconds"
  after=$(snapshot)
  join -a 2 -e 0 -o 0,1.2,1.3,2.2,2.3 <(echo "$before") <(echo "$after") |
    awk -v l="$label" -v t="$seconds" '{s += $4 - $2; c += $5 - $3}
      END {printf "%-8s CPU %6.1f ms over %d s   wake-ups %6.1f per second\n", l, c / 1e6, t, s / t}'
}

measure idle
# 按钮1 sits at 24,184 (112 x 56) in the client area.
xdotool mousemove --window "$window" 80 212 click 1
sleep 0.2
measure timing
