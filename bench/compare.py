#!/usr/bin/env python3
"""Velmora against the bare Qt 6 window and the bare Win32 windows (bench/compare.sh builds them
first and runs this): start-up, memory, and the cost of a window idle, paused and timing.

The programs run in one interleaved run, round after round, taking turns, so that a busy machine
slows them alike; every figure is a median with its range over the rounds, and a ratio is the
median of the per-round ratios. Nothing here passes or fails: the table prints the figures beside
their goals.
"""

import argparse
import os
import re
import shutil
import subprocess
import time

from display import TITLE, MapWatch, XSession, centre, launch_to_mapped
from launching import LINUX_BUILD, WIN_BUILD, end, log, now, run_tool, sleep_until
from sampling import cost_between, cost_over, rss_mib, sample
from stats import holds, maximum, median, ratios
from tables import MISSING, NONE, markdown, median_range, ratio_cell, verdict
from wine import Wine, exe_pid

VELMORA = os.path.join(LINUX_BUILD, "velmora")
REFERENCE = os.path.join(LINUX_BUILD, "bench/velmora_reference_qt")
WIN_EXE = os.path.join(WIN_BUILD, "velmora.exe")
WIN_REF = os.path.join(WIN_BUILD, "reference_win32.exe")
WIN_CLASSIC = os.path.join(WIN_BUILD, "reference_win32_classic.exe")
# The figures of a program run without clicks (GNOME Clocks has other buttons).
UNCLICKED = {"mapped_ms", "rss", "blink", "idle_sw", "idle_cpu"}


def linux_run(session, watch, argv, quick, clickable=True, title=TITLE):
    """One run of a Linux program: start-up, memory, a blinking caret, idle, timing, paused."""
    stretch = 2.0 if quick else 10.0
    fig = {}
    t0 = now()
    p = session.launch(argv)
    seen = watch.mapped(title, t0)
    if seen is None:
        end(p)
        raise SystemExit(f"{argv[0]}: no window titled {title} within 30 s")
    mapped, window = seen
    fig["mapped_ms"] = (mapped - t0) * 1000
    sleep_until(t0 + 2.0)
    fig["rss"] = rss_mib(p.pid)
    # The caret blinks for ten seconds after the focus arrives: two changes a second.
    sleep_until(mapped + 2.0)
    s, _ = cost_over(p.pid, 5.0)
    fig["blink"] = s / 10
    sleep_until(mapped + 11.0)
    fig["idle_sw"], fig["idle_cpu"] = cost_over(p.pid, stretch)
    if clickable:
        session.click(window, centre("按钮1"))
        sleep_until(now() + (3.0 if quick else 12.0))
        session.click(window, centre("按钮2"))
        sleep_until(now() + 11.0)
        fig["paused_sw"], fig["paused_cpu"] = cost_over(p.pid, stretch)
    end(p)
    session.gone(title)
    return fig


def timing_side_by_side(session, argvs, quick):
    """The cost of timing, taken of all the given programs at once over the same stretch, each
    timing in its own window: whatever else the machine does in that stretch, it does to all of
    them. A stretch of ten ticks is too short to compare one program's run with another's taken
    a minute later on a shared machine."""
    stretch = 4.0 if quick else 30.0
    procs, windows = [], []
    try:
        for i, argv in enumerate(argvs):
            p = session.launch(argv)
            procs.append(p)
            window = session.find_window(pid=p.pid)
            if window is None:
                raise SystemExit(f"{argv[0]}: no window titled {TITLE} within 30 s")
            # Side by side, so that each click lands on its own window.
            session.move(window, 40 + 420 * i, 40)
            windows.append(window)
        for window in windows:
            session.click(window, centre("按钮1"))
        sleep_until(now() + (3.0 if quick else 12.0))
        before = [sample(p.pid) for p in procs]
        time.sleep(stretch)
        costs = [cost_between(b, sample(p.pid)) for b, p in zip(before, procs)]
        return [{"timing_sw": sw * 10 / stretch, "timing_cpu": cpu * 10 / stretch}
                for sw, cpu in costs]
    finally:
        for p in procs:
            end(p)
        session.gone()


def wine_run(session, watch, wine, exe):
    """One run of a Windows program under Wine: start-up and memory."""
    t0 = now()
    p = wine.run([exe])
    seen = watch.mapped(TITLE, t0)
    fig = {}
    if seen is not None:
        mapped, _ = seen
        fig["mapped_ms"] = (mapped - t0) * 1000
        sleep_until(t0 + 2.0)
        fig["rss"] = rss_mib(exe_pid(p, exe))
    end(p)
    session.gone()
    return fig


def exe_facts(exe):
    """(size in bytes, imported DLLs) of a Windows executable, or None if it is not there."""
    if not os.path.exists(exe):
        return None
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                          text=True).stdout
    return os.path.getsize(exe), sorted(set(re.findall(r"DLL Name: (\S+)", dump)), key=str.lower)


