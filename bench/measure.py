#!/usr/bin/env python3
"""What Velmora costs and how well it keeps time, measured from outside on a virtual X display.

    measure.py compare [--rounds N] [--quick]     the cost table (bench/compare.sh builds first)
    measure.py timing [--rounds N] [--long]       the timing figures (bench/timing.sh builds first)
    measure.py phases [--launches N]              where the Linux start-up goes (bench/phases.sh)

compare runs Velmora and the bare reference windows in one interleaved run (round after round,
the programs taking turns), so that a busy machine slows them alike; every figure is a median
with its range over the rounds, and a ratio is the median of the per-round ratios.

Nothing here passes or fails: the scripts print the figures beside their goals.
"""

import argparse
import os
import random
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# Centres of the two buttons in the client area (button 1 at 24,184 and button 2 at 176,184,
# both 112 x 56).
START_AT = (80, 212)
PAUSE_AT = (232, 212)

started = []  # every process this script started, ended on the way out


def now():
    return time.monotonic()


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def spawn(argv, **kwargs):
    p = subprocess.Popen(argv, **kwargs)
    started.append(p)
    return p


def end(p, grace=3.0):
    """Ends a process this script started and waits for it."""
    if p.poll() is None:
        try:
            os.kill(p.pid, signal.SIGCONT)
            p.terminate()
            p.wait(grace)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    if p in started:
        started.remove(p)


def end_all():
    for p in list(started):
        end(p)


# --- the process, seen through /proc -------------------------------------------------------------


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def switches(pid):
    """Voluntary context switches of each thread, by thread id: each one is a thread that went
    to sleep."""
    counts = {}
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        counts[t] = int(line.split()[1])
        except FileNotFoundError:
            pass
    return counts


def cpu_ms(pid):
    """CPU time of each thread, by thread id, in ms to the nanosecond the scheduler keeps."""
    times = {}
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                times[t] = int(f.read().split()[0]) / 1e6
        except FileNotFoundError:
            pass
    return times


def grown(before, after):
    """How much the threads alive at the end added since the start (a thread that started in
    between counts whole). The toolkit's pooled threads end after 30 s idle: a plain sum over
    the threads would drop their whole count from the second reading."""
    return sum(v - before.get(t, 0) for t, v in after.items())


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def cost_over(pid, seconds):
    """(switches, CPU ms) over the next stretch of the given length."""
    s0, c0 = switches(pid), cpu_ms(pid)
    time.sleep(seconds)
    return grown(s0, switches(pid)), grown(c0, cpu_ms(pid))


def sleep_until(t):
    if t > now():
        time.sleep(t - now())


# --- the X session ----------------------------------------------------------------------------------


