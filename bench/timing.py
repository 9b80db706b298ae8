#!/usr/bin/env python3
"""How well the shipped program keeps time on both builds (bench/timing.sh builds them first and
runs this): the first tick after a start click, a process stopped for 10 s while timing, the clock
moved 10 hours forward while timing (Linux, libfaketime) and a pause clicked after it, and with
--long the 600th tick.

Each build runs as its observed twin (velmora_observed), which prints "click MS BUTTON" as a click
reaches the window and "text MS SECONDS READOUT" for each text written to the readout, MS on its
monotonic clock and SECONDS the count the readout shows (-1: none), so that nothing here parses it. Under Wine, readout_reader.exe posts the start click and reads the readout from outside.
"""

import argparse
import os
import shutil
import signal
import subprocess
import tempfile
import time

from display import XSession, centre
from launching import LINUX_BUILD, WIN_BUILD, Lines, end, log, now, run_tool
from stats import holds, maximum, median, minimum, present
from tables import NONE, markdown, median_range, verdict
from wine import Wine, exe_pid

OBSERVED = os.path.join(LINUX_BUILD, "bench/velmora_observed")
WIN_OBSERVED = os.path.join(WIN_BUILD, "velmora_observed.exe")
READER = os.path.join(WIN_BUILD, "readout_reader.exe")
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def readout_of(entry):
    """The seconds a "text" line shows, as the program's observer or the reader read them from the
    readout, or None for any other line or a text that is no readout."""
    words = entry[1]
    if len(words) < 3 or words[0] != "text" or int(words[2]) < 0:
        return None
    return int(words[2])


def is_start_click(entry):
    return entry[1][0] == "click" and entry[1][2] == "1"


def stamp(entry):
    """The observer's own time of a line, in seconds."""
    return float(entry[1][1]) / 1000


def caught_up(lines, since, changed, click_ms, offset, timeout):
    """How long after the moment changed the readout showed offset plus the whole seconds since
    the click, as the line that showed it was stamped, looking from the since-th line on (None:
    not within the timeout)."""

    def whole(entry):
        value = readout_of(entry)
        # A little slack for the tick that is just falling due as it is seen.
        return value is not None and value >= offset + int(stamp(entry) - click_ms / 1000 - 0.05)

    hit = lines.wait_for(whole, timeout, since)
    return None if hit is None else (hit[0] - changed) * 1000


def stop_and_continue(pid, lines, click_arrival, click_ms):
    """SIGSTOP 3.5 s after the click for 10 s, then SIGCONT; how long after SIGCONT the readout
    showed the whole seconds since the click (None: not within 15 s)."""
    lines.pump_until(click_arrival + 3.5)
    os.kill(pid, signal.SIGSTOP)
    lines.pump_until(click_arrival + 13.5)
    resumed = now()
    os.kill(pid, signal.SIGCONT)
    return caught_up(lines, len(lines.lines), resumed, click_ms, 0, 15.0)


def jump_and_pause(session, window, out, click, offset_file):
    """The clock moved 10 h forward 3.5 s after the click, then a pause clicked 1.5 s after that:
    how long the whole 10 h took to show, and what the readout held once it settled."""
    fig = {}
    out.pump_until(click[0] + 3.5)
    with open(offset_file, "w") as f:
        f.write("+10h\n")
    jumped = now()
    fig["jump_ms"] = caught_up(out, len(out.lines), jumped, float(click[1][1]), 36000, 1.5)
    out.pump_until(jumped + 1.5)
    session.click(window, centre("按钮2"))
    # Settled: no new readout for 3 s (or 60 s at most).
    until = now() + 60
    while now() < until and out.pump(3.0):
        pass
    texts = [e for e in out.lines if readout_of(e) is not None]
    fig["held"] = readout_of(texts[-1]) if texts else None
    fig["held_text"] = texts[-1][1][3] if texts else "none"
    return fig


def linux_round(session, offset_file=None):
    """One run of the Linux program: the first tick, then either a stop and continue or (with
    the clock under libfaketime's control through offset_file) a jump and a pause."""
    extra = None
    if offset_file is not None:
        extra = {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": offset_file,
                 "FAKETIME_NO_CACHE": "1"}
    p = session.launch([OBSERVED], extra, stdout=subprocess.PIPE)
    out = Lines(p.stdout)
    window = session.find_window()
    fig = {}
    try:
        if window is None:
            return fig
        out.pump_until(now() + 1.0)
        session.click(window, centre("按钮1"))
        c = out.wait_for(is_start_click, 10)
        if c is None:
            return fig
        first = out.wait_for(lambda e: readout_of(e) is not None, 10)
        if first is not None:
            fig["first_ms"] = float(first[1][1]) - float(c[1][1])
        # Times in the observer's clock are CLOCK_MONOTONIC, as is ours.
        if offset_file is None:
            fig["resume_ms"] = stop_and_continue(p.pid, out, c[0], float(c[1][1]))
        else:
            fig.update(jump_and_pause(session, window, out, c, offset_file))
        return fig
    finally:
        end(p)
        session.gone()


