#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader meets it: started on an X server of its own
# under a session bus, its accessibility tree read through AT-SPI from this
# separate process, and a whole drill of type 1 worked through the tree's own
# actions (the keypad's buttons, たしかめる), as a child with a screen reader
# would. Run inside dbus-run-session; usage: read_aloud.py PROGRAM
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(find, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:  # a node that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "分数ドリル":
            return a
    return None


def nodes(node, showing_only=True):
    """Every node under `node` that is on screen, depth first."""
    out = []
    for i in range(node.childCount):
        c = node.getChildAtIndex(i)
        if c is None:
            continue
        if showing_only and not c.getState().contains(pyatspi.STATE_SHOWING):
            continue
        out.append(c)
        out.extend(nodes(c, showing_only))
    return out


def window(title_role):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getState().contains(pyatspi.STATE_SHOWING) and title_role(w):
            return w
    return None


def named(parent, role, name):
    for n in nodes(parent):
        if n.getRoleName() == role and n.name == name:
            return n
    return None


def press(node):
    # A button's press action clicks it a moment later, as a click shows
    # itself; the next press waits for it, as a person's would.
    node.queryAction().doAction(0)
    time.sleep(0.15)


def main(program):
    display_pipe_r, display_pipe_w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_pipe_w), "-screen", "0", "1920x1080x24"],
                            pass_fds=(display_pipe_w,), stderr=subprocess.DEVNULL)
    os.close(display_pipe_w)
    display = ":" + os.read(display_pipe_r, 16).decode().strip()
    os.close(display_pipe_r)
    scratch = tempfile.mkdtemp()
    os.chmod(scratch, 0o700)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=scratch, XDG_DATA_HOME=scratch + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    drill = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    try:
        run()
    finally:
        drill.kill()
        drill.wait()
        xvfb.kill()
        xvfb.wait()
        subprocess.run(["rm", "-rf", scratch])
    if failures:
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    print("the screen reader's reading is as it should be")
    return 0


def run():
    # The first start under a busy machine can take a while to reach the bus.
    menu = wait_for(lambda: window(lambda w: w.name == "ルミタス ver 2"), seconds=40.0)
    if menu is None:
        return check(False, "no menu window in the accessibility tree")
    check(menu.getRoleName() == "frame", f"the menu is a {menu.getRoleName()}")
    start = wait_for(lambda: named(menu, "push button", "学習を始める"))
    press(start)

    # The drill: a frame with its title, not a pane.
    drill = wait_for(lambda: window(lambda w: named(w, "push button", "たしかめる") is not None))
    if drill is None:
        return check(False, "no drill window after the start button")
    check(drill.getRoleName() == "frame", f"the drill window is a {drill.getRoleName()}, not a frame")
    check(drill.name != "", "the drill window has no title")

    # Each tool-bar command once, with its function key.
    tool_bar = next((n for n in nodes(drill) if n.getRoleName() == "tool bar"), None)
    check(tool_bar is not None, "no tool bar")
    if tool_bar is not None:
        commands = [n for n in nodes(tool_bar)]
        names = [n.name for n in commands]
        check(names == ["ヒント１", "もう一度", "もどる", "終わる"], f"the tool bar reads {names}")
        keys = [n.queryAction().getKeyBinding(0) for n in commands]
        check(keys == ["F1", "F3", "F4", "F5"], f"the tool bar's keys are {keys}")

    for position in range(1, 11):
        number = wait_for(lambda: next((n for n in nodes(drill) if n.getRoleName() == "label" and
                                        n.name == f"第{position}問" and n.description), None))
        if number is None:
            return check(False, f"problem {position}: no 「第{position}問」 with the problem read aloud")
        said = number.description
        m = re.fullmatch(r"(\d+)ぶんの(\d+) たす (\d+)ぶんの(\d+)", said)
        check(m is not None, f"problem {position} is read 「{said}」")
        if m is None:
            return
        denominator, first, denominator2, second = (int(g) for g in m.groups())
        check(denominator == denominator2, f"「{said}」: two denominators in a type without a common one")
        # The description says the numbers on screen, no other.
        shown = sorted(n.name for n in nodes(drill)
                       if n.getRoleName() == "label" and re.fullmatch(r"\d+", n.name or ""))
        check(shown == sorted(str(v) for v in (denominator, first, denominator2, second)),
              f"「{said}」 while the labels show {shown}")

        # Worked as a child with a screen reader would: the keypad's buttons.
        keypad = {n.name: n for n in nodes(drill) if n.getRoleName() == "push button"}
        press(keypad["つぎの場所へ"])
        for digit in str(denominator):
            press(keypad[digit])
        press(named(drill, "push button", "分子"))
        for digit in str(first + second):
            press(keypad[digit])
        want = [f"分母 {denominator}", f"分子 {first + second}"]
        slots = wait_for(lambda: all(named(drill, "push button", w) for w in want) and want)
        check(slots is not None, f"problem {position}: the slots do not read {want}: " +
              str([n.name for n in nodes(drill) if n.name and n.name.startswith(("整数", "分母", "分子"))]))
        check(named(drill, "push button", "整数") is not None, "the empty whole-number slot is not just 「整数」")
        press(keypad["たしかめる"])

    score = wait_for(lambda: window(lambda w: named(w, "label", "100") is not None))
    if score is None:
        return check(False, "no score window showing 100 after ten right answers")
    check(score.getRoleName() == "frame", f"the score window is a {score.getRoleName()}, not a frame")
    check(score.name != "", "the score window has no title")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
