"""The virtual X display the benchmarks run their programs on: Xvfb with openbox, as the window
tests use; finding, clicking and moving a window on it; the moment the server maps a window; and
where the main window's buttons are.

The session keeps the environment its programs run in (the display, the toolkit's platform) and
hands a copy of it to every launch.
"""

import os
import random
import shutil
import subprocess
import tempfile
import time

from launching import LINUX_BUILD, Lines, end, now, spawn

TITLE = "Velmora"


def centre(name, build=LINUX_BUILD):
    """(x, y) of the centre of the main window's component name (按钮1, 按钮2) in its client
    area, as the window description places it: the build writes window_places.txt beside the
    program, a line a component, "NAME X Y"."""
    path = os.path.join(build, "window_places.txt")
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                words = line.split()
                if len(words) == 3 and words[0] == name:
                    return int(words[1]), int(words[2])
    except FileNotFoundError:
        raise SystemExit(f"{path} is missing: bench/build.sh builds it")
    except ValueError:
        raise SystemExit(f"{path}: the place of {name} is not two numbers")
    raise SystemExit(f"{path} gives no place of {name}")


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