def wine_round(session, wine):
    p = wine.run([WIN_OBSERVED], stdout=subprocess.PIPE)
    inside = Lines(p.stdout)
    fig = {}
    try:
        if session.find_window() is None:
            return fig
        time.sleep(1.0)
        pid = exe_pid(p, WIN_OBSERVED)
        r = wine.run([READER, "40"], stdout=subprocess.PIPE)
        out = Lines(r.stdout)
        c = out.wait_for(lambda e: e[1][0] == "click", 30)
        if c is None:
            end(r)
            return fig
        shown = lambda e: readout_of(e) is not None and readout_of(e) > 0
        first = out.wait_for(shown, 10)
        if first is not None:
            fig["outside_ms"] = float(first[1][1]) - float(c[1][1])
        # The program's own view, as the Linux figure is taken: from the click reaching the
        # window to the first tick's text.
        ic = inside.wait_for(is_start_click, 10)
        it = inside.wait_for(shown, 10)
        if ic is not None and it is not None:
            fig["first_ms"] = float(it[1][1]) - float(ic[1][1])
        # The readout is judged on the reader's clock (Wine's), the click stamped before it was
        # posted; the delay after SIGCONT is taken on ours, when the line arrived.
        fig["resume_ms"] = stop_and_continue(pid, out, c[0], float(c[1][1]))
        end(r)
        return fig
    finally:
        end(p)
        session.gone()


def tick_600(session):
    """How late the 600th tick came, in ms after 600 s from the click (None: not seen)."""
    p = session.launch([OBSERVED], stdout=subprocess.PIPE)
    out = Lines(p.stdout)
    try:
        window = session.find_window()
        out.pump_until(now() + 1.0)
        session.click(window, centre("按钮1"))
        c = out.wait_for(is_start_click, 10)
        hit = out.wait_for(lambda e: readout_of(e) == 600, 620)
        if c is None or hit is None:
            return None
        return float(hit[1][1]) - float(c[1][1]) - 600000
    finally:
        end(p)
        session.gone()


def measure(rounds, long):
    session = XSession(QT_QPA_PLATFORM="xcb")
    wine = Wine(session)
    work = tempfile.mkdtemp(prefix="velmora-faketime-")
    lin, win, jumps, longs = [], [], [], []
    try:
        for r in range(rounds):
            log(f"round {r + 1}/{rounds}: Linux, stopped and continued")
            lin.append(linux_round(session))
            log(f"round {r + 1}/{rounds}: Wine, stopped and continued")
            win.append(wine_round(session, wine))
            if os.path.exists(FAKETIME_LIB):
                log(f"round {r + 1}/{rounds}: Linux, the clock jumps 10 hours")
                offset_file = os.path.join(work, "offset")
                with open(offset_file, "w") as f:
                    f.write("+0\n")
                jumps.append(linux_round(session, offset_file))
        if long:
            log("the 600th tick (10 minutes)")
            longs.append(tick_600(session))
    finally:
        wine.close()
        session.close()
        shutil.rmtree(work, ignore_errors=True)
    return lin, win, jumps, longs


def first_tick_ok(values):
    return holds(minimum(values), lambda m: m >= 1000 and median(values) <= 1005)


def caught_up_cell(figs, key, limit):
    """The delays' cell of the rounds that took them, with how many did not catch up within the
    limit (None), and whether all caught up within 1100 ms."""
    taken = [f[key] for f in figs if key in f]
    text = median_range(taken)
    late = len(taken) - len(present(taken))
    if late:
        text += f"; {late} of {len(figs)} not within {limit}"
    return text, None if not taken else not late and maximum(taken) <= 1100


def table(lin, win, jumps, longs):
    val = lambda res, key: [f.get(key) for f in res]
    lf, wf = val(lin, "first_ms"), val(win, "first_ms")
    rows = [["first tick after the start click (the click reaching the window to the tick's "
             "text), ms", median_range(lf, "{:.1f}"), median_range(wf, "{:.1f}"),
             "never before 1000; median ≤ 1005",
             f"Linux {verdict(first_tick_ok(lf))}, Windows {verdict(first_tick_ok(wf))}"],
            ["the same, seen from outside by a reader polling every 2 ms, ms", NONE,
             median_range(val(win, "outside_ms"), "{:.1f}"), "for scale", ""]]
    lt, lok = caught_up_cell(lin, "resume_ms", "15 s")
    wt, wok = caught_up_cell(win, "resume_ms", "15 s")
    rows.append(["stopped 10 s while timing: readout right, ms after SIGCONT", lt, wt, "≤ 1100",
                 f"Linux {verdict(lok)}, Windows {verdict(wok)}"])
    if jumps:
        jt, jok = caught_up_cell(jumps, "jump_ms", "1.5 s")
        rows.append(["clock 10 h forward while timing: whole 10 h shown, ms after the jump", jt,
                     NONE, "≤ 1100", verdict(jok)])
        held = [f.get("held") or 0 for f in jumps]
        rows.append(["pause clicked 1.5 s after the jump holds",
                     ", ".join(f.get("held_text", "none") for f in jumps), NONE, "≥ 10 h",
                     verdict(min(held) >= 36000)])
    else:
        rows.append(["clock 10 h forward", "libfaketime is not installed", NONE, "", ""])
    if longs:
        rows.append(["600th tick, ms after 600 s from the click",
                     median_range(longs, "{:+.1f}"), NONE, "within ±5",
                     verdict(bool(present(longs)) and
                             max(abs(x) for x in present(longs)) <= 5)])
    else:
        rows.append(["600th tick", "not run (--long)", "", "within 5 ms of 600 s", ""])
    return markdown(["Figure", "Linux", "Windows (Wine)", "Goal", ""], rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--long", action="store_true", help="also the 600th tick (10 minutes)")
    args = parser.parse_args()
    lin, win, jumps, longs = measure(args.rounds, args.long)
    print(f"Timing of the shipped code, {args.rounds} round(s): median (range).")
    print(table(lin, win, jumps, longs))


if __name__ == "__main__":
    run_tool(main)