class XSession:
    """Xvfb on a free display and openbox with its stock settings, as the window tests use."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="velmora-bench-")
        self.xvfb = None
        # A display number well away from the usual ones, tried until one is free.
        for _ in range(20):
            n = random.randrange(300, 900)
            if os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            with open(os.path.join(self.work, "xvfb.log"), "w") as f:
                xvfb = spawn(["Xvfb", f":{n}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                             stdout=f, stderr=f)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}") or xvfb.poll() is not None:
                    break
                time.sleep(0.1)
            if xvfb.poll() is None and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                self.xvfb, self.display = xvfb, f":{n}"
                break
            end(xvfb)
        if self.xvfb is None:
            raise SystemExit("Xvfb did not start")
        os.environ["DISPLAY"] = self.display
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.work, "config"))
        wm_log = os.path.join(self.work, "openbox.log")
        # The window manager is asked again if it could not reach a server that has only just
        # announced itself.
        for _ in range(5):
            with open(wm_log, "w") as f:
                self.wm = spawn(["openbox", "--sm-disable"], env=env, stdout=f, stderr=f)
            for _ in range(300):
                out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                     capture_output=True, text=True).stdout
                if "window id" in out or self.wm.poll() is not None:
                    break
                time.sleep(0.1)
            if "window id" in out:
                return
            end(self.wm)
            time.sleep(0.5)
        with open(wm_log) as f:
            raise SystemExit("openbox did not start: " + f.read())

    def close(self):
        end(self.wm)
        end(self.xvfb)
        shutil.rmtree(self.work, ignore_errors=True)


class MapWatch:
    """The moment the server maps each top-level window, taken from its events as they arrive
    (bench/map_watch.cpp) and stamped on the clock now() reads. Polling for the window instead,
    a process every few milliseconds on a two-core machine, took CPU from the very start-up it
    timed."""

    def __init__(self):
        self.p = spawn([os.path.join(ROOT, "build/bench-linux/bench/velmora_map_watch")],
                       stdout=subprocess.PIPE)
        self.lines = Lines(self.p.stdout)
        if self.lines.wait_for(lambda entry: entry[1] == ["ready"], 10) is None:
            raise SystemExit("the map watcher did not start")

    def mapped(self, title, since, timeout=30.0):
        """(when, window id) of the first window titled title mapped at or after since."""
        def match(entry):
            words = entry[1]
            return (len(words) >= 3 and words[0] != "ready" and float(words[0]) >= since
                    and " ".join(words[2:]) == title)
        entry = self.lines.wait_for(match, timeout)
        return None if entry is None else (float(entry[1][0]), entry[1][1])


def find_window(name, timeout=30.0, poll=0.005, pid=None):
    """The id of the mapped window titled name (and of that process, if given), polled (xdotool
    --sync looks only twice a second)."""
    until = now() + timeout
    by_pid = [] if pid is None else ["--all", "--pid", str(pid)]
    while now() < until:
        out = subprocess.run(["xdotool", "search", "--onlyvisible"] + by_pid +
                             ["--name", f"^{name}$"], capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(poll)
    return None


def click(window, at):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(at[0]), str(at[1]),
                    "click", "1"], check=True)


def gone(name):
    """Waits until no window of that title is mapped, so that the next search finds the next one."""
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                             capture_output=True, text=True).stdout.split()
        if not out:
            return
        time.sleep(0.05)


# --- Wine -------------------------------------------------------------------------------------------


class Wine:
    """A prefix of the benchmarks' own (build/bench-win/wineprefix), never the test session's, so
    that a benchmark and the Windows tests can run side by side; with a persistent wineserver for
    the whole run so that no launch pays for starting one."""

    def __init__(self, build):
        subprocess.run([os.path.join(ROOT, "scripts/wine-session.sh"), "prefix", build],
                       check=True)
        self.env = dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
        self.server = spawn(["wineserver", "-f", "-p"], env=self.env)
        # A first program brings up the prefix's own services before anything is measured.
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)

    def run(self, argv, **kwargs):
        return spawn(["wine"] + argv, env=self.env, stderr=subprocess.DEVNULL, **kwargs)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            pass
        end(self.server)


def exe_pid(launcher, exe):
    """The process that runs the Windows program: the wine launcher becomes it, keeping its id."""
    with open(f"/proc/{launcher.pid}/cmdline", "rb") as f:
        if os.path.basename(exe).encode() not in f.read():
            raise SystemExit(f"process {launcher.pid} is not {exe}")
    return launcher.pid


# --- figures ----------------------------------------------------------------------------------------


def median_range(values, fmt="{:.0f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    m = statistics.median(values)
    if len(values) == 1:
        return fmt.format(m)
    return f"{fmt.format(m)} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def ratios(ours, theirs):
    return [a / b for a, b in zip(ours, theirs) if a is not None and b]


def ratio_text(ours, theirs):
    r = ratios(ours, theirs)
    return median_range(r, "{:.2f}") + " x" if r else "–"


def verdict(ok):
    return "holds" if ok else "**missed**"


# --- compare ----------------------------------------------------------------------------------------


def linux_run(argv, quick, watch, clickable=True, title="Velmora"):
    """One run of a Linux program: start-up, memory, a blinking caret, idle, timing, paused."""
    stretch = 2.0 if quick else 10.0
    fig = {}
    t0 = now()
    p = spawn(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        click(window, START_AT)
        clicked = now()
        sleep_until(clicked + (3.0 if quick else 12.0))
        click(window, PAUSE_AT)
        sleep_until(now() + 11.0)
        fig["paused_sw"], fig["paused_cpu"] = cost_over(p.pid, stretch)
    end(p)
    gone(title)
    return fig


def timing_side_by_side(argvs, quick, title="Velmora"):
    """The cost of timing, taken of all the given programs at once over the same stretch, each
    timing in its own window: whatever else the machine does in that stretch, it does to all of
    them. A stretch of ten ticks is too short to compare one program's run with another's taken
    a minute later on a shared machine."""
    stretch = 4.0 if quick else 30.0
    procs, windows = [], []
    try:
        for i, argv in enumerate(argvs):
            p = spawn(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(p)
            window = find_window(title, pid=p.pid)
            if window is None:
                raise SystemExit(f"{argv[0]}: no window titled {title} within 30 s")
            # Side by side, so that each click lands on its own window. (windowmove --sync can
            # wait for ever: it waits for a position that the frame offsets.)
            where = lambda: subprocess.run(["xdotool", "getwindowgeometry", window],
                                           capture_output=True, text=True).stdout
            before = where()
            subprocess.run(["xdotool", "windowmove", window, str(40 + 420 * i), "40"],
                           check=True)
            until = now() + 5
            while where() == before and now() < until:
                time.sleep(0.02)
            windows.append(window)
        for window in windows:
            click(window, START_AT)
        sleep_until(now() + (3.0 if quick else 12.0))
        before = [(switches(p.pid), cpu_ms(p.pid)) for p in procs]
        time.sleep(stretch)
        after = [(switches(p.pid), cpu_ms(p.pid)) for p in procs]
        return [{"timing_sw": grown(b[0], a[0]) * 10 / stretch,
                 "timing_cpu": grown(b[1], a[1]) * 10 / stretch} for a, b in zip(after, before)]
    finally:
        for p in procs:
            end(p)
        gone(title)


def launch_to_mapped(start, watch, title="Velmora"):
    """Exec to mapped, in ms, of one launch, ended as soon as its window is mapped."""
    t0 = now()
    p = start()
    seen = watch.mapped(title, t0)
    end(p)
    gone(title)
    return None if seen is None else (seen[0] - t0) * 1000


def wine_run(wine, exe, watch):
    t0 = now()
    p = wine.run([exe], stdout=subprocess.DEVNULL)
    seen = watch.mapped("Velmora", t0)
    fig = {}
    if seen is not None:
        mapped, _ = seen
        fig["mapped_ms"] = (mapped - t0) * 1000
        sleep_until(t0 + 2.0)
        fig["rss"] = rss_mib(exe_pid(p, exe))
    end(p)
    gone("Velmora")
    return fig


def exe_facts(exe):
    size = os.path.getsize(exe)
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                          text=True).stdout
    dlls = sorted(set(re.findall(r"DLL Name: (\S+)", dump)), key=str.lower)
    return size, dlls


def compare(args):
    linux_build = os.path.join(ROOT, "build/bench-linux")
    velmora = os.path.join(linux_build, "velmora")
    reference = os.path.join(linux_build, "bench/velmora_reference_qt")
    win_exe = os.path.join(ROOT, "build/bench-win/velmora.exe")
    win_ref = os.path.join(ROOT, "build/bench-win/reference_win32.exe")
    win_classic = os.path.join(ROOT, "build/bench-win/reference_win32_classic.exe")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    os.environ.update(env)
    programs = [("velmora", [velmora], True, "Velmora"),
                ("qt", [reference], True, "Velmora")]
    clocks = shutil.which("gnome-clocks")
    if clocks:
        programs.append(("clocks", [clocks], False, "Clocks"))
    else:
        log("GNOME Clocks is not installed: its column is left out")
    rounds = 1 if args.quick and args.rounds is None else (args.rounds or 5)
    # Launches per round beyond the first (see below); Wine's are long-tailed but cost about a
    # second each, a Linux one a few tenths.
    starts = 1 if args.quick else 39
    wine_starts = 1 if args.quick else 14

    x = XSession()
    watch = MapWatch()
    wine = Wine(os.path.join(ROOT, "build/bench-win"))
    results = {name: [] for name, *_ in programs}
    wresults = {"velmora": [], "win32": [], "classic": []}
    try:
        # The first program of the run starts slower whichever it is, from libraries not yet in
        # memory: one launch that is not measured takes that.
        launch_to_mapped(lambda: spawn([reference], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL), watch)
        for r in range(rounds):
            # Who goes first alternates too, so that neither always follows the other.
            order = programs if r % 2 == 0 else list(reversed(programs))
            for name, argv, clickable, title in order:
                log(f"round {r + 1}/{rounds}: {name}")
                results[name].append(linux_run(argv, args.quick, watch, clickable, title))
            log(f"round {r + 1}/{rounds}: velmora and qt timing side by side")
            pair = [("velmora", [velmora]), ("qt", [reference])]
            if r % 2:
                pair.reverse()
            for (name, _), fig in zip(pair, timing_side_by_side([a for _, a in pair],
                                                                args.quick)):
                results[name][-1].update(fig)
            worder = [("velmora", win_exe), ("win32", win_ref), ("classic", win_classic)]
            # The first Windows program after the Linux runs starts slower whichever it is: one
            # launch that is not measured takes that, and the order turns round every round.
            wine_run(wine, win_classic, watch)
            for name, exe in worder[r % 3:] + worder[:r % 3]:
                log(f"round {r + 1}/{rounds}: {name} under Wine")
                wresults[name].append(wine_run(wine, exe, watch))
            # Start-up alone, many more times, the programs taking turns: one launch on a
            # shared machine can take half as long again as the next, so each round's figure
            # is the median of all its launches.
            log(f"round {r + 1}/{rounds}: {starts} more launches of each on Linux, "
                f"{wine_starts} under Wine")
            for i in range(starts):
                for name, argv, _, title in (order if i % 2 else order[::-1]):
                    results[name][-1].setdefault("starts", []).append(launch_to_mapped(
                        lambda: spawn(argv, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL), watch, title))
            for i in range(wine_starts):
                for name, exe in (worder if i % 2 else worder[::-1]):
                    wresults[name][-1].setdefault("starts", []).append(launch_to_mapped(
                        lambda: wine.run([exe], stdout=subprocess.DEVNULL), watch))
            for fig in [res[name][-1] for res in (results, wresults) for name in res]:
                launches = [fig.get("mapped_ms")] + fig.pop("starts", [])
                launches = [v for v in launches if v is not None]
                fig["mapped_ms"] = statistics.median(launches) if launches else None
    finally:
        wine.close()
        x.close()

    def col(prog, key, res=results):
        return [f.get(key) for f in res[prog]]

    stretch = "2 s (quick)" if args.quick else "10 s"
    after = ("3 s+ after the start clicks, side by side over 4 s (quick)" if args.quick else
             "12 s+ after the start clicks, side by side over 30 s")
    rows = []

    def row(figure, key, unit_fmt, goal, check, res=results, names=("velmora", "qt"),
            show=lambda v: v):
        ours, theirs = col(names[0], key, res), col(names[1], key, res)
        cells = [median_range([show(v) for v in ours if v is not None], unit_fmt),
                 median_range([show(v) for v in theirs if v is not None], unit_fmt)]
        if clocks and res is results:
            cells.append(median_range(col("clocks", key), unit_fmt))
        held = check(ours, theirs)
        rows.append([figure] + cells + [ratio_text(ours, theirs), goal,
                                        "" if held is None else verdict(held)])

    med = lambda v: statistics.median([x for x in v if x is not None]) if any(
        x is not None for x in v) else float("nan")
    row("Linux exec to window mapped, ms", "mapped_ms", "{:.0f}", "≤ 1.0 x",
        lambda a, b: statistics.median(ratios(a, b)) <= 1.0)
    row("Linux resident memory 2 s after start, MiB", "rss", "{:.1f}", "≤ reference + 1 MiB",
        lambda a, b: med(a) <= med(b) + 1.0)
    row(f"Linux idle, caret settled: switches in {stretch}", "idle_sw", "{:.0f}", "0",
        lambda a, b: max(a) == 0)
    row(f"Linux idle, caret settled: CPU ms in {stretch}", "idle_cpu", "{:.1f}", "0",
        lambda a, b: max(a) < 0.5)
    row(f"Linux paused, caret settled: switches in {stretch}", "paused_sw", "{:.0f}", "0",
        lambda a, b: max(a) == 0)
    row(f"Linux paused, caret settled: CPU ms in {stretch}", "paused_cpu", "{:.1f}", "0",
        lambda a, b: max(a) < 0.5)
    row(f"Linux timing, {after}: switches per 10 s", "timing_sw", "{:.0f}",
        "≤ 40", lambda a, b: med(a) <= 40)
    row(f"Linux timing, {after}: CPU ms per 10 s", "timing_cpu", "{:.1f}",
        "≤ 1.1 x", lambda a, b: statistics.median(ratios(a, b)) <= 1.1)
    row("each caret change while it blinks: switches (reference: per half second)", "blink",
        "{:.1f}", "≤ 3", lambda a, b: med(a) <= 3)
    row("further goal: exec to mapped", "mapped_ms", "{:.0f}", "≤ 0.65 x",
        lambda a, b: statistics.median(ratios(a, b)) <= 0.65)
    row("further goal: resident memory, MiB", "rss", "{:.1f}", "≤ 0.9 x",
        lambda a, b: statistics.median(ratios(a, b)) <= 0.9)
    size, dlls = exe_facts(win_exe)
    rsize, rdlls = exe_facts(win_ref)
    system = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll",
              "advapi32.dll", "shell32.dll", "ole32.dll", "uxtheme.dll"}
    only_system = all(d.lower() in system for d in dlls)
    rows.append(["velmora.exe as shipped (stripped), KiB", f"{size / 1024:.0f}",
                 f"{rsize / 1024:.0f}"] + ([""] if clocks else []) +
                [f"{size / rsize:.2f} x", "≤ 400 KiB", verdict(size <= 400 * 1024)])
    rows.append(["velmora.exe imports", ", ".join(dlls), ", ".join(rdlls)] +
                ([""] if clocks else []) + ["", "only system DLLs", verdict(only_system)])
    wcols = ("velmora", "win32")
    row("Wine exec to window mapped, ms", "mapped_ms", "{:.0f}", "≤ 1.0 x",
        lambda a, b: statistics.median(ratios(a, b)) <= 1.0, res=wresults, names=wcols)
    row("Wine exe resident memory 2 s after start, MiB", "rss", "{:.1f}",
        "≤ reference + 1 MiB", lambda a, b: med(a) <= med(b) + 1.0, res=wresults,
        names=wcols)
    # The bare window without the manifest draws the classic controls: what the visual style
    # costs, for scale, not a goal.
    row("Wine exec to window mapped, ms, against the classic bare window", "mapped_ms",
        "{:.0f}", "for scale", lambda a, b: None, res=wresults, names=("velmora", "classic"))
    row("Wine exe resident memory, MiB, against the classic bare window", "rss", "{:.1f}",
        "for scale", lambda a, b: None, res=wresults, names=("velmora", "classic"))

    head = ["Figure", "Velmora", "Reference"] + (["GNOME Clocks"] if clocks else []) + [
        "Ratio", "Goal", ""]
    print(f"Velmora against the bare Qt 6 window (Linux rows) and the bare Win32 window (Wine "
          f"rows), {rounds} interleaved round(s){', quick' if args.quick else ''}: median "
          f"(range). Exec to mapped: each round's figure is the median of {1 + starts} launches "
          f"on Linux and {1 + wine_starts} under Wine.")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(str(c) for c in r) + " |")
    print()
    print("Switches: voluntary context switches of all threads (/proc/PID/task/*/status); CPU: "
          "scheduler time of all threads (/proc/PID/task/*/schedstat). A caret change is one "
          "show or hide; the bare window's read-only line edit draws no caret. The timing rows "
          "take Velmora and the bare Qt window at the same time, side by side. The bare Win32 "
          "window carries Velmora's manifest (visual style, DPI awareness); the classic one "
          "carries none.")


# --- timing -----------------------------------------------------------------------------------------


def readout_seconds(text):
    parts = re.split(r"[:：]", text.strip())
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        return None
    h, m, s = (int(p) for p in parts)
    return h * 3600 + m * 60 + s


def readout_of(entry):
    """The seconds a "text" line shows, or None for any other line or text."""
    words = entry[1]
    if len(words) < 3 or words[0] != "text":
        return None
    return readout_seconds(words[2])


class Lines:
    """A child's output lines, each stamped with the time it arrived."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.buf = b""
        self.lines = []  # (arrival, words)

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return False
        chunk = os.read(self.fd, 65536)
        t = now()
        if not chunk:
            return False
        self.buf += chunk
        while b"\n" in self.buf:
            line, self.buf = self.buf.split(b"\n", 1)
            self.lines.append((t, line.decode(errors="replace").split()))
        return True

    def pump_until(self, t):
        while now() < t:
            self.pump(t - now())

    def wait_for(self, predicate, timeout):
        until = now() + timeout
        while True:
            for entry in self.lines:
                if predicate(entry):
                    return entry
            if now() >= until:
                return None
            self.pump(until - now())


