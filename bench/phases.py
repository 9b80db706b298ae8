#!/usr/bin/env python3
"""Where the Linux start-up goes (bench/phases.sh builds the programs first and runs this): each
step from exec to the window mapped, in ms from exec, for Velmora and the bare Qt window launched
in turns, with bench/startup_stamps.cpp preloaded into both."""

import argparse
import os

from display import MapWatch, XSession, launch_to_mapped
from launching import LINUX_BUILD, log, now, run_tool
from tables import markdown, median_range

PROGRAMS = [("velmora", os.path.join(LINUX_BUILD, "velmora")),
            ("qt", os.path.join(LINUX_BUILD, "bench/velmora_reference_qt"))]
STAMPS_LIB = os.path.join(LINUX_BUILD, "bench/libvelmora_startup_stamps.so")
# The steps the preloaded library stamps, in the order a start-up reaches them, with what each
# one's row shows.
STEPS = [
    ("libraries-loaded", "libraries loaded and relocated (the program's own code about to run)"),
    ("display-connect", "X display connection opened"),
    ("keymap-start", "keyboard map read from the server: starts"),
    ("keymap-end", "... ends"),
    ("fontconfig-start", "font configuration loaded: starts"),
    ("fontconfig-end", "... ends"),
    ("session-bus-start", "session bus connection (for accessibility) tried: starts"),
    ("session-bus-end", "... ends"),
    ("map-requested", "window mapping requested"),
    ("mapped", "window mapped (the server's event)"),
]


def stamped_launch(session, watch, exe):
    """The ms from exec of each step of one launch, by step (the first stamp of each)."""
    path = os.path.join(session.work, "stamps")
    if os.path.exists(path):
        os.remove(path)
    t0 = now()
    start = lambda: session.launch([exe], {"LD_PRELOAD": STAMPS_LIB, "VELMORA_STAMPS": path})
    seen = {"mapped": launch_to_mapped(session, watch, start)}
    try:
        with open(path) as f:
            for line in f:
                step, at = line.split()
                seen.setdefault(step, (float(at) - t0) * 1000)
    except FileNotFoundError:
        log(f"{exe}: no stamps written")
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--launches", type=int, default=20, help="of each program (default 20)")
    args = parser.parse_args()
    session = XSession(QT_QPA_PLATFORM="xcb")
    watch = MapWatch(session)
    results = {name: {} for name, _ in PROGRAMS}
    try:
        # The first launch of the run reads the libraries from disk: not measured.
        launch_to_mapped(session, watch, lambda: session.launch([PROGRAMS[1][1]]))
        for i in range(args.launches):
            for name, exe in (PROGRAMS if i % 2 == 0 else PROGRAMS[::-1]):
                for step, ms in stamped_launch(session, watch, exe).items():
                    results[name].setdefault(step, []).append(ms)
    finally:
        session.close()
    print(f"Where the Linux start-up goes: ms from exec, median (range) of {args.launches} "
          f"launches each, Velmora and the bare Qt window taking turns.")
    print(markdown(["Step", "Velmora", "Bare Qt window"],
                   [[text] + [median_range(results[name].get(step, []), "{:.1f}")
                              for name, _ in PROGRAMS] for step, text in STEPS]))


if __name__ == "__main__":
    run_tool(main)
