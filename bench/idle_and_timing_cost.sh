#!/usr/bin/env bash
# What the Linux program costs while it waits: CPU time and switches over a quiet stretch, idle
# (before the start click) and while timing runs (one tick a second). A switch is a voluntary
# context switch of a thread alive at the end of the stretch, as bench/sampling.py counts it for
# every benchmark.
#
#   bench/idle_and_timing_cost.sh [SECONDS]      default 10 s a stretch
#
# Needs build/linux/velmora (cmake --workflow --preset linux) and what scripts/install-deps.sh
# installs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
source bench/linux_display.sh
linux_display_launch
# Let start-up settle, and the caret stop blinking as it does after a while without input.
sleep "${settle:-12}"

measure() {
  local sample switches cpu
  sample=$(python3 bench/sampling.py stretch "$app" "$seconds")
  read -r switches cpu <<<"$sample"
  awk -v l="$1" -v t="$seconds" -v s="$switches" -v c="$cpu" 'BEGIN {
    printf "%-8s CPU %6.1f ms over %d s   switches %6.1f per second\n", l, c, t, s / t}'
}

measure idle
x11_click_on "$window" 按钮1 # the start button
sleep 0.2
measure timing
