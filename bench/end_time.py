#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long the program takes to go after an end command.

Runs the real program on an X server of its own (Xvfb, 800x600) with a
sound server of its own (pulseaudio with a null sink) when pulseaudio is
installed, and ends it again and again: from the menu with Ctrl+X, and from
a drill with F5 while the sound of a judgement plays. Prints, per case, the
time from the key to the end of the process and from the start of the
process to its end, and how often a lock file stayed behind.

    bench/end_time.py [PROGRAM] [RUNS]     (default build/bunsu, 10)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_x():
    server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return server, ":" + server.stdout.readline().strip()


def start_audio(home):
    if not shutil.which("pulseaudio"):
        return None
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home)
    env.pop("PULSE_SERVER", None)
    server = subprocess.Popen(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-n",
                               "--load=module-native-protocol-unix", "--load=module-null-sink"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(os.path.join(home, "pulse", "native")):
            return server
        time.sleep(0.025)
    server.kill()
    return None


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bunsu")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    x, display = start_x()
    home = tempfile.mkdtemp()
    os.chmod(home, 0o700)
    audio = start_audio(home)
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=home)
    env.pop("PULSE_SERVER", None)
    env.pop("QT_QPA_PLATFORM", None)

    def xdo(*args):
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.strip()

    def wait_window(title):
        for _ in range(500):
            if xdo("search", "--onlyvisible", "--name", "^" + title + "$"):
                return True
            time.sleep(0.01)
        return False

    results = {}
    try:
        for case in ("menu, Ctrl+X", "drill, F5 during a sound"):
            key_to_exit, exec_to_exit, locks_left, bad_exits = [], [], 0, 0
            for _ in range(runs):
                started = time.monotonic()
                copy = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if not wait_window("ルミタス ver 2"):
                    sys.exit("no menu appeared")
                xdo("mousemove", "400", "300")
                if case.startswith("drill"):
                    xdo("key", "Return")
                    wait_window("ポムロ")
                    time.sleep(2.0)  # the start banner
                    xdo("mousemove", "125", "525", "click", "1")  # たしかめる: a wrong answer, its sound
                    time.sleep(0.05)
                    key = "F5"
                else:
                    time.sleep(0.3)
                    key = "ctrl+x"
                # An xdotool already running takes the key at once; starting one
                # would add its own start-up to every figure.
                keys = subprocess.Popen(["xdotool", "-"], env=env, stdin=subprocess.PIPE, text=True)
                time.sleep(0.2)
                pressed = time.monotonic()
                keys.stdin.write(f"key --delay 0 {key}\n")
                keys.stdin.flush()
                copy.wait()  # blocking: a timeout would poll in growing steps
                ended = time.monotonic()
                keys.stdin.close()
                keys.wait()
                key_to_exit.append((ended - pressed) * 1000)
                exec_to_exit.append((ended - started) * 1000)
                bad_exits += copy.returncode != 0
                lock = os.path.join(home, "bunsu-drill.lock")
                if os.path.exists(lock):
                    locks_left += 1
                    os.remove(lock)
            results[case] = (key_to_exit, exec_to_exit, locks_left, bad_exits)
    finally:
        x.terminate()
        if audio:
            audio.kill()

    print(f"program: {program}")
    print(f"audio device: {'pulseaudio null sink' if audio else 'none'}, runs per case: {runs}")
    print(f"{'case':28} {'key->exit median':>17} {'max':>8} {'exec->exit median':>18} {'locks left':>11} {'bad exits':>10}")
    for case, (k, e, locks, bad) in results.items():
        print(f"{case:28} {statistics.median(k):14.0f} ms {max(k):5.0f} ms {statistics.median(e):15.0f} ms"
              f" {locks:11d} {bad:10d}")


if __name__ == "__main__":
    main()
