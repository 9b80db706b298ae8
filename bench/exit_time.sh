#!/usr/bin/env bash
# How fast the Linux program ends: from Esc pressed in its window to the process gone. (Exec to
# the window mapped is in bench/compare.sh, against the bare Qt window, and step by step in
# bench/phases.sh.) Needs build/linux/velmora and what scripts/install-deps.sh installs.
#
#   bench/exit_time.sh [runs]      default 10
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
source bench/linux_display.sh

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
ended=()
for _ in $(seq "$runs"); do
  linux_display_launch
  t0=$(date +%s%N)
  x11_close_with_esc "$window" "$app" || x11_fail "the program did not end on Esc"
  ended+=("$(ms "$t0")")
done
summary() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1}
    END {printf "median %d ms, best %d ms, worst %d ms", a[int((NR+1)/2)], a[1], a[NR]}'
}
echo "Esc to process ended:  $(summary "${ended[@]}")   ($runs runs)"
