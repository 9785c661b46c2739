#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every include in src/ points down or sideways, never up, that
the floors below the windows include no widgets, and that the plain floors
use only what the browser's standard library has.

The floors, from the ground up; a file may include a header of its own floor
or of one below. The plain floors include no Qt header at all.
  check_floors.py [SRC]    (exit status 1 and one line a fault when broken)
"""
import pathlib
import re
import sys

# (floor, plain, widgets) of a folder: a plain floor includes no Qt header
# at all; a floor without widgets may use Qt's core, GUI, SQL and multimedia
# but no widget, nor the widget half of the ground. base/ holds the plain
# ground and, in the files named below, its Qt half. web/ is the browser's
# facade over the plain floors, built by em++ alone: it stands beside the Qt
# ground, never on it. The store, printing and the sounds sit on one floor
# below the windows; the school's server stands on the store.
FOLDERS = {
    "base": (0, True, False),
    "bank": (1, True, False),
    "rules": (2, True, False),
    "layout": (2, True, False),
    "web": (3, True, False),
    "record": (4, False, False),
    "print": (4, False, False),
    "sound": (4, False, False),
    "server": (5, False, False),
    "menu": (6, False, True),
    "drill": (6, False, True),
    "drill3": (6, False, True),
    "score": (6, False, True),
    "tools": (6, False, True),
    "kiroku": (6, False, True),
    "teacher": (6, False, True),
    "app": (7, False, True),
    "checker": (7, False, True),
    "maker": (7, False, True),
}
# The Qt half of the ground: the files without widgets, then those with.
QT_GROUND = {"app_context", "data_folders", "qt_text", "line_breaks", "qt_paint"}
QT_WIDGET_GROUND = {"placing", "qt_look", "widgets"}
QT_GROUND_FLOOR = 3
FLOOR_NAMES = {0: "ground", 1: "bank", 2: "rules", 3: "Qt ground or web", 4: "store, printing and sounds",
               5: "school server", 6: "windows", 7: "top"}
PLAIN_FOLDER_NAMES = {"base": "ground"}  # a plain floor is named by its folder

# Qt's modules of widgets; printer output (QPrinter and its dialogs) is one
# of them, for QPrinter needs a QApplication.
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport", "QtCharts", "QtSvgWidgets", "QtOpenGLWidgets",
                  "QtMultimediaWidgets")
# Their class headers, when no Qt is installed where the check runs; where
# one is, its own folders of widget headers are read as well.
WIDGET_HEADERS = {
    "QAbstractButton", "QAbstractItemView", "QAbstractScrollArea", "QAccessibleWidget", "QAction",
    "QApplication", "QBoxLayout", "QButtonGroup", "QCheckBox", "QComboBox", "QDialog",
    "QDialogButtonBox", "QFileDialog", "QFormLayout", "QFrame", "QGraphicsView", "QGridLayout",
    "QGroupBox", "QHBoxLayout", "QHeaderView", "QLabel", "QLayout", "QLineEdit", "QListView",
    "QListWidget", "QMainWindow", "QMenu", "QMenuBar", "QMessageBox", "QPageSetupDialog",
    "QPlainTextEdit", "QPrintDialog", "QPrintPreviewDialog", "QPrintPreviewWidget", "QPrinter",
    "QPrinterInfo", "QProgressBar", "QProxyStyle", "QPushButton", "QRadioButton", "QScrollArea",
    "QScrollBar", "QSlider", "QSpinBox", "QSplitter", "QStackedWidget", "QStatusBar", "QStyle",
    "QStyleOption", "QStylePainter", "QTabWidget", "QTableView", "QTableWidget", "QTextEdit",
    "QToolBar", "QToolButton", "QTreeView", "QTreeWidget", "QVBoxLayout", "QWidget",
}
QT_INCLUDE_ROOTS = [pathlib.Path("/usr/include/x86_64-linux-gnu/qt6"), pathlib.Path("/usr/include/qt6"),
                    pathlib.Path("/usr/include/aarch64-linux-gnu/qt6")]


def widget_headers():
    names = set(WIDGET_HEADERS)
    for root in QT_INCLUDE_ROOTS:
        for module in WIDGET_MODULES:
            folder = root / module
            if folder.is_dir():
                names.update(f.name for f in folder.iterdir() if f.name.startswith("Q") and "." not in f.name)
    return names


def is_widget_header(name, widget_names):
    first = name.split("/", 1)[0]
    return first in WIDGET_MODULES or name in widget_names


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
    """(floor, plain, widgets) of a file given as folder/name.ext, or None outside the floors."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2 or parts[0] not in FOLDERS:
        return None
    if parts[0] == "base":
        stem = pathlib.PurePosixPath(parts[-1]).stem
        if stem in QT_GROUND:
            return QT_GROUND_FLOOR, False, False
        if stem in QT_WIDGET_GROUND:
            return QT_GROUND_FLOOR, False, True
    return FOLDERS[parts[0]]


def faults(src):
    out = []
    widget_names = widget_headers()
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
        no_widgets = not mine[1] and not mine[2]
        widgetless = "the Qt ground's half without widgets" if folder == "base" else f"{folder}/"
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
                elif no_widgets and is_widget_header(name, widget_names):
                    out.append(f"{rel}:{number}: {widgetless} uses no widgets but includes <{name}>")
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
            elif no_widgets and theirs[2]:
                out.append(f"{rel}:{number}: {widgetless} uses no widgets but includes {name}, which does")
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
