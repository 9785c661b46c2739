#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The libraries mapped when the menu is first painted: the program's own
start-up (its main, with the benchmark's probe) in a runtime folder and a data
home of its own. What the menu does not need (the sounds, the record's SQL
driver, image and icon plugins) is loaded only after that paint."""
import os
import subprocess
import sys
import tempfile

# Loaded only once the menu is on screen, each by the name it maps as.
LATER = {
    "libQt6Multimedia.so": "the sound output",
    "libpulse.so": "the sound server's client",
    "libqsqlite.so": "the record's SQL driver",
    "libsqlite3.so": "the record's database",
    "libqsvgicon.so": "the window icon's engine",
    **{f"libq{kind}.so": "an image plugin" for kind in ("gif", "ico", "jpeg", "svg", "tiff", "webp")},
}


def main() -> int:
    probe = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
                   XDG_DATA_HOME=os.path.join(scratch, "data"), BENCH_MENU_ONLY="1", BENCH_LIBRARIES="1")
        done = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        print(f"the program ended with {done.returncode}:\n{done.stderr}")
        return 1
    mapped = [line.split(" ", 1)[1] for line in done.stdout.splitlines() if line.startswith("library ")]
    # The list is read where the menu is drawn: the toolkit's widgets are in it.
    if not any(name.startswith("libQt6Widgets.so") for name in mapped):
        print("no library list at the menu's first paint:\n" + done.stdout)
        return 1
    early = [f"{name} ({what})" for name, what in LATER.items() if any(m.startswith(name) for m in mapped)]
    if early:
        print("loaded before the menu's first paint: " + ", ".join(early))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
