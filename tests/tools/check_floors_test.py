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
    "platform/base/AppPath.h",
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
    # The engine stands below the controls, the ground below the engine.
    ("platform/data/Table.cpp", '#include "../win/MsgBox.h"'),
    ("platform/base/Path.cpp", '#include "platform/data/Database.h"'),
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
    ("platform/preview/Report.cpp", "#include <sqlite3.h>"),
    # A folder the floors do not know is not left unchecked.
    ("nuovo/Cosa.cpp", '#include "platform/win/MsgBox.h"'),
]

ALLOWED = [
    ("app/frmMain.cpp", '#include "tables/frmTabella.h"'),
    ("app/frmMain.cpp", '#include "frmMain.h"'),
    ("tables/frmTabella.cpp", '#include "../services/Stack.h"'),
    ("tables/frmTabella.cpp", "#include <platform/map/Map.h>"),
    ("platform/grid/Grid.cpp", '#include "platform/map/Map.h"'),
    ("platform/data/Table.cpp", '#include "../base/AppPath.h"'),
    ("platform/win/Box.cpp", '#include "platform/data/Database.h"'),
    ("platform/map/Layer.cpp", '#include "Map.h"'),
    ("platform/map/Layer.cpp", "#include <QtWidgets/QWidget>"),
    ("platform/map/Layer.cpp", "#include <gdal.h>"),
    ("platform/map/Layer.cpp", '// #include "app/frmMain.h"'),
    ("platform/map/Layer.cpp", '/* #include "app/frmMain.h" */'),
    ("platform/map/Layer.cpp", 'const char* s = "#include \\"app/frmMain.h\\"";'),
    ("platform/win/CreateObject.cpp", '#include "fennic/IUserControl1.h"'),
    ("shapecontrol/Shape.cpp", '#include "fennic/IUserControl1.h"'),
    ("shapecontrol/Shape.cpp", '#include "UserControl1.h"'),
    ("mdbreader/main.cpp", "#include <sys/stat.h>"),
    ("mdbreader/main.cpp", '#include "Reader.h"'),
    ("services/Join.cpp", '#include "platform/data/Database.h"'),
    ("platform/map/Layer.cpp", '#include "platform/data/DbfHeader.h"'),
    ("platform/data/Table.cpp", "#include <sqlite3.h>"),
]


# Disguises: (files under src/ with their text, the file and line the check must name). Each
# tree holds a file whose include runs up however it is hidden.
DISGUISES = [
    # A directive continued over lines.
    ({"platform/map/Layer.cpp": '#include <vector>\n#inc\\\nlude "../../app/frmMain.h"\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/map/Layer.cpp": '#include <vector>\n# \\\n include \\\n"app/frmMain.h"\n'},
     "platform/map/Layer.cpp:2:"),
    # A comment before it on the same line, or inside it.
    ({"platform/map/Layer.cpp": '#include <vector>\n/* ponte */ #include "app/frmMain.h"\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/map/Layer.cpp": '#include <vector>\n#/**/include/**/"app/frmMain.h" // x\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/map/Layer.cpp": '/* a comment\n over lines */\n#include "app/frmMain.h"\n'},
     "platform/map/Layer.cpp:3:"),
    # Through a macro.
    ({"platform/map/Layer.cpp": '#define PONTE "app/frmMain.h"\n#include PONTE\n'},
     "platform/map/Layer.cpp:2:"),
    ({"services/Modulo.cpp": '#define H(x) #x\n#include H(tables/frmTabella.h)\n'},
     "services/Modulo.cpp:2:"),
    # Another spelling of the directive.
    ({"platform/map/Layer.cpp": '#include <vector>\n%:include "app/frmMain.h"\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/map/Layer.cpp": '#include <vector>\n#include_next <app/frmMain.h>\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/map/Layer.cpp": '#include <vector>\n#include <../src/app/frmMain.h>\n'},
     "platform/map/Layer.cpp:2:"),
    # Any suffix, any depth.
    ({"platform/map/parti/Layer.inc": '#include <vector>\n#include "app/frmMain.h"\n'},
     "platform/map/parti/Layer.inc:2:"),
    ({"platform/map/Layer": '#include <vector>\n#include "app/frmMain.h"\n'},
     "platform/map/Layer:2:"),
    # Laundered through a file the floors do not know, or one that hides behind a data suffix.
    ({"Ponte.h": '#include "app/frmMain.h"\n',
      "platform/map/Layer.cpp": '#include <vector>\n#include "Ponte.h"\n'},
     "platform/map/Layer.cpp:2:"),
    ({"Ponte.h": '#include "app/frmMain.h"\n'}, "Ponte.h:1:"),
    ({"platform/Ponte.h": '#include "../app/frmMain.h"\n',
      "platform/map/Layer.cpp": '#include <vector>\n#include "../Ponte.h"\n'},
     "platform/map/Layer.cpp:2:"),
    ({"platform/Ponte.h": '#include "data/Database.h"\n'}, "platform/Ponte.h:1:"),
    ({"platform/map/Ponte.txt": '#include "../../app/frmMain.h"\n',
      "platform/map/Layer.cpp": '#include <vector>\n#include "Ponte.txt"\n'},
     "platform/map/Ponte.txt:1:"),
]


def make_tree(tmp: str, files: dict) -> pathlib.Path:
    src = pathlib.Path(tmp) / "src"
    for header in HEADERS:
        (src / header).parent.mkdir(parents=True, exist_ok=True)
        (src / header).write_text("#pragma once\n")
    for name, text in files.items():
        (src / name).parent.mkdir(parents=True, exist_ok=True)
        (src / name).write_text(text)
    return src


def run_tree(files: dict) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as tmp:
        src = make_tree(tmp, files)
        return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


def run_check(file: str, line: str) -> subprocess.CompletedProcess:
    return run_tree({file: f"#include <vector>\n{line}\nint x;\n"})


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

    def test_fails_on_every_disguise_of_an_include_that_runs_up(self):
        for files, where in DISGUISES:
            with self.subTest(files=files):
                r = run_tree(files)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(where, r.stdout)

    def test_refuses_a_file_reached_through_a_link(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = make_tree(tmp, {})
            (src / "platform/map/Ponte.h").symlink_to(src / "app/frmMain.h")
            r = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            self.assertIn("platform/map/Ponte.h", r.stdout)

    def test_a_missing_source_folder_is_an_error_not_a_pass(self):
        r = subprocess.run([sys.executable, str(CHECK), "/nonexistent/src"], capture_output=True)
        self.assertNotEqual(r.returncode, 0)


if __name__ == "__main__":
    unittest.main()
