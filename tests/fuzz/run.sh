#!/usr/bin/env bash
# Builds the text routines' fuzz target with clang and runs it for a bounded time, starting from
# the corpus kept in tests/fuzz/corpus. New inputs it finds go to a scratch directory, not into the
# tree; a finding stops the run, fails it and leaves the input that caused it in the build tree.
#
#   run.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-25}
command -v clang++ >/dev/null || { echo "clang++ is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" >/dev/null
scratch="$build/new-corpus"
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$build"
status=0
./velmora_text_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    "$scratch" "$here/corpus" >fuzz.log 2>&1 || status=$?
grep -E '^(Done|INFO: Seed|stat::number_of_executed_units)|mismatch|ERROR|SUMMARY' fuzz.log || true
if [ "$status" -ne 0 ]; then
    tail -n 60 fuzz.log >&2
fi
exit "$status"
