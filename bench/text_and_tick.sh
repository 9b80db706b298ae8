#!/usr/bin/env bash
# What the program's own code costs on the simulated platform: the text routines and one tick
# (bench/text_bench.cpp), built in release mode. Arguments go to the benchmark, e.g.
#   bash bench/text_and_tick.sh --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BACKEND=none \
      -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build/bench --target velmora_text_bench
build/bench/bench/velmora_text_bench "$@"
