#!/usr/bin/env bash
# Velmora against a bare Qt 6 Widgets window and a bare Win32 window with the same controls, in
# one interleaved run on a virtual X display (Xvfb + openbox; Wine for the Windows rows), printed
# as a table: medians, ranges and ratios beside the goals.
#
#   bench/compare.sh [--rounds N] [--quick]      default 5 rounds, about 18 minutes;
#                                                --quick: one round with 2 s stretches
#
# Needs what scripts/install-deps.sh installs. Measures only: nothing here fails on a figure.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh >&2
exec python3 bench/compare.py "$@"
