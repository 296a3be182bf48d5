#!/usr/bin/env python3
"""The floors check, run on small source trees: it fails on each way an include can run up,
however the include is spelled, and passes the includes the floors allow."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_floors.py"

# The headers every tree holds, so that includes resolve to real files.
HEADERS = [
    "app/frmMain.h",
    "services/Stack.h",
    "tables/frmTabella.h",
    "platform/map/Map.h",
    "platform/grid/Grid.h",
    "platform/chart/Chart.h",
    "platform/data/Database.h",
    "platform/data/DbfHeader.h",
    "platform/win/MsgBox.h",
    "shapecontrol/UserControl1.h",
    "shapecontrol/include/fennic/IUserControl1.h",
    "mdbreader/Reader.h",
]

RUNS_UP = [
    # (file under src/, include line)
    ("platform/map/Layer.cpp", '#include "../../app/frmMain.h"'),
    ("platform/map/Layer.cpp", "#include <app/frmMain.h>"),
    ("platform/map/Layer.cpp", '#include "app/frmMain.h"'),
    ("platform/map/Layer.cpp", '#include "platform/map/../../app/frmMain.h"'),
    ("platform/map/Layer.cpp", "#  include<services/Stack.h>"),
    ("services/Modulo.cpp", '#include "tables/frmTabella.h"'),
    ("services/Modulo.cpp", '#include "../tables/frmTabella.h"'),
    ("tables/frmTabella.cpp", "#include <app/frmMain.h>"),
    # Inside platform/: only the includes between controls that are there today.
    ("platform/map/Layer.cpp", '#include "platform/grid/Grid.h"'),
    ("platform/win/Box.cpp", '#include "../map/Map.h"'),
    ("platform/data/Table.cpp", "#include <platform/chart/Chart.h>"),
    # Built apart: nothing of the program, however named.
    ("shapecontrol/Shape.cpp", '#include "platform/win/MsgBox.h"'),
    ("shapecontrol/Shape.cpp", "#include <platform/win/MsgBox.h>"),
    ("shapecontrol/Shape.cpp", '#include "../services/Stack.h"'),
    ("mdbreader/main.cpp", '#include "../platform/data/Database.h"'),
    ("mdbreader/main.cpp", "#include <services/Stack.h>"),
    # The shape control's insides, and files outside src/.
    ("tables/frmTabella.cpp", '#include "shapecontrol/UserControl1.h"'),
    ("platform/map/Layer.cpp", '#include "../../../tests/support/Fake.h"'),
    # Above platform/, the data engine only through its front door.
    ("services/Join.cpp", '#include "platform/data/DbfHeader.h"'),
    ("tables/frmTabella.cpp", '#include "../platform/data/DbfHeader.h"'),
    ("links/Lista.cpp", "#include <platform/data/DbfHeader.h>"),
    ("services/Join.cpp", "#include <sqlite3.h>"),
    ("classification/Valori.cpp", '#include "sqlite3.h"'),
    # A folder the floors do not know is not left unchecked.
    ("nuovo/Cosa.cpp", '#include "platform/win/MsgBox.h"'),
]

ALLOWED = [
    ("app/frmMain.cpp", '#include "tables/frmTabella.h"'),
    ("app/frmMain.cpp", '#include "frmMain.h"'),
    ("tables/frmTabella.cpp", '#include "../services/Stack.h"'),
    ("tables/frmTabella.cpp", "#include <platform/map/Map.h>"),
    ("platform/grid/Grid.cpp", '#include "platform/map/Map.h"'),
    ("platform/data/Table.cpp", '#include "../win/MsgBox.h"'),
    ("platform/map/Layer.cpp", '#include "Map.h"'),
    ("platform/map/Layer.cpp", "#include <QtWidgets/QWidget>"),
    ("platform/map/Layer.cpp", "#include <gdal.h>"),
    ("platform/map/Layer.cpp", '// #include "app/frmMain.h"'),
    ("platform/win/CreateObject.cpp", '#include "fennic/IUserControl1.h"'),
    ("shapecontrol/Shape.cpp", '#include "fennic/IUserControl1.h"'),
    ("shapecontrol/Shape.cpp", '#include "UserControl1.h"'),
    ("mdbreader/main.cpp", "#include <sys/stat.h>"),
    ("mdbreader/main.cpp", '#include "Reader.h"'),
    ("services/Join.cpp", '#include "platform/data/Database.h"'),
    ("platform/map/Layer.cpp", '#include "platform/data/DbfHeader.h"'),
    ("platform/data/Table.cpp", "#include <sqlite3.h>"),
]


def run_check(file: str, line: str) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        for header in HEADERS:
            (src / header).parent.mkdir(parents=True, exist_ok=True)
            (src / header).write_text("#pragma once\n")
        (src / file).parent.mkdir(parents=True, exist_ok=True)
        (src / file).write_text(f"#include <vector>\n{line}\nint x;\n")
        return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class CheckFloors(unittest.TestCase):
    def test_fails_on_every_include_that_runs_up(self):
        for file, line in RUNS_UP:
            with self.subTest(file=file, line=line):
                r = run_check(file, line)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(f"{file}:2:", r.stdout)

    def test_passes_the_includes_the_floors_allow(self):
        for file, line in ALLOWED:
            with self.subTest(file=file, line=line):
                r = run_check(file, line)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_a_missing_source_folder_is_an_error_not_a_pass(self):
        r = subprocess.run([sys.executable, str(CHECK), "/nonexistent/src"], capture_output=True)
        self.assertNotEqual(r.returncode, 0)


if __name__ == "__main__":
    unittest.main()