def stop_and_continue(p_pid, lines, click_arrival, click_ms_of, tick_stamp):
    """SIGSTOP 3.5 s after the click for 10 s, then SIGCONT; how long after SIGCONT the readout
    showed the whole seconds since the click (None: not within 15 s)."""
    lines.pump_until(click_arrival + 3.5)
    os.kill(p_pid, signal.SIGSTOP)
    lines.pump_until(click_arrival + 13.5)
    resumed = now()
    os.kill(p_pid, signal.SIGCONT)
    start = len(lines.lines)

    def caught_up(entry):
        if lines.lines.index(entry) < start:
            return False
        value = readout_of(entry)
        # A little slack for the tick that is just falling due as it is seen.
        return value is not None and value >= int(tick_stamp(entry) - click_ms_of() / 1000 - 0.05)

    hit = lines.wait_for(caught_up, 15.0)
    return None if hit is None else (hit[0] - resumed) * 1000


def linux_timing_round(observed, env=None, jump=False):
    p = spawn([observed], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = Lines(p.stdout)
    window = find_window("Velmora")
    fig = {}
    try:
        if window is None:
            return fig
        out.pump_until(now() + 1.0)
        click(window, START_AT)
        c = out.wait_for(lambda e: e[1][0] == "click" and e[1][2] == "1", 10)
        if c is None:
            return fig
        click_ms = float(c[1][1])
        first = out.wait_for(lambda e: readout_of(e) is not None, 10)
        if first is not None:
            fig["first_ms"] = float(first[1][1]) - click_ms
        # Times in the observer's clock are CLOCK_MONOTONIC, as is ours.
        stamp = lambda e: float(e[1][1]) / 1000
        if not jump:
            fig["resume_ms"] = stop_and_continue(p.pid, out, c[0], lambda: click_ms, stamp)
            return fig
        out.pump_until(c[0] + 3.5)
        with open(env["FAKETIME_TIMESTAMP_FILE"], "w") as f:
            f.write("+10h\n")
        jumped = now()
        start = len(out.lines)

        def whole(entry):
            if out.lines.index(entry) < start:
                return False
            v = readout_of(entry)
            return v is not None and v >= 36000 + int(stamp(entry) - click_ms / 1000 - 0.05)

        hit = out.wait_for(whole, 1.5)
        fig["jump_ms"] = None if hit is None else (hit[0] - jumped) * 1000
        sleep_until(jumped + 1.5)
        out.pump_until(jumped + 1.5)
        click(window, PAUSE_AT)
        # Settled: no new readout for 3 s (or 60 s at most).
        until = now() + 60
        while now() < until and out.pump(3.0):
            pass
        texts = [e for e in out.lines if readout_of(e) is not None]
        fig["held"] = readout_of(texts[-1]) if texts else None
        fig["held_text"] = texts[-1][1][2] if texts else "none"
        return fig
    finally:
        end(p)
        gone("Velmora")


def wine_timing_round(wine, observed, reader):
    p = wine.run([observed], stdout=subprocess.PIPE)
    inside = Lines(p.stdout)
    fig = {}
    try:
        if find_window("Velmora") is None:
            return fig
        time.sleep(1.0)
        pid = exe_pid(p, observed)
        r = wine.run([reader, "40"], stdout=subprocess.PIPE)
        out = Lines(r.stdout)
        c = out.wait_for(lambda e: e[1][0] == "click", 30)
        if c is None:
            end(r)
            return fig
        click_ms = float(c[1][1])
        first = out.wait_for(lambda e: readout_of(e) is not None and readout_of(e) > 0, 10)
        if first is not None:
            fig["outside_ms"] = float(first[1][1]) - click_ms
        # The program's own view, as the Linux figure is taken: from the click reaching the
        # window to the first tick's text.
        ic = inside.wait_for(lambda e: e[1][0] == "click" and e[1][2] == "1", 10)
        it = inside.wait_for(lambda e: readout_of(e) is not None and readout_of(e) > 0, 10)
        if ic is not None and it is not None:
            fig["first_ms"] = float(it[1][1]) - float(ic[1][1])
        # The readout is judged on the reader's clock (Wine's), the click stamped before it was
        # posted; the delay after SIGCONT is taken on ours, when the line arrived.
        stamp = lambda e: float(e[1][1]) / 1000
        fig["resume_ms"] = stop_and_continue(pid, out, c[0], lambda: click_ms, stamp)
        end(r)
        return fig
    finally:
        end(p)
        gone("Velmora")


def long_round(observed):
    p = spawn([observed], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = Lines(p.stdout)
    try:
        window = find_window("Velmora")
        out.pump_until(now() + 1.0)
        click(window, START_AT)
        c = out.wait_for(lambda e: e[1][0] == "click" and e[1][2] == "1", 10)
        hit = out.wait_for(lambda e: readout_of(e) == 600, 620)
        if c is None or hit is None:
            return None
        return float(hit[1][1]) - float(c[1][1]) - 600000
    finally:
        end(p)
        gone("Velmora")


def timing(args):
    observed = os.path.join(ROOT, "build/bench-linux/bench/velmora_observed")
    win_observed = os.path.join(ROOT, "build/bench-win/velmora_observed.exe")
    reader = os.path.join(ROOT, "build/bench-win/readout_reader.exe")
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    rounds = args.rounds or 3
    x = XSession()
    wine = Wine(os.path.join(ROOT, "build/bench-win"))
    work = tempfile.mkdtemp(prefix="velmora-faketime-")
    lin, win, jumps, longs = [], [], [], []
    try:
        for r in range(rounds):
            log(f"round {r + 1}/{rounds}: Linux, stopped and continued")
            lin.append(linux_timing_round(observed))
            log(f"round {r + 1}/{rounds}: Wine, stopped and continued")
            win.append(wine_timing_round(wine, win_observed, reader))
            if os.path.exists(FAKETIME_LIB):
                log(f"round {r + 1}/{rounds}: Linux, the clock jumps 10 hours")
                control = os.path.join(work, "offset")
                with open(control, "w") as f:
                    f.write("+0\n")
                env = dict(os.environ, LD_PRELOAD=FAKETIME_LIB, FAKETIME_TIMESTAMP_FILE=control,
                           FAKETIME_NO_CACHE="1")
                jumps.append(linux_timing_round(observed, env=env, jump=True))
        if args.long:
            log("the 600th tick (10 minutes)")
            longs.append(long_round(observed))
    finally:
        wine.close()
        x.close()
        shutil.rmtree(work, ignore_errors=True)

    def vals(res, key):
        return [f.get(key) for f in res if f.get(key) is not None]

    def missing(res, key):
        return sum(1 for f in res if f.get(key) is None)

    print(f"Timing of the shipped code, {rounds} round(s): median (range).")
    print("| Figure | Linux | Windows (Wine) | Goal | |")
    print("|---|---|---|---|---|")
    lf, wf = vals(lin, "first_ms"), vals(win, "first_ms")
    held = lf and min(lf) >= 1000 and statistics.median(lf) <= 1005
    print(f"| first tick after the start click (the click reaching the window to the tick's "
          f"text), ms | {median_range(lf, '{:.1f}')} | "
          f"{median_range(wf, '{:.1f}')} | never before 1000; median ≤ 1005 | "
          f"Linux {verdict(bool(held))}, Windows "
          f"{verdict(bool(wf) and min(wf) >= 1000 and statistics.median(wf) <= 1005)} |")

    print(f"| the same, seen from outside by a reader polling every 2 ms, ms | – | "
          f"{median_range(vals(win, 'outside_ms'), '{:.1f}')} | for scale | |")

    def resume_cell(res):
        v = vals(res, "resume_ms")
        text = median_range(v, "{:.0f}")
        if missing(res, "resume_ms"):
            text += f"; {missing(res, 'resume_ms')} of {len(res)} not within 15 s"
        return text, bool(v) and not missing(res, "resume_ms") and max(v) <= 1100

    lt, lok = resume_cell(lin)
    wt, wok = resume_cell(win)
    print(f"| stopped 10 s while timing: readout right, ms after SIGCONT | {lt} | {wt} | "
          f"≤ 1100 | Linux {verdict(lok)}, Windows {verdict(wok)} |")
    if jumps:
        jt, jok = resume_cell([{"resume_ms": f.get("jump_ms")} for f in jumps])
        jt = jt.replace("15 s", "1.5 s")
        print(f"| clock 10 h forward while timing: whole 10 h shown, ms after the jump | {jt} | "
              f"– | ≤ 1100 | {verdict(jok)} |")
        hv = [f.get("held") or 0 for f in jumps]
        print(f"| pause clicked 1.5 s after the jump holds | "
              f"{', '.join(f.get('held_text', 'none') for f in jumps)} | – | ≥ 10 h | "
              f"{verdict(min(hv) >= 36000)} |")
    else:
        print("| clock 10 h forward | libfaketime is not installed | – | | |")
    if longs:
        v = [x for x in longs if x is not None]
        print(f"| 600th tick, ms after 600 s from the click | {median_range(v, '{:+.1f}')} | – | "
              f"within ±5 | {verdict(bool(v) and max(abs(x) for x in v) <= 5)} |")
    else:
        print("| 600th tick | not run (--long) | | within 5 ms of 600 s | |")


# --- phases ----------------------------------------------------------------------------------------

# The steps bench/startup_stamps.cpp stamps, in the order a start-up reaches them, with what each
# one's row shows.
PHASES = [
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


def phases(args):
    """Each step of the Linux start-up, in ms from exec, for Velmora and the bare Qt window,
    launched in turns."""
    build = os.path.join(ROOT, "build/bench-linux")
    programs = [("velmora", os.path.join(build, "velmora")),
                ("qt", os.path.join(build, "bench/velmora_reference_qt"))]
    stamps_lib = os.path.join(build, "bench/libvelmora_startup_stamps.so")
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    x = XSession()
    watch = MapWatch()
    results = {name: {} for name, _ in programs}
    try:
        # The first launch of the run reads the libraries from disk: not measured.
        launch_to_mapped(lambda: spawn([programs[1][1]], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL), watch)
        for i in range(args.launches):
            for name, exe in (programs if i % 2 == 0 else programs[::-1]):
                path = os.path.join(x.work, "stamps")
                if os.path.exists(path):
                    os.remove(path)
                env = dict(os.environ, LD_PRELOAD=stamps_lib, VELMORA_STAMPS=path)
                t0 = now()
                mapped = launch_to_mapped(
                    lambda: spawn([exe], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL), watch)
                seen = {"mapped": mapped}
                with open(path) as f:
                    for line in f:
                        step, at = line.split()
                        seen.setdefault(step, (float(at) - t0) * 1000)  # the first of each
                for step, ms in seen.items():
                    results[name].setdefault(step, []).append(ms)
    finally:
        x.close()
    print(f"Where the Linux start-up goes: ms from exec, median (range) of {args.launches} "
          f"launches each, Velmora and the bare Qt window taking turns.")
    print("| Step | Velmora | Bare Qt window |")
    print("|---|---|---|")
    for step, text in PHASES:
        print(f"| {text} | {median_range(results['velmora'].get(step, []), '{:.1f}')} | "
              f"{median_range(results['qt'].get(step, []), '{:.1f}')} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("compare")
    c.add_argument("--rounds", type=int)
    c.add_argument("--quick", action="store_true", help="one round, 2 s stretches")
    t = sub.add_parser("timing")
    t.add_argument("--rounds", type=int)
    t.add_argument("--long", action="store_true", help="also the 600th tick (10 minutes)")
    ph = sub.add_parser("phases")
    ph.add_argument("--launches", type=int, default=20)
    args = parser.parse_args()
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda number, _: sys.exit(128 + number))
    try:
        {"compare": compare, "timing": timing, "phases": phases}[args.command](args)
    finally:
        end_all()


if __name__ == "__main__":
    main()
