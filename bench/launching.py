"""Starting and ending the programs a benchmark runs, and reading their output as it arrives.

Every process a tool starts through spawn is ended on the way out of run_tool, a SIGTERM or SIGHUP
included. Nothing here changes this process's environment: a launch is handed the environment it
runs in.
"""

import os
import select
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINUX_BUILD = os.path.join(ROOT, "build/bench-linux")
WIN_BUILD = os.path.join(ROOT, "build/bench-win")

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