def measure(programs, rounds, quick):
    """Every round's figures of each program, by name: Linux and Wine."""
    # Launches per round beyond the first (see below); Wine's are long-tailed but cost about a
    # second each, a Linux one a few tenths.
    starts, wine_starts = (1, 1) if quick else (39, 14)
    session = XSession(QT_QPA_PLATFORM="xcb")
    watch = MapWatch(session)
    wine = Wine(session)
    linux = {name: [] for name, *_ in programs}
    windows = {"velmora": [], "win32": [], "classic": []}
    launch = lambda start, title=TITLE: launch_to_mapped(session, watch, start, title)
    try:
        # The first program of the run starts slower whichever it is, from libraries not yet in
        # memory: one launch that is not measured takes that.
        launch(lambda: session.launch([REFERENCE]))
        for r in range(rounds):
            # Who goes first alternates too, so that neither always follows the other.
            order = programs if r % 2 == 0 else list(reversed(programs))
            for name, argv, clickable, title in order:
                log(f"round {r + 1}/{rounds}: {name}")
                linux[name].append(linux_run(session, watch, argv, quick, clickable, title))
            log(f"round {r + 1}/{rounds}: velmora and qt timing side by side")
            pair = [("velmora", [VELMORA]), ("qt", [REFERENCE])][::-1 if r % 2 else 1]
            for (name, _), fig in zip(pair, timing_side_by_side(session, [a for _, a in pair],
                                                                quick)):
                linux[name][-1].update(fig)
            worder = [("velmora", WIN_EXE), ("win32", WIN_REF), ("classic", WIN_CLASSIC)]
            # The first Windows program after the Linux runs starts slower whichever it is: one
            # launch that is not measured takes that, and the order turns round every round.
            wine_run(session, watch, wine, WIN_CLASSIC)
            for name, exe in worder[r % 3:] + worder[:r % 3]:
                log(f"round {r + 1}/{rounds}: {name} under Wine")
                windows[name].append(wine_run(session, watch, wine, exe))
            # Start-up alone, many more times, the programs taking turns: one launch on a
            # shared machine can take half as long again as the next, so each round's figure
            # is the median of all its launches.
            log(f"round {r + 1}/{rounds}: {starts} more launches of each on Linux, "
                  f"{wine_starts} under Wine")
            more = {}
            for i in range(starts):
                for name, argv, _, title in (order if i % 2 else order[::-1]):
                    more.setdefault((name, "linux"), []).append(
                        launch(lambda: session.launch(argv), title))
            for i in range(wine_starts):
                for name, exe in (worder if i % 2 else worder[::-1]):
                    more.setdefault((name, "wine"), []).append(launch(lambda: wine.run([exe])))
            for res, where in ((linux, "linux"), (windows, "wine")):
                for name, figs in res.items():
                    launches = [figs[-1].get("mapped_ms")] + more.get((name, where), [])
                    figs[-1]["mapped_ms"] = median(launches)
    finally:
        wine.close()
        session.close()
    return linux, windows, 1 + starts, 1 + wine_starts


# The rows of the table: figure, key, number format, goal and check(ours, theirs), each a list of
# per-round figures; check returns None where a figure it needs is missing, and a row without a
# check is for scale.
at_most_ratio = lambda limit: lambda a, b: holds(median(ratios(a, b)), lambda r: r <= limit)
within_1_mib = lambda a, b: holds(median(a), lambda m: holds(median(b), lambda n: m <= n + 1.0))
none_at_all = lambda a, b: holds(maximum(a), lambda m: m == 0)
under_half_ms = lambda a, b: holds(maximum(a), lambda m: m < 0.5)
LINUX_ROWS = [
    ("Linux exec to window mapped, ms", "mapped_ms", "{:.0f}", "≤ 1.0 x", at_most_ratio(1.0)),
    ("Linux resident memory 2 s after start, MiB", "rss", "{:.1f}", "≤ reference + 1 MiB",
     within_1_mib),
    ("Linux idle, caret settled: switches in {stretch}", "idle_sw", "{:.0f}", "0", none_at_all),
    ("Linux idle, caret settled: CPU ms in {stretch}", "idle_cpu", "{:.1f}", "0", under_half_ms),
    ("Linux paused, caret settled: switches in {stretch}", "paused_sw", "{:.0f}", "0",
     none_at_all),
    ("Linux paused, caret settled: CPU ms in {stretch}", "paused_cpu", "{:.1f}", "0",
     under_half_ms),
    ("Linux timing, {after}: switches per 10 s", "timing_sw", "{:.0f}", "≤ 40",
     lambda a, b: holds(median(a), lambda m: m <= 40)),
    ("Linux timing, {after}: CPU ms per 10 s", "timing_cpu", "{:.1f}", "≤ 1.1 x",
     at_most_ratio(1.1)),
    ("each caret change while it blinks: switches (reference: per half second)", "blink",
     "{:.1f}", "≤ 3", lambda a, b: holds(median(a), lambda m: m <= 3)),
]
# The bare window without the manifest draws the classic controls: what the visual style costs,
# for scale, not a goal.
WINE_ROWS = [
    ("Wine exec to window mapped, ms", "mapped_ms", "{:.0f}", "≤ 1.0 x", at_most_ratio(1.0),
     "win32"),
    ("Wine exe resident memory 2 s after start, MiB", "rss", "{:.1f}", "≤ reference + 1 MiB",
     within_1_mib, "win32"),
    ("Wine exec to window mapped, ms, against the classic bare window", "mapped_ms", "{:.0f}",
     "for scale", None, "classic"),
    ("Wine exe resident memory, MiB, against the classic bare window", "rss", "{:.1f}",
     "for scale", None, "classic"),
]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll", "uxtheme.dll"}


