#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The floors check on a copy of src/ with one include planted at a time: each
planted include that breaks a floor must fail the check and be named; the
untouched copy must pass."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parent / "scripts" / "check_floors.py"
SRC = HERE.parent / "src"

# (file to plant in, the line planted, a piece of the fault's line)
BROKEN = [
    ("record/record_file.h", "#include <QWidget>", "record/record_file.h:"),
    ("record/record_store.cpp", "#include <QLabel>", "includes <QLabel>"),
    ("record/schema.cpp", "#include <QtWidgets/QTableView>", "includes <QtWidgets/QTableView>"),
    ("record/record_reader.cpp", '#include "base/widgets.h"', "includes base/widgets.h, which does"),
    ("record/record_writer.cpp", '#include "base/placing.h"', "includes base/placing.h, which does"),
    ("server/server_link.cpp", '#include "base/qt_look.h"', "includes base/qt_look.h, which does"),
    ("print/worksheet.cpp", "#include <QPrinter>", "includes <QPrinter>"),
    ("sound/sound_output.cpp", "#include <QApplication>", "includes <QApplication>"),
    ("sound/sound_player.h", "#include <QMessageBox>", "sound/ uses no widgets"),
    ("base/qt_paint.cpp", "#include <QWidget>", "the Qt ground's half without widgets uses no widgets"),
    ("base/data_folders.h", '#include "base/widgets.h"', "which does"),
    ("record/record_file.cpp", '#include "server/server_link.h"', "a floor up"),
    ("server/class_reader.cpp", '#include "kiroku/frmkiroku.h"', "a floor up"),
    ("print/worksheet.cpp", '#include "teacher/worksheet_dialog.h"', "a floor up"),
    ("drill/keypad.cpp", '#include "app/app.h"', "a floor up"),
    ("bank/shuffle.cpp", "#include <QString>", "plain C++"),
    ("rules/judging.cpp", '#include "base/qt_paint.h"', "a floor up"),
    ("layout/menu_layout.cpp", "#include <QFont>", "plain C++"),
]

# Allowed where they stand: the store and printing use Qt without widgets,
# the windows use widgets and the floors below them.
FINE = [
    ("record/record_file.cpp", "#include <QSqlDatabase>"),
    ("print/worksheet.cpp", '#include "base/qt_paint.h"'),
    ("print/worksheet.cpp", "#include <QPdfWriter>"),
    ("server/server_link.cpp", '#include "record/record_store.h"'),
    ("kiroku/frmkiroku.cpp", '#include "server/class_reader.h"'),
    ("teacher/maker_window.cpp", "#include <QPrinter>"),
    ("base/placing.cpp", "#include <QLabel>"),
]


def check(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class PlantedIncludes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.src = pathlib.Path(self.dir.name) / "src"
        shutil.copytree(SRC, self.src)

    def tearDown(self):
        self.dir.cleanup()

    def plant(self, name, line):
        file = self.src / name
        file.write_text(line + "\n" + file.read_text(encoding="utf-8"), encoding="utf-8")

    def test_the_copy_as_it_is_passes(self):
        r = check(self.src)
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_an_include_against_its_floor_fails(self):
        for name, line, said in BROKEN:
            with self.subTest(file=name, line=line):
                shutil.copy(SRC / name, self.src / name)
                self.plant(name, line)
                r = check(self.src)
                shutil.copy(SRC / name, self.src / name)
                self.assertEqual(r.returncode, 1, r.stdout)
                faults = [f for f in r.stdout.splitlines() if f.startswith(name + ":1:")]
                self.assertEqual(len(faults), 1, r.stdout)
                self.assertIn(said, faults[0])

    def test_an_include_its_floor_allows_passes(self):
        for name, line in FINE:
            with self.subTest(file=name, line=line):
                self.plant(name, line)
                r = check(self.src)
                shutil.copy(SRC / name, self.src / name)
                self.assertEqual(r.returncode, 0, r.stdout)

    def test_a_folder_with_no_floor_is_named(self):
        (self.src / "extra").mkdir()
        (self.src / "extra" / "thing.cpp").write_text("int x;\n")
        r = check(self.src)
        self.assertEqual(r.returncode, 1)
        self.assertIn("extra/thing.cpp: a folder with no floor", r.stdout)


if __name__ == "__main__":
    unittest.main()
