#!/usr/bin/python3
"""Drives a running program's window as a screen reader meets it: over the
accessibility bus (AT-SPI), each control found by its accessible name.

  tools/lib/accessible-window.py [--wait SECONDS] PID STEP...

Waits until the program PID shows a window on the bus, then takes the steps
in order:

  set NAME TEXT     sets the field's text, and fails unless it then reads TEXT
  press NAME        gives the key the focus, as a click would, and presses it
  await NAME TEXT   waits until the field reads TEXT
  read NAME         prints the field's text
  extents NAME      prints the control's rectangle in its window: x y w h
  box               waits until the program shows a box (a message box or
                    other dialog), prints its title, and takes the steps after
                    it in the box
  shut              waits until the box has gone, and takes the steps after it
                    in the window again

NAME is a control's accessible name; "OUTER>ROLE" is the one control of that
role (label, text, push button: the bus's role constants) inside the control
named OUTER, for a control whose name is its changing text, and ">ROLE" the
one inside the window or box. A name that matches no control, or more than
one, fails with one line naming it. Every wait ends after SECONDS (30 unless
given). Debian's python3-pyatspi, hence /usr/bin/python3.
"""

import argparse
import os
import pathlib
import signal
import sys
import time

# Ctrl-C ends it as it ends the script that runs it: by the signal, so that
# the script's shell sees it, and with no traceback.
signal.signal(signal.SIGINT, signal.SIG_DFL)

# Without a session bus the bindings end the process at import, unexplained.
if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    sys.exit(f"{os.path.basename(sys.argv[0])}: no session bus "
             "(tools/lib/accessible-desktop.sh starts a private one)")

import pyatspi  # noqa: E402

PollSeconds = 0.1
# A call over the bus that takes longer has failed: the program hangs or is gone.
CallMs = 5000


class Failure(Exception):
    pass


def poll(seconds, probe):
    """probe()'s first answer that is not None within `seconds`, or None."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            answer = probe()
        except Exception:  # the tree changes under us while the program starts
            answer = None
        if answer is not None or time.monotonic() > deadline:
            return answer
        time.sleep(PollSeconds)


BoxRoles = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def showing_window(pid, box=False):
    """The program's window, or with `box` its box, once it shows."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            ours = app is not None and app.get_process_id() == pid
        except Exception:  # a program gone, not yet off the bus
            ours = False
        if not ours:
            continue
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING) \
                    and window.childCount > 0 and (window.getRole() in BoxRoles) == box:
                return window
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def one(matches, name):
    if not matches:
        raise Failure(f"no control named “{name}”")
    if len(matches) > 1:
        raise Failure(f"{len(matches)} controls named “{name}”")
    return matches[0]


def role_named(role):
    """The bus's role ROLE_<ROLE>. Its constants stay; the names the bus gives
    its roles do not ("push button" became "button")."""
    found = getattr(pyatspi, "ROLE_" + role.upper().replace(" ", "_"), None)
    if found is None:
        raise Failure(f"no role “{role}” on the accessibility bus")
    return found


def control(window, name):
    outer, _, role = name.partition(">")
    found = window if role and not outer else \
        one([c for c in descendants(window) if c.name == outer], outer)
    if role:
        wanted = role_named(role)
        found = one([c for c in descendants(found) if c.getRole() == wanted], name)
    return found


def text_of(field):
    return field.queryText().getText(0, -1)


def extents(window, item):
    # Both on the screen, so the difference is the control's place within
    # the window's picture, whatever the window's own place.
    outer = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inner = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{inner.x - outer.x} {inner.y - outer.y} {inner.width} {inner.height}"


def press(key, name):
    key.queryComponent().grabFocus()
    action = key.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Failure(f"“{name}” cannot be pressed")


# Each step and how many words follow it.
Steps = {"set": 2, "press": 1, "await": 2, "read": 1, "extents": 1, "box": 0, "shut": 0}


def parsed(words):
    """The steps as (step, [NAME, TEXT...]), all read before any is taken."""
    steps = []
    while words:
        step, *rest = words
        if step not in Steps or len(rest) < Steps[step]:
            raise Failure(f"not a step: {' '.join(words)}")
        steps.append((step, rest[:Steps[step]]))
        words = rest[Steps[step]:]
    return steps


def run(pid, seconds, steps):
    window = poll(seconds, lambda: showing_window(pid))
    if window is None:
        raise Failure(f"no window on the accessibility bus within {seconds:g} s")
    for step, args in steps:
        if step == "box":
            window = poll(seconds, lambda: showing_window(pid, box=True))
            if window is None:
                raise Failure(f"no box on the accessibility bus within {seconds:g} s")
            print(window.name, flush=True)
            continue
        if step == "shut":
            if poll(seconds, lambda: None if showing_window(pid, box=True) else True) is None:
                raise Failure(f"the box “{window.name}” still shows after {seconds:g} s")
            window = poll(seconds, lambda: showing_window(pid))
            continue
        item = control(window, args[0])
        if step == "set":
            item.queryEditableText().setTextContents(args[1])
            if text_of(item) != args[1]:
                raise Failure(f"“{args[0]}” reads “{text_of(item)}”, not the “{args[1]}” set")
        elif step == "press":
            press(item, args[0])
        elif step == "await":
            if poll(seconds, lambda: True if text_of(item) == args[1] else None) is None:
                raise Failure(f"“{args[0]}” reads “{text_of(item)}”, not “{args[1]}”, "
                              f"after {seconds:g} s")
        elif step == "read":
            print(text_of(item), flush=True)
        else:
            print(extents(window, item), flush=True)


def main():
    parser = argparse.ArgumentParser(description="Drives a program's window by accessible name.")
    parser.add_argument("--wait", type=float, default=30, metavar="SECONDS")
    parser.add_argument("pid", type=int)
    parser.add_argument("steps", nargs="+")
    options = parser.parse_args()
    pyatspi.setTimeout(CallMs, CallMs)
    try:
        program = pathlib.Path(f"/proc/{options.pid}/comm").read_text(encoding="utf-8").strip()
    except OSError:
        program = f"process {options.pid}"
    try:
        run(options.pid, options.wait, parsed(options.steps))
    except Failure as failure:
        complaint = failure
    except Exception as error:  # the bus's own, such as a call timed out
        complaint = f"the accessibility bus failed: {error}"
    else:
        return
    print(f"{os.path.basename(sys.argv[0])}: {program}: {complaint}", file=sys.stderr)
    sys.exit(1)


if __name__ == "__main__":
    main()
