#!/usr/bin/env bash
# Runs the real-window suites (the Qt widgets, the X11 window test, the Windows end-to-end tests
# under Wine) N times over, each round with a fresh Wine prefix as a fresh clone has, and prints
# every failure and then "N passed, M failed". Not part of CI: it is how to see whether a check
# holds on a cold, busy machine rather than on a warm, quiet one.
#
#   scripts/repeat-tests.sh N [--load]
#
# --load keeps two busy processes running beside the tests, one per core of a two-core machine.
set -uo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/repeat-tests.sh N [--load]" >&2
  exit 2
}
[ $# -ge 1 ] && [[ $1 =~ ^[1-9][0-9]*$ ]] || usage
rounds=$1
load=no
case "${2:-}" in
"") ;;
--load) load=yes ;;
*) usage ;;
esac

work=$(mktemp -d)
busy=()
finish() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  bash scripts/wine-session.sh stop build/windows >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "building the linux and windows presets..."
for preset in linux windows; do
  if ! { [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >"$work/configure.log" 2>&1; } ||
    ! cmake --build --preset "$preset" >"$work/build.log" 2>&1; then
    cat "$work/configure.log" "$work/build.log" 2>/dev/null >&2
    echo "repeat-tests.sh: the $preset build failed" >&2
    exit 1
  fi
done

if [ "$load" == yes ]; then
  for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
  done
  echo "two busy processes running: ${busy[*]}"
fi

passed=0
failed=0
for ((round = 1; round <= rounds; round++)); do
  started=$(date +%s)
  # A fresh prefix, as CI's fresh clone has: the first Wine start of a round is a cold one.
  bash scripts/wine-session.sh stop build/windows >/dev/null 2>&1 || true
  rm -rf build/windows/wineprefix build/windows/wine-session
  ok=yes
  for preset in linux windows; do
    log="$work/round$round-$preset.log"
    if ! ctest --preset "$preset" -L real-window >"$log" 2>&1; then
      ok=no
      echo "round $round, $preset: failed"
      # The failing tests, and the lines in which they said what went wrong; the whole log is
      # kept for a closer look.
      grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Exception|Not Run)' "$log" |
        sed 's/^[[:space:]]*/  /'
      grep -E 'FAIL|Failure|Expected|expected|actual|Which is|timed out|Timeout' "$log" |
        grep -v -E '^[[:space:]]*[0-9]+ - ' | head -n 40 | sed 's/^/    /'
      mkdir -p build/repeat-logs
      cp "$log" "build/repeat-logs/"
      echo "  log: build/repeat-logs/$(basename "$log")"
    fi
  done
  seconds=$(($(date +%s) - started))
  if [ "$ok" == yes ]; then
    passed=$((passed + 1))
    echo "round $round: passed in ${seconds} s"
  else
    failed=$((failed + 1))
    echo "round $round: failed in ${seconds} s"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
