#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every include in src/ points down or sideways, never up, and
that the plain floors use only what the browser's standard library has.

The floors, from the ground up; a file may include a header of its own floor
or of one below. The plain floors include no Qt header at all.
  check_floors.py [SRC]    (exit status 1 and one line a fault when broken)
"""
import pathlib
import re
import sys

# (floor, plain) of a folder; base/ holds the plain ground and, in the files
# named below, its Qt half. web/ is the browser's facade over the plain
# floors, built by em++ alone: it stands beside the Qt ground, never on it.
FOLDERS = {
    "base": (0, True),
    "bank": (1, True),
    "rules": (2, True),
    "layout": (2, True),
    "web": (3, True),
    "menu": (4, False),
    "drill": (4, False),
    "drill3": (4, False),
    "score": (4, False),
    "tools": (4, False),
    "record": (4, False),
    "server": (4, False),
    "print": (4, False),
    "sound": (4, False),
    "kiroku": (4, False),
    "teacher": (4, False),
    "app": (5, False),
    "checker": (5, False),
    "maker": (5, False),
}
QT_GROUND = {"app_context", "data_folders", "qt_text", "line_breaks", "placing", "qt_look", "widgets"}
QT_GROUND_FLOOR = 3
FLOOR_NAMES = {0: "ground", 1: "bank", 2: "rules", 3: "Qt ground or web", 4: "windows", 5: "top"}
PLAIN_FOLDER_NAMES = {"base": "ground"}  # a plain floor is named by its folder

# The plain floors are built for the browser too, with a standard library
# (emscripten's libc++ of LLVM 13) that lacks these; the em++ build fails on
# them as well, this says why before it is tried.
NOT_IN_BROWSER_LIBRARY = [
    (re.compile(r"^\s*#\s*include\s*<format>|\bstd::(format|vformat|format_to)\b"), "std::format"),
    (re.compile(r"\bviews::filter\b|\branges::filter_view\b"), "std::views::filter"),
    (re.compile(r"\bstd::jthread\b|\bstd::stop_token\b"), "std::jthread"),
    (re.compile(r"^\s*#\s*include\s*<source_location>|\bstd::source_location\b"), "std::source_location"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def floor_of(path):
    """(floor, plain) of a file given as folder/name.ext, or None outside the floors."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2 or parts[0] not in FOLDERS:
        return None
    if parts[0] == "base" and pathlib.PurePosixPath(parts[-1]).stem in QT_GROUND:
        return QT_GROUND_FLOOR, False
    return FOLDERS[parts[0]]


def faults(src):
    out = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        mine = floor_of(rel)
        if mine is None:
            out.append(f"{rel}: a folder with no floor (add it to check_floors.py)")
            continue
        folder = rel.split("/", 1)[0]
        my_name = PLAIN_FOLDER_NAMES.get(folder, folder) if mine[1] else FLOOR_NAMES[mine[0]]
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            if mine[1]:
                for pattern, what in NOT_IN_BROWSER_LIBRARY:
                    if pattern.search(line):
                        out.append(f"{rel}:{number}: the {my_name} floor is built for the browser too, "
                                   f"whose standard library has no {what}")
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            if bracket == "<":
                if mine[1] and re.match(r"Q[A-Za-z]", name):
                    out.append(f"{rel}:{number}: the {my_name} floor is plain C++ but includes <{name}>")
                continue
            theirs = floor_of(name)
            if theirs is None:
                continue  # a header beside the file, outside src/ folders
            if theirs[0] > mine[0]:
                out.append(f"{rel}:{number}: includes {name}, a floor up "
                           f"({my_name} -> {FLOOR_NAMES[theirs[0]]})")
            elif mine[1] and not theirs[1]:
                out.append(f"{rel}:{number}: the {my_name} floor is plain C++ but includes {name}, "
                           "which is not")
    return out


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    found = faults(src)
    for f in found:
        print(f)
    print(f"check_floors: {len(found)} faults" if found else "check_floors: every include points down or sideways")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
