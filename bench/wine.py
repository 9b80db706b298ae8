"""The Windows programs under Wine, on a display session's X server."""

import os
import re
import subprocess

from launching import ROOT, WIN_BUILD, end, spawn


class Wine:
    """A prefix of the benchmarks' own (build/bench-win/wineprefix), never the test session's, so
    that a benchmark and the Windows tests can run side by side; with a persistent wineserver for
    the whole run so that no launch pays for starting one."""

    def __init__(self, session, build=WIN_BUILD):
        script = os.path.join(ROOT, "scripts/wine-session.sh")
        subprocess.run([script, "prefix", build], env=session.env, check=True)
        # The session script knows where this system keeps wineserver (not always on the PATH).
        exports = subprocess.run([script, "env", build], env=session.env, check=True,
                                 capture_output=True, text=True).stdout
        path = re.search(r"^export PATH='([^']*)'$", exports, re.MULTILINE)
        self.env = dict(session.env, WINEPREFIX=os.path.join(build, "wineprefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64",
                        PATH=path.group(1) if path else session.env.get("PATH", os.defpath))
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
