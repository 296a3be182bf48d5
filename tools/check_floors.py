#!/usr/bin/env python3
"""Checks that every source file includes only its own floor or lower ones.

Floors, from the ground up: platform/base (widget-free helpers) -> platform/data (the data
engine) -> the controls (the other folders of platform/) -> services/ -> the windows
(classification/, tables/, links/, printing/) -> app/. Among the controls each may include
only the controls it includes today (CONTROLS_USE): a new include between them is a decision,
not an accident. The shape-control library (shapecontrol/) and the Access reader (mdbreader/)
build apart and include nothing of the program; the program reaches the shape control only
through its published headers (shapecontrol/include/). Above platform/, the data engine is
reached only through its front door (ENGINE_FRONT_DOOR), never through its inner headers;
SQLite's headers belong to the engine alone.

The check reads what the compiler reads, not what a line looks like: every file under src/
whatever its suffix or depth (and any file an include reaches, whatever it is called), with
continued lines joined and comments taken out before a directive is matched, digraphs and
#include_next as well as #include. An include whose operand is not a quoted or angled name (one
through a macro) is refused, since no check can see where it leads. A file outside the floor
folders (src/Ponte.h, src/platform/Ponte.h) has no floor: it may include nothing of the
program, and nothing may include it. Every include is resolved to the file it names, the way
the compiler finds it: a quoted include first beside the including file, then under src/ and
the shape control's published headers; an angled one under src/ and the published headers. A
file reached through a symbolic link is refused. Prints each include that is wrong and exits
1 when there is one.

Usage: check_floors.py [SRC]   (SRC defaults to the src/ folder beside tools/)
"""
import os
import pathlib
import re
import sys

# The floor of each folder; the controls share one floor.
CONTROLS = ("chart", "grid", "legend", "map", "preview", "win")
FLOORS = {
    "platform/base": 0,
    "platform/data": 1,
    **{f"platform/{c}": 2 for c in CONTROLS},
    "services": 3,
    "classification": 4,
    "tables": 4,
    "links": 4,
    "printing": 4,
    "app": 5,
}

# Which controls each control includes.
CONTROLS_USE = {
    "chart": {"win"},
    "grid": {"map", "win"},
    "legend": {"map", "win"},
    "map": {"win"},
    "preview": {"map", "win"},
    "win": set(),
}

# The data engine's headers that the floors above platform/ may include; the others are the
# engine's insides.
ENGINE = "platform/data"
ENGINE_FRONT_DOOR = {"Database.h", "DataErrors.h", "FieldTypes.h", "Recordset.h", "TableFiles.h"}
SQLITE_HEADERS = {"sqlite3.h", "sqlite3ext.h"}

# Built apart from the program: they include only their own folder.
APART = ("shapecontrol", "mdbreader")

# The shape control's headers that the program may include.
PUBLISHED = ("shapecontrol", "include")

# Files that are not C or C++ unless an include reaches them.
NOT_SOURCE_SUFFIXES = {".qrc", ".svg", ".png", ".ico", ".cmake", ".md", ".py", ".json", ".txt"}
NOT_SOURCE_NAMES = {"CMakeLists.txt"}

DIRECTIVE = re.compile(r"^\s*(?:#|%:)\s*(include_next|include|import)\b\s*(.*)$")
OPERAND = re.compile(r'^(?:"([^"\n]+)"|<([^>\n]+)>)\s*$')


def logical_lines(text: str):
    """(line number, text) of each line as the preprocessor sees it: continued lines joined
    and numbered where they begin, comments replaced by a blank, string and character
    literals kept as they are."""
    out, line, start, number = [], [], 1, 1
    i, n = 0, len(text)
    state = None  # None, "line", "block", '"', "'"
    while i < n:
        c = text[i]
        if c == "\\" and text.startswith("\n", i + 1):  # a continued line
            i += 2
            number += 1
            continue
        if c == "\\" and text.startswith("\r\n", i + 1):
            i += 3
            number += 1
            continue
        if c == "\n":
            number += 1
            if state == "line":
                state = None
            if state == "block":
                i += 1
                continue
            out.append((start, "".join(line)))
            line, start = [], number
            i += 1
            continue
        if state == "line":
            i += 1
            continue
        if state == "block":
            if text.startswith("*/", i):
                state = None
                line.append(" ")
                i += 2
            else:
                i += 1
            continue
        if state in ('"', "'"):
            line.append(c)
            if c == "\\" and i + 1 < n:
                line.append(text[i + 1])
                i += 2
                continue
            if c == state:
                state = None
            i += 1
            continue
        if text.startswith("//", i):
            state = "line"
            i += 2
            continue
        if text.startswith("/*", i):
            state = "block"
            i += 2
            continue
        if c == '"' or (c == "'" and not is_include_line(line)):
            state = c
        line.append(c)
        i += 1
    if line:
        out.append((start, "".join(line)))
    return out


def is_include_line(line: list) -> bool:
    """True on a directive line: an apostrophe in the name it gives opens no character literal."""
    return DIRECTIVE.match("".join(line)) is not None


