"""What the benchmark tools share: launching programs on a virtual X display (and under Wine),
sampling their threads through /proc, and the statistics the tables are made of.

Nothing here changes this process's environment: the session keeps the environment its programs
run in (the display, the toolkit's platform) and hands a copy of it to every launch.

Run as a script, it samples one process over a stretch, so that the shell tools count switches and
CPU time the same way the Python ones do:

    harness.py stretch PID SECONDS     prints "SWITCHES CPU_MS" over the next SECONDS
"""

import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINUX_BUILD = os.path.join(ROOT, "build/bench-linux")
WIN_BUILD = os.path.join(ROOT, "build/bench-win")
# Centres of the two buttons in the client area (button 1 at 24,184 and button 2 at 176,184,
# both 112 x 56).
START_AT = (80, 212)
PAUSE_AT = (232, 212)
TITLE = "Velmora"

started = []  # every process a tool started, ended on the way out


def now():
    return time.monotonic()


def sleep_until(t):
    if t > now():
        time.sleep(t - now())


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def spawn(argv, **kwargs):
    p = subprocess.Popen(argv, **kwargs)
    started.append(p)
    return p


def end(p, grace=3.0):
    """Ends a process a tool started and waits for it."""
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


def run_tool(command):
    """Runs a tool's command with every process it starts ended on the way out, a SIGTERM or
    SIGHUP included."""
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda number, _: sys.exit(128 + number))
    try:
        command()
    finally:
        for p in list(started):
            end(p)


# --- the process, seen through /proc -------------------------------------------------------------
#
# A switch is a voluntary context switch: a thread that went to sleep, so one wake-up of it. The
# figure of a stretch counts the threads alive at its end, each from its count at the start (a
# thread that started in between counts whole). The toolkit's pooled threads end after 30 s idle:
# a plain sum over the threads would drop their whole count from the second reading.


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def per_thread(pid, name, read):
    """read(file) of /proc/PID/task/*/name, by thread id; a thread that ended is left out."""
    values = {}
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/{name}") as f:
                value = read(f)
        except (FileNotFoundError, ProcessLookupError):
            continue
        if value is not None:
            values[t] = value
    return values


def voluntary(status):
    for line in status:
        if line.startswith("voluntary_ctxt_switches"):
            return int(line.split()[1])
    return None


def switches(pid):
    """Voluntary context switches of each thread, by thread id."""
    return per_thread(pid, "status", voluntary)


def cpu_ms(pid):
    """CPU time of each thread, by thread id, in ms to the nanosecond the scheduler keeps."""
    return per_thread(pid, "schedstat", lambda f: int(f.read().split()[0]) / 1e6)


def grown(before, after):
    """What the threads alive at the end added since the start."""
    return sum(v - before.get(t, 0) for t, v in after.items())


def sample(pid):
    return switches(pid), cpu_ms(pid)


def cost_between(before, after):
    """(switches, CPU ms) between two samples of one process."""
    return grown(before[0], after[0]), grown(before[1], after[1])


def cost_over(pid, seconds):
    """(switches, CPU ms) over the next stretch of the given length."""
    before = sample(pid)
    time.sleep(seconds)
    return cost_between(before, sample(pid))


