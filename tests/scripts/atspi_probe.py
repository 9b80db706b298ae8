#!/usr/bin/python3
"""What a screen reader learns of the running program, read over the accessibility bus (AT-SPI).

Finds the program of process PID on the bus, checks the window's role and the name, role and
state of the readout and the two buttons, presses the start button through its accessible action (as a screen reader's
user does), sees the readout count, then pauses. Prints one line per check; exits 1 if any failed.

Every wait ends on what it waits for and gives up only after tens of seconds: a busy machine
makes the checks slower, never wrong.

    atspi_probe.py PID
"""
import re
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# get_action_name is marked deprecated in favour of a get_name that this version does not have.
warnings.filterwarnings("ignore", category=DeprecationWarning)

WAIT_S = 30.0
START, RUNNING, CONTINUE, PAUSE = "开始计时", "正在计时", "继续计时", "暂停计时"
READOUT = "编辑框1"

failures = 0


def check(what, expected, actual):
    global failures
    if expected == actual:
        print(f"ok: {what}: {actual!r}")
    else:
        print(f"FAIL: {what}: expected {expected!r}, got {actual!r}", file=sys.stderr)
        failures += 1


def check_one_of(what, accepted, actual):
    global failures
    if actual in accepted:
        print(f"ok: {what}: {actual!r}")
    else:
        print(f"FAIL: {what}: expected one of {accepted!r}, got {actual!r}", file=sys.stderr)
        failures += 1


def wait_for(what, test):
    """Polls test() until it gives a true value, at most WAIT_S seconds; returns that value."""
    deadline = time.monotonic() + WAIT_S
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > deadline:
            print(f"FAIL: gave up waiting for {what}", file=sys.stderr)
            sys.exit(1)
        time.sleep(0.05)


def fresh(node):
    # Properties are cached on our side and kept up to date by events; nothing here runs the
    # event loop, so ask the program itself each time.
    node.clear_cache()
    return node


def children(node):
    fresh(node)
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find_application(pid):
    for app in children(Atspi.get_desktop(0)):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_window(pid):
    app = find_application(pid)
    if app is None:
        return None
    for window in children(app):
        if fresh(window).get_name() == "Velmora" and len(children(window)) >= 3:
            return window
    return None


def enabled(node):
    return fresh(node).get_state_set().contains(Atspi.StateType.ENABLED)


def text_of(node):
    fresh(node)
    return Atspi.Text.get_text(node, 0, -1)


def press(node):
    fresh(node)
    for i in range(Atspi.Action.get_n_actions(node)):
        if Atspi.Action.get_action_name(node, i) == "Press":
            return Atspi.Action.do_action(node, i)
    return False


def main():
    pid = int(sys.argv[1])
    window = wait_for("the program's window on the accessibility bus", lambda: find_window(pid))
    # The component a node stands for, told apart by role and place in the tree once: the
    # buttons' names change as the program relabels them.
    nodes = children(window)
    readouts = [n for n in nodes if n.get_role() == Atspi.Role.TEXT]
    buttons = [n for n in nodes if n.get_role() == Atspi.Role.PUSH_BUTTON]
    check("text nodes (the readout)", 1, len(readouts))
    check("push buttons", 2, len(buttons))
    if failures:
        sys.exit(1)
    readout = readouts[0]
    by_name = {fresh(b).get_name(): b for b in buttons}
    check("button names", sorted([START, PAUSE]), sorted(by_name))
    if failures:
        sys.exit(1)
    start, pause = by_name[START], by_name[PAUSE]

    check("window role", "frame", fresh(window).get_role_name())
    check("readout name", READOUT, fresh(readout).get_name())
    check("readout role", "text", readout.get_role_name())
    check("readout read-only", True,
          fresh(readout).get_state_set().contains(Atspi.StateType.READ_ONLY))
    check("readout enabled", True, enabled(readout))
    check("readout text at start", "", text_of(readout))
    for name, node in ((START, start), (PAUSE, pause)):
        # The role is the push button's; AT-SPI names it "push button" up to 2.54 (Debian 12)
        # and "button" from 2.56 on (Debian 13).
        check(f"{name} role", Atspi.Role.PUSH_BUTTON, node.get_role())
        check_one_of(f"{name} role name", ("push button", "button"), node.get_role_name())
        check(f"{name} enabled at start", True, enabled(node))

    # Start, as a screen reader's user does it.
    check("press 开始计时", True, press(start))
    wait_for("the start to take effect",
             lambda: fresh(start).get_name() == RUNNING and enabled(pause))
    check("button 1 name while timing", RUNNING, fresh(start).get_name())
    check("button 1 enabled while timing", False, enabled(start))
    check("button 2 enabled while timing", True, enabled(pause))

    # The readout as it counts: the first one shown, and the next, one second further.
    first = wait_for("the first readout", lambda: text_of(readout))
    check("first readout's form", True, re.fullmatch(r"00：00：\d\d", first) is not None)
    second = wait_for("the readout to move on", lambda: (t := text_of(readout)) != first and t)
    check("the readout counts up", True, second > first)

    check("press 暂停计时", True, press(pause))
    wait_for("the pause to take effect",
             lambda: fresh(start).get_name() == CONTINUE and not enabled(pause))
    check("button 1 name when paused", CONTINUE, fresh(start).get_name())
    check("button 1 enabled when paused", True, enabled(start))
    check("button 2 enabled when paused", False, enabled(pause))

    if failures:
        print(f"{failures} check(s) failed", file=sys.stderr)
        sys.exit(1)
    print("all accessibility checks passed")


main()
