#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole drill done by keys alone under the real screen reader: Orca on an
# X server of its own, speaking to nowhere, with its log of what it says.
# The problem is read from what Orca says at each problem and answered from
# it; what is asserted is what Orca said: the problem, the digits as they are
# typed, the judgement with the sound off, the advice, the score and the
# record's lines. Run inside dbus-run-session; usage: orca_drill.py PROGRAM
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)
    return ok


ORCA_LAUNCHER = r"""
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

SETTINGS = {"enableSpeech": True, "speechServerFactory": "speechdispatcherfactory", "enableKeyEcho": False,
            "enableEchoByCharacter": False, "enableEchoByWord": False, "enableBraille": False,
            "enableSound": False, "enableTutorialMessages": False, "enableMnemonicSpeaking": False,
            "firstStart": False}

# An utterance of more than one line goes on, indented, on the log's next lines.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{'established|\n)", re.S)
LINE_BREAK = re.compile(r"\n\s*")


class Speech:
    """What Orca has said so far, read from its log as it grows."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.seen = 0  # lines already matched by an expectation

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return
        self.lines = [LINE_BREAK.sub("", m.group(1)) for m in SPEECH.finditer(text)]

    def wait(self, pattern, seconds=15.0, what=None):
        """The first utterance after the last one matched that matches
        `pattern`, waited for against the clock; None when it never comes."""
        rx = re.compile(pattern)
        end = time.monotonic() + seconds
        while True:
            self.read()
            for i in range(self.seen, len(self.lines)):
                m = rx.search(self.lines[i])
                if m:
                    self.seen = i + 1
                    return m
            if time.monotonic() > end:
                check(False, f"Orca never said /{pattern}/ ({what or ''}); it last said: "
                      + " | ".join(self.lines[-8:]))
                return None
            time.sleep(0.05)


def log_contains(path, text):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return text in f.read()
    except FileNotFoundError:
        return False


def wait_until(test, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(0.05)
    return False


class Session:
    def __init__(self, program):
        self.program = program
        self.procs = []
        self.scratch = tempfile.mkdtemp(prefix="orca-drill-")
        os.chmod(self.scratch, 0o700)
        home = os.path.join(self.scratch, "home")
        runtime = os.path.join(self.scratch, "run")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=home + "/.local/share",
                        XDG_CONFIG_HOME=home + "/.config", XDG_CACHE_HOME=home + "/.cache",
                        GSETTINGS_BACKEND="memory")
        for name in ("NO_AT_BRIDGE", "QT_QPA_PLATFORM", "QT_ACCESSIBILITY"):
            self.env.pop(name, None)
        self.prefs = os.path.join(self.scratch, "orca")
        self.log = os.path.join(self.scratch, "orca.log")

    def start(self, argv, **kw):
        p = subprocess.Popen(argv, env=kw.pop("env", self.env), stdout=subprocess.DEVNULL,
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        self.procs.append(p)
        return p

    def up(self):
        r, w = os.pipe()
        self.start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"], pass_fds=(w,))
        os.close(w)
        display = ""
        end = time.monotonic() + 30
        while not display.endswith("\n") and time.monotonic() < end:
            chunk = os.read(r, 16).decode()
            if not chunk:
                break
            display += chunk
        os.close(r)
        if not check(display.strip() != "", "Xvfb gave no display"):
            return False
        self.env["DISPLAY"] = ":" + display.strip()

        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        bus_up = wait_until(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0, 30)
        if not check(bus_up, "the accessibility bus never answered"):
            return False
        self.start(["openbox", "--sm-disable"])

        speechd = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy"\nDefaultModule dummy\n'
                    'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        os.makedirs(self.prefs)
        with open(os.path.join(self.prefs, "user-settings.conf"), "w") as f:
            json.dump({"general": dict(SETTINGS), "profiles": {"default": dict(SETTINGS, profile=["Default", "default"])},
                       "pronunciations": {}, "keybindings": {}}, f)
        self.orca = self.start(["/usr/bin/python3", "-c", ORCA_LAUNCHER, self.prefs, self.log])
        started = wait_until(lambda: log_contains(self.log, "ORCA: Starting ATSPI registry"), 40)
        if not check(started, "Orca did not start"):
            return False
        time.sleep(0.5)
        self.drill = self.start([self.program], env=dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        return True

    def key(self, *keys):
        for k in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", k], env=self.env, check=False)
            time.sleep(0.12)

    def type_digits(self, digits):
        for d in digits:
            self.key(d)

    def down(self):
        # Orca and the programs are ended by their own ids, never by name.
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.procs):
            try:
                p.wait(timeout=2)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        pidfile = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pidfile) as f:
                pid = int(f.read().strip())
            os.kill(pid, signal.SIGTERM)
            time.sleep(0.3)
            os.kill(pid, signal.SIGKILL)
        except (OSError, ValueError):
            pass


PROBLEM = re.compile(r"第(\d+)問。(\d+)ぶんの(\d+) たす (\d+)ぶんの(\d+)。答えの(整数|分母|分子)を書いてね")


def key_until(s, speech, key, pattern, what, tries=8):
    """Presses `key` until Orca says something matching `pattern`, waiting
    after each press for what it says then."""
    rx = re.compile(pattern)
    for _ in range(tries):
        speech.read()
        start = len(speech.lines)
        s.key(key)
        quiet_since = time.monotonic()
        end = time.monotonic() + 5
        while time.monotonic() < end:
            speech.read()
            new = speech.lines[start:]
            for i, line in enumerate(new):
                if rx.search(line):
                    speech.seen = start + i + 1
                    return True
            if new and time.monotonic() - quiet_since > 0.8:
                break  # said something else and went quiet: press again
            if len(speech.lines) > start + len(new):
                quiet_since = time.monotonic()
            time.sleep(0.05)
    return check(False, f"{key} never brought /{pattern}/ ({what}); Orca last said: " + " | ".join(speech.lines[-8:]))


