#!/usr/bin/env bash
# How well the shipped program keeps time, on both builds, seen from outside: the first tick
# after a start click, a process stopped for 10 s while timing (SIGSTOP, then SIGCONT), the
# clock moved 10 hours forward while timing (Linux, libfaketime) and a pause clicked after it,
# and with --long the 600th tick (10 minutes).
#
#   bench/timing.sh [--rounds N] [--long]        default 3 rounds, about 3 minutes
#
# The Linux readout is seen by velmora_observed (the shipped program with an observer of its
# clicks and readout), the Windows one by readout_reader.exe under Wine (WM_GETTEXT).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh >&2
exec python3 bench/measure.py timing "$@"
