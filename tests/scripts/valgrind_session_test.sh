#!/usr/bin/env bash
# The real Linux program under valgrind memcheck, through a whole session on a real X server: start,
# three ticks, pause, continue, one more tick, Esc. Passes when the program ends with exit code 0,
# memcheck found no error and nothing is definitely lost. Findings inside the toolkit and the
# system libraries are suppressed by valgrind.supp, each with its reason. A process that a library
# forks on its own (libdbus starting a session bus when there is none) is not the program, and
# memcheck stays silent about it.
#
#   valgrind_session_test.sh path/to/velmora
set -uo pipefail

app=${1:?usage: valgrind_session_test.sh path/to/velmora}
here=$(dirname "$0")
source "$here/x11_session.sh"
command -v valgrind >/dev/null || x11_fail "valgrind is missing (scripts/install-deps.sh installs it)"
command -v import >/dev/null || x11_fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
x11_read_places "$app" 按钮1 按钮2
x11_start 1920x1080

log="${VELMORA_MEMCHECK_LOG:-$x11_work/memcheck.log}"
QT_QPA_PLATFORM=xcb valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=30 --child-silent-after-fork=yes \
    --suppressions="$here/valgrind.supp" --log-file="$log" "$app" >"$x11_work/app.log" 2>&1 &
app_pid=$!
x11_pids+=("$app_pid")

# Under memcheck everything is slow: the waits are generous and end as soon as what they wait for
# is on screen.
window=""
for ((i = 0; i < 12 && ${#window} == 0; i++)); do
    window=$(x11_find_window "$app_pid") || true
done
[ -n "$window" ] || x11_fail "no Velmora window: $(cat "$x11_work/app.log" "$log")"
settled() { [ "$(x11_outer_rect "$window")" == "799 361 321 357" ]; }
x11_wait_for 600 settled || x11_fail "the window did not settle: $(x11_outer_rect "$window")"
read -r left top width height <<<"$(x11_outer_rect "$window")"
read -r client_x client_y _ _ <<<"$(x11_client_rect "$window")"

click_on() { # button
    x11_click_on "$window" "$1"
    xdotool mousemove $((left + width + 40)) $((top + height + 40))
}
# A fingerprint of the readout in the edit box (16,64 280x88), or nothing while it shows no text:
# every tick changes it. The first three pixel columns inside the edge are left out: the caret
# blinks there (the focus stays in the box, and the caret at the start of the line).
readout_print() {
    local shot="$x11_work/readout.ppm" box
    import -window root -crop "273x84+$((client_x + 21))+$((client_y + 66))" +repage "$shot" 2>/dev/null ||
        return 0
    box=$(convert "$shot" -fuzz 40% -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x ]] && [ "${BASH_REMATCH[1]}" -gt 20 ] && [ "${BASH_REMATCH[1]}" -lt 273 ] ||
        return 0
    md5sum <"$shot" | cut -d' ' -f1
}
last=""
changed() {
    local now
    now=$(readout_print)
    [ -n "$now" ] && [ "$now" != "$last" ] && last=$now
}
# Waits for n changes of the readout, each within 60 s.
wait_ticks() {
    local n
    for ((n = 0; n < $1; n++)); do
        x11_wait_for 600 changed || x11_fail "tick $((n + 1)) of $1 never showed"
        echo "a tick shown ($(date +%T.%N | cut -c1-12))"
    done
}

click_on 按钮1 # starts
wait_ticks 3
click_on 按钮2 # pauses
click_on 按钮1 # continues
wait_ticks 1
# Under valgrind the end takes longer: up to two minutes.
x11_close_with_esc "$window" "$app_pid" 1200 || x11_fail "the program did not end after Esc"
code=$x11_exit_code

grep -E 'ERROR SUMMARY|definitely lost|in use at exit' "$log"
failures=0
if [ "$code" -ne 0 ]; then
    echo "FAIL: exit code $code (99: memcheck found something)" >&2
    failures=1
fi
if ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
    echo "FAIL: memcheck errors:" >&2
    cat "$log" >&2
    failures=1
fi
if grep -q 'definitely lost: [1-9]' "$log"; then
    echo "FAIL: memory definitely lost:" >&2
    cat "$log" >&2
    failures=1
fi
[ "$failures" -eq 0 ] || exit 1
echo "memcheck: no error, nothing definitely lost, exit code 0"
