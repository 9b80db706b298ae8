#!/usr/bin/env bash
# How well the shipped program keeps time, on both builds: the first tick
# after a start click, a process stopped for 10 s while timing (SIGSTOP, then SIGCONT), the
# clock moved 10 hours forward while timing (Linux, libfaketime) and a pause clicked after it,
# and with --long the 600th tick (10 minutes).
#
#   bench/timing.sh [--rounds N] [--long]        default 3 rounds, about 3 minutes
#
# Each build's program is run as its observed twin (velmora_observed: the shipped program with an
# observer of its clicks and readout). Under Wine, readout_reader.exe clicks the start button and
# also reads the readout from outside (WM_GETTEXT every 2 ms), which the stop-and-continue figure
# uses and the first tick is shown by for scale.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh >&2
exec python3 bench/timing.py "$@"