def figure_row(figure, fmt, goal, check, ours, theirs, extra=()):
    """A row: our figure, the reference's, any further columns, the ratio, the goal, the verdict."""
    return ([figure, median_range(ours, fmt), median_range(theirs, fmt)] + list(extra) +
            [ratio_cell(ratios(ours, theirs)), goal, "" if check is None else verdict(
                check(ours, theirs))])


def exe_rows(ours, theirs, clocks):
    """The size and the imports of the shipped exe beside the bare Win32 window's, each as
    exe_facts gives them."""
    blank = [""] if clocks else []
    if ours is None or theirs is None:
        return [["velmora.exe as shipped (stripped), KiB", MISSING, MISSING] + blank +
                [NONE, "≤ 400 KiB", verdict(None)]]
    (size, dlls), (rsize, rdlls) = ours, theirs
    return [["velmora.exe as shipped (stripped), KiB", f"{size / 1024:.0f}", f"{rsize / 1024:.0f}"]
            + blank + [f"{size / rsize:.2f} x", "≤ 400 KiB", verdict(size <= 400 * 1024)],
            ["velmora.exe imports", ", ".join(dlls), ", ".join(rdlls)] + blank +
            ["", "only system DLLs", verdict(all(d.lower() in SYSTEM_DLLS for d in dlls))]]


def table(linux, windows, exes, quick, clocks):
    """The table of the rounds' figures (linux and windows: each program's rounds, by name) and
    exes, the exe_facts of the shipped exe and of the bare Win32 window."""
    col = lambda res, name, key: [f.get(key) for f in res[name]]
    words = {"stretch": "2 s (quick)" if quick else "10 s",
             "after": "3 s+ after the start clicks, side by side over 4 s (quick)" if quick else
                      "12 s+ after the start clicks, side by side over 30 s"}
    rows = []
    for figure, key, fmt, goal, check in LINUX_ROWS:
        extra = []
        if clocks:
            values = col(linux, "clocks", key)
            extra = [median_range(values, fmt) if key in UNCLICKED else NONE]
        rows.append(figure_row(figure.format(**words), fmt, goal, check,
                               col(linux, "velmora", key), col(linux, "qt", key), extra))
    rows += exe_rows(*exes, clocks)
    for figure, key, fmt, goal, check, reference in WINE_ROWS:
        rows.append(figure_row(figure, fmt, goal, check, col(windows, "velmora", key),
                               col(windows, reference, key), [""] if clocks else []))
    head = ["Figure", "Velmora", "Reference"] + (["GNOME Clocks"] if clocks else []) + [
        "Ratio", "Goal", ""]
    return markdown(head, rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, help="default 5 (1 with --quick)")
    parser.add_argument("--quick", action="store_true", help="one round, 2 s stretches")
    args = parser.parse_args()
    rounds = 1 if args.quick and args.rounds is None else (args.rounds or 5)
    programs = [("velmora", [VELMORA], True, TITLE), ("qt", [REFERENCE], True, TITLE)]
    clocks = shutil.which("gnome-clocks")
    if clocks:
        programs.append(("clocks", [clocks], False, "Clocks"))
    else:
        log("GNOME Clocks is not installed: its column is left out")
    linux, windows, launches, wine_launches = measure(programs, rounds, args.quick)
    print(f"Velmora against the bare Qt 6 window (Linux rows) and the bare Win32 window (Wine "
          f"rows), {rounds} interleaved round(s){', quick' if args.quick else ''}: median "
          f"(range). Exec to mapped: each round's figure is the median of {launches} launches "
          f"on Linux and {wine_launches} under Wine.")
    exes = exe_facts(WIN_EXE), exe_facts(WIN_REF)
    print(table(linux, windows, exes, args.quick, clocks))
    print()
    print("Switches: voluntary context switches of the threads alive at the end of a stretch "
          "(/proc/PID/task/*/status); CPU: their scheduler time (/proc/PID/task/*/schedstat). A "
          "caret change is one show or hide; the bare window's read-only line edit draws no "
          "caret. The timing rows take Velmora and the bare Qt window at the same time, side by "
          "side. The bare Win32 window carries Velmora's manifest (visual style, DPI "
          "awareness); the classic one carries none.")


if __name__ == "__main__":
    run_tool(main)
