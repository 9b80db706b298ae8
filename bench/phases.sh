#!/usr/bin/env bash
# Where the Linux start-up goes: each step from exec to the window mapped (libraries loaded, the
# display connection, the keyboard map, the font configuration, the session bus, the mapping),
# for Velmora and the bare Qt window launched in turns on a virtual X display.
#
#   bench/phases.sh [--launches N]      default 20 launches of each, about a minute
#
# Needs what scripts/install-deps.sh installs. Measures only.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh >&2
exec python3 bench/phases.py "$@"