def answer_parts(value):
    """(whole, denominator, numerator) as the slots take them; '' for none."""
    whole, part = divmod(value.numerator, value.denominator)
    if part == 0:
        return str(whole), "", ""
    return ("" if whole == 0 else str(whole)), str(value.denominator), str(part)


def write(s, speech, slots, names=("整数", "分母", "分子")):
    """Types the three slots, Shift between them, and checks each digit is said."""
    for i, text in enumerate(slots):
        if i > 0:
            s.key("shift")
            speech.wait(rf"^{names[i]}\b", what=f"Shift onto {names[i]}")
        for k in range(len(text)):
            s.key(text[k])
            speech.wait(rf"^{names[i]} {text[:k + 1]}\b", what=f"the digit {text[k]} typed in {names[i]}")


def run(s, speech):
    # The menu: the sound switched off by keys, then the first type started.
    if not speech.wait(r"ルミタス ver 2", seconds=60, what="the menu's window"):
        return
    if not key_until(s, speech, "Tab", r"^音あり", "Tab onto the sound switch"):
        return
    key_until(s, speech, "Down", r"^音なし", "the sound switched off", tries=1)
    speech.wait(r"selected radio button", what="音なし chosen")
    s.key("Return")

    wrong_given = False
    for position in range(1, 11):
        m = speech.wait(rf"第{position}問。", seconds=20, what=f"problem {position}")
        if not m:
            return
        said = speech.lines[speech.seen - 1]
        p = PROBLEM.search(said)
        if not check(p is not None, f"problem {position} is said 「{said}」"):
            return
        check(int(p.group(1)) == position and p.group(6) == "整数", f"problem {position}: 「{said}」")
        a, b, c, d = (int(g) for g in p.group(2, 3, 4, 5))
        whole, den, num = answer_parts(Fraction(b, a) + Fraction(d, c))
        if not wrong_given and den:
            # Not reduced: doubled, which the drill answers with advice.
            wrong_given = True
            write(s, speech, (whole, str(2 * int(den)), str(2 * int(num))))
            s.key("Return")
            # The advice comes as an alert; the mark is said as the focus
            # comes back to it from the alert's button.
            speech.wait(r"alert 約分していないよ", what="the advice's alert")
            speech.wait(rf"分母の {2 * int(den)} と、分子の {2 * int(num)} は 2 で約分できるよ。", what="the advice")
            s.key("Return")  # the advice's box closed
            speech.wait(r"× まちがい", what="the judgement of a wrong answer, sound off")
            continue
        write(s, speech, (whole, den, num))
        s.key("Return")
        speech.wait(r"○ せいかい", what=f"problem {position}: the judgement of a right answer, sound off")

    # The score window says the score first, as the focus starts on it:
    # nine right of ten.
    if not speech.wait(r"ポムロ　得点 frame", seconds=20, what="the score window"):
        return
    m = speech.wait(r"あなたのとくてんは (\d+) てん", what="the score")
    if not m:
        return
    check(m.group(1) == "90", f"the score said is {m.group(1)}, not 90")
    check(not any("push button" in l for l in speech.lines[speech.seen - 3:speech.seen - 1]),
          "a button was said before the score: " + " | ".join(speech.lines[speech.seen - 3:speech.seen]))

    # The record, from the score window by keys.
    if not key_until(s, speech, "Tab", r"^きろくを見る", "Tab onto きろくを見る"):
        return
    s.key("Return")
    speech.wait(r"^きろく dialog 分数ドリル：.*これまでに答えた問題：10 問", what="the record's window with its count of answers")
    speech.wait(r"とじる push button", what="the record's first focus")
    # Tab goes round: the combo box, the plot, the two tables, what to
    # practise next, the CSV, とじる.
    # (このまちがいをれんしゅうする, after a mistake, stands between とじる and it.)
    key_until(s, speech, "Tab", r"^グラフにする問題 combo box", "the plot's combo box by its name", tries=3)
    s.key("Tab")
    speech.wait(r"日ごとの点数のグラフ", what="the plot")
    speech.wait(r"^\d+月\d+日 (90|100)点", what="the plot's scores by day")
    # Then the same as a table, walked cell by cell from the day.
    s.key("Tab")
    speech.wait(r"^日ごとの点数の表", what="the plot's table")
    speech.wait(r"table with 1 row 3 columns", what="the table's size")
    s.key("Right")
    speech.wait(r"(90|100)点", what="the day's mean, a cell to the right")
    s.key("Right")
    speech.wait(r"1回", what="the day's drills")
    s.key("Tab", "Tab", "Tab")
    speech.wait(r"つぎは「.*」をれんしゅうしよう|このちょうしで、つづけよう", what="what to practise next")
    s.key("Escape")


def main(program):
    s = Session(program)
    speech = Speech(s.log)
    try:
        if s.up():
            run(s, speech)
    finally:
        s.down()
        keep = os.environ.get("ORCA_DRILL_KEEP_LOG")
        if keep:
            shutil.copy(s.log, keep)
        shutil.rmtree(s.scratch, ignore_errors=True)
    speech.read()
    if failures:
        print("Orca said:\n  " + "\n  ".join(speech.lines), file=sys.stderr)
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    print(f"Orca said all it should ({len(speech.lines)} utterances)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
