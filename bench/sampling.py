"""A process seen through /proc: its threads' switches and CPU time, and its resident memory.

A switch is a voluntary context switch: a thread that went to sleep, so one wake-up of it. The
figure of a stretch counts the threads alive at its end, each from its count at the start (a
thread that started in between counts whole). The toolkit's pooled threads end after 30 s idle:
a plain sum over the threads would drop their whole count from the second reading.

Run as a script, it samples one process over a stretch, so that the shell tools count switches and
CPU time the same way the Python ones do:

    sampling.py stretch PID SECONDS     prints "SWITCHES CPU_MS" over the next SECONDS
"""

import os
import sys
import time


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