def rss_mib(pid):
    """Resident memory in MiB, or None if the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except (FileNotFoundError, ProcessLookupError):
        pass
    return None


# --- statistics -----------------------------------------------------------------------------------
#
# A figure that could not be taken is None; every function here leaves it out, and returns None
# where nothing is left, so that a table prints it as missing.


def present(values):
    return [v for v in values if v is not None]


def median(values):
    values = present(values)
    return statistics.median(values) if values else None


def maximum(values):
    values = present(values)
    return max(values) if values else None


def minimum(values):
    values = present(values)
    return min(values) if values else None


def ratios(ours, theirs):
    """The ratio of each round where both figures were taken (and the reference's is not 0)."""
    return [a / b for a, b in zip(ours, theirs) if a is not None and b]


def holds(value, test):
    """test(value), or None when the value is missing."""
    return None if value is None else test(value)


# --- the X session --------------------------------------------------------------------------------


class XSession:
    """Xvfb on a free display and openbox with its stock settings, as the window tests use.
    env is the environment of every program run on it."""

    def __init__(self, **env):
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
        self.env = dict(os.environ, DISPLAY=self.display, **env)
        wm_env = dict(self.env, XDG_CONFIG_HOME=os.path.join(self.work, "config"))
        wm_log = os.path.join(self.work, "openbox.log")
        # The window manager is asked again if it could not reach a server that has only just
        # announced itself.
        for _ in range(5):
            with open(wm_log, "w") as f:
                self.wm = spawn(["openbox", "--sm-disable"], env=wm_env, stdout=f, stderr=f)
            for _ in range(300):
                out = self.output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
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

    def launch(self, argv, extra_env=None, **kwargs):
        """Starts a program on the display, its output thrown away unless kwargs says otherwise."""
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        return spawn(argv, env=dict(self.env, **(extra_env or {})), **kwargs)

    def output(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def find_window(self, name=TITLE, timeout=30.0, poll=0.005, pid=None):
        """The id of the mapped window titled name (and of that process, if given), polled
        (xdotool --sync looks only twice a second)."""
        until = now() + timeout
        by_pid = [] if pid is None else ["--all", "--pid", str(pid)]
        while now() < until:
            out = self.output(["xdotool", "search", "--onlyvisible"] + by_pid +
                              ["--name", f"^{name}$"]).split()
            if out:
                return out[0]
            time.sleep(poll)
        return None

    def click(self, window, at):
        subprocess.run(["xdotool", "mousemove", "--window", window, str(at[0]), str(at[1]),
                        "click", "1"], env=self.env, check=True)

    def move(self, window, x, y):
        """Moves the window and waits (5 s at most) until it has moved. (windowmove --sync can
        wait for ever: it waits for a position that the frame offsets.)"""
        where = lambda: self.output(["xdotool", "getwindowgeometry", window])
        before = where()
        subprocess.run(["xdotool", "windowmove", window, str(x), str(y)], env=self.env,
                       check=True)
        until = now() + 5
        while where() == before and now() < until:
            time.sleep(0.02)

    def gone(self, name=TITLE):
        """Waits until no window of that title is mapped, so that the next search finds the next
        one."""
        for _ in range(100):
            if not self.output(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"]):
                return
            time.sleep(0.05)


class Lines:
    """A child's output lines, each stamped with the time it arrived: (arrival, words)."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.buf = b""
        self.lines = []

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

    def wait_for(self, predicate, timeout, since=0):
        """The first line from the since-th on that the predicate takes, or None after the
        timeout."""
        until = now() + timeout
        while True:
            for entry in self.lines[since:]:
                if predicate(entry):
                    return entry
            if now() >= until:
                return None
            self.pump(until - now())


class MapWatch:
    """The moment the server maps each top-level window, taken from its events as they arrive
    (bench/map_watch.cpp) and stamped on the clock now() reads. Polling for the window instead,
    a process every few milliseconds, would take CPU on a two-core machine from the very start-up
    it times."""

    def __init__(self, session):
        self.p = session.launch([os.path.join(LINUX_BUILD, "bench/velmora_map_watch")],
                                stdout=subprocess.PIPE, stderr=None)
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


def launch_to_mapped(session, watch, start, title=TITLE):
    """Exec to mapped, in ms, of one launch (start() starts it), ended as soon as its window is
    mapped; None if it was not mapped within 30 s."""
    t0 = now()
    p = start()
    seen = watch.mapped(title, t0)
    end(p)
    session.gone(title)
    return None if seen is None else (seen[0] - t0) * 1000


# --- Wine -----------------------------------------------------------------------------------------


class Wine:
    """A prefix of the benchmarks' own (build/bench-win/wineprefix), never the test session's, so
    that a benchmark and the Windows tests can run side by side; with a persistent wineserver for
    the whole run so that no launch pays for starting one."""

    def __init__(self, session, build=WIN_BUILD):
        subprocess.run([os.path.join(ROOT, "scripts/wine-session.sh"), "prefix", build],
                       env=session.env, check=True)
        self.env = dict(session.env, WINEPREFIX=os.path.join(build, "wineprefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
        self.server = spawn(["wineserver", "-f", "-p"], env=self.env)
        # A first program brings up the prefix's own services before anything is measured.
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)

    def run(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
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


def main(argv):
    if len(argv) != 4 or argv[1] != "stretch":
        raise SystemExit(__doc__)
    try:
        pid, seconds = int(argv[2]), float(argv[3])
    except ValueError:
        raise SystemExit(f"stretch: PID and SECONDS are numbers, not {argv[2]!r} {argv[3]!r}")
    if not tasks(pid):
        raise SystemExit(f"stretch: no process {pid}")
    sw, cpu = cost_over(pid, seconds)
    print(sw, f"{cpu:.3f}")


if __name__ == "__main__":
    main(sys.argv)