def floor_of(parts: tuple) -> str | None:
    """The floor folder of a path under src/ ("platform/map", "services", ...), or None."""
    if len(parts) >= 3 and parts[0] == "platform":
        key = f"platform/{parts[1]}"
        return key if key in FLOORS else None
    if len(parts) >= 2 and parts[0] in FLOORS:
        return parts[0]
    if len(parts) >= 2 and parts[0] in APART:
        return parts[0]
    return None


class Tree:
    def __init__(self, src: pathlib.Path):
        self.src = src
        self.folders = {p.name for p in src.iterdir() if p.is_dir()}

    def parts(self, rel: str) -> tuple:
        return tuple(pathlib.PurePosixPath(os.path.normpath(rel)).parts)

    def is_file(self, parts: tuple) -> bool:
        return bool(parts) and parts[0] != ".." and (self.src / os.path.join(*parts)).is_file()

    def resolve(self, including: tuple, quoted: str | None, angled: str | None):
        """The path under src/ of the file an include names, as parts; None when it is not
        ours. A path that leaves src/ comes back with '..' as its first part."""
        name = quoted if quoted is not None else angled
        here = "/".join(including[:-1])
        candidates = []
        if quoted is not None:
            candidates.append(self.parts(os.path.join(here, name)))
        candidates += [self.parts(name), self.parts(os.path.join(*PUBLISHED, name))]
        for parts in candidates:
            if self.is_file(parts):
                return parts
        if quoted is not None and name.startswith(("./", "../")):
            return candidates[0]
        if any(p == ".." for p in pathlib.PurePosixPath(name).parts):
            # A climbing name that reaches none of our files is still not let through: it may
            # reach ours through an include folder the check does not know.
            return candidates[0] if quoted is not None else ("..",) + candidates[1]
        # Not found: a folder of src/ named first is still ours (a header not written yet,
        # or one the check must not miss because the file is absent).
        parts = self.parts(name)
        if parts and parts[0] in self.folders:
            return parts
        return None


def why_wrong(file_parts: tuple, target: tuple) -> str | None:
    if target[0] == "..":
        return "names a file outside src/"
    mine, theirs = floor_of(file_parts), floor_of(target)
    if mine is None:
        return f"{'/'.join(file_parts[:-1]) or 'src'}/ has no floor: a file there includes nothing of the program"
    if mine in APART:
        return None if target[0] == mine else f"{mine}/ includes nothing of the program"
    if target[0] in APART:
        if target[: len(PUBLISHED)] == PUBLISHED and len(target) > len(PUBLISHED):
            return None
        return f"{target[0]}/ is reached only through its published headers ({'/'.join(PUBLISHED)}/)"
    if theirs is None:
        return f"{'/'.join(target[:-1]) or 'src'}/ has no floor: nothing includes a file there"
    if FLOORS[theirs] > FLOORS[mine]:
        return f"{theirs}/ is a higher floor than {mine}/"
    if (FLOORS[mine] > FLOORS[f"platform/{CONTROLS[0]}"] and theirs == ENGINE
            and (len(target) != 3 or target[-1] not in ENGINE_FRONT_DOOR)):
        return "an inner header of the data engine: above platform/ only its front door"
    if mine != theirs and FLOORS[mine] == FLOORS[theirs] and mine.startswith("platform/"):
        if theirs.split("/")[1] not in CONTROLS_USE[mine.split("/")[1]]:
            return f"{mine}/ does not include {theirs}/"
    return None


def is_text(path: pathlib.Path) -> bool:
    with open(path, "rb") as f:
        return b"\0" not in f.read(8192)


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    src = src.resolve()
    if not src.is_dir():
        print(f"{src}: not a folder", file=sys.stderr)
        return 2
    tree = Tree(src)
    wrong = []
    todo = [p.relative_to(src).parts for p in sorted(src.rglob("*"))
            if (p.is_file() or p.is_symlink()) and p.name not in NOT_SOURCE_NAMES
            and p.suffix.lower() not in NOT_SOURCE_SUFFIXES]
    seen = set(todo)
    while todo:
        file_parts = todo.pop(0)
        path = src.joinpath(*file_parts)
        shown = "/".join(file_parts)
        if path.is_symlink() or path.resolve() != path:
            wrong.append(f"{shown}: a symbolic link (the floors are read from where a file lies)")
            continue
        if not path.is_file() or not is_text(path):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in logical_lines(text):
            m = DIRECTIVE.match(line)
            if not m:
                continue
            operand = OPERAND.match(m.group(2))
            if not operand:
                wrong.append(f"{shown}:{number}: {line.strip()}  "
                             "(an include through a macro: write the file's name)")
                continue
            quoted, angled = operand.group(1), operand.group(2)
            named = pathlib.PurePosixPath(quoted or angled).name
            if named in SQLITE_HEADERS and floor_of(file_parts) != ENGINE:
                wrong.append(f"{shown}:{number}: {line.strip()}  "
                             "(SQLite is the data engine's own)")
                continue
            target = tree.resolve(file_parts, quoted, angled)
            if target is None:
                continue
            why = why_wrong(file_parts, target)
            if why:
                wrong.append(f"{shown}:{number}: {line.strip()}  ({why})")
            if target[0] != ".." and target not in seen and tree.is_file(target):
                seen.add(target)
                todo.append(target)
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
