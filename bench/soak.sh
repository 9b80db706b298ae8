#!/usr/bin/env bash
# Real-time soak of each build: the program left timing for a given number of minutes on a virtual
# display, with its memory at the start and the end of the stretch and its readout against the wall
# clock. A benchmark, not a test: it measures and prints, it checks nothing.
#
#   bench/soak.sh [MINUTES] [linux|windows|both]
#
# Needs build/linux/velmora (cmake --workflow --preset linux) and, for Windows, build/windows
# (cmake --workflow --preset windows): velmora.exe and the test driver, run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-1}
which=${2:-both}
seconds=$(awk -v m="$minutes" 'BEGIN {printf "%d", m * 60}')

linux() {
    (
        source bench/linux_display.sh
        linux_display_launch
        read -r cx cy _ _ <<<"$(x11_client_rect "$window")"
        rss() { awk '/^VmRSS/ {print $2}' "/proc/$app/status"; }
        x11_click_on "$window" 按钮1 # the start button
        started=$(date +%s.%N)
        sleep 2
        rss_start=$(rss)
        sleep $((seconds - 2))
        # A triple click in the readout's box (16,64 280x88) selects the whole readout, which X
        # hands out as the primary selection.
        xdotool mousemove $((cx + 100)) $((cy + 108)) click --repeat 3 --delay 80 1
        shown=$(xclip -o -selection primary 2>/dev/null || true)
        ended=$(date +%s.%N)
        rss_end=$(rss)
        read -r h m s < <(sed 's/：/ /g' <<<"$shown")
        wall=$(awk -v a="$ended" -v b="$started" 'BEGIN {print a - b}')
        awk -v w="$wall" -v h="${h:-0}" -v m="${m:-0}" -v s="${s:-0}" -v t="$shown" 'BEGIN {
          r = h * 3600 + m * 60 + s
          printf "linux    wall %.1f s  readout %d s (%s)  behind by %.1f s\n", w, r, t, w - r}'
        echo "linux    resident set ${rss_start} KiB -> ${rss_end} KiB"
        xdotool key --clearmodifiers Escape
        wait "$app" && echo "linux    exit code 0" || echo "linux    exit code $?"
        x11_forget "$app"
    )
}

windows() {
    local build=build/windows
    [ -x "$build/velmora.exe" ] ||
        { echo "build $build first: cmake --workflow --preset windows" >&2; return 1; }
    scripts/wine-session.sh start "$build" >/dev/null
    VELMORA_SOAK_MINUTES=$minutes scripts/wine-run.sh "$build/tests/win32/velmora_driver.exe" soak \
        "$build/velmora.exe" || true
    scripts/wine-session.sh stop "$build" >/dev/null
}

echo "soak: $minutes minute(s) of timing"
case $which in
linux) linux ;;
windows) windows ;;
*) linux; windows ;;
esac
