#!/usr/bin/env python3
"""Checks that every source file includes only its own floor or lower ones.

Floors, from the ground up: platform/ -> services/ -> the windows (classification/, tables/,
links/, printing/) -> app/. Inside platform/ each control may include only the controls it
includes today (PLATFORM_USES): a new include between them is a decision, not an accident.
The shape-control library (shapecontrol/) and the Access reader (mdbreader/) build apart and
include nothing of the program; the program reaches the shape control only through its
published headers (shapecontrol/include/). Above platform/, the data engine is reached only
through its front door (ENGINE_FRONT_DOOR), never through its inner headers nor SQLite's.

Every include is resolved to the file it names, the way the compiler finds it: a quoted
include first beside the including file, then under src/ and the shape control's published
headers; an angle include is the program's when its first part is a folder of src/. So
"../../app/frmMain.h", <app/frmMain.h> and "platform/map/../../app/frmMain.h" are all
app/frmMain.h. Prints each include that runs up and exits 1 when there is one.

Usage: check_floors.py [SRC]   (SRC defaults to the src/ folder beside tools/)
"""
import os
import pathlib
import re
import sys

FLOORS = {
    "platform": 0,
    "services": 1,
    "classification": 2,
    "tables": 2,
    "links": 2,
    "printing": 2,
    "app": 3,
}

# Which controls of platform/ each one includes. data and win include each other: the engine
# reports its errors and finds the program folder through win, and win's wait box watches
# the engine.
PLATFORM_USES = {
    "chart": {"win"},
    "data": {"win"},
    "grid": {"data", "map", "win"},
    "legend": {"data", "map", "win"},
    "map": {"data", "win"},
    "preview": {"data", "map", "win"},
    "win": {"data"},
}

# The data engine's headers that the floors above platform/ may include; the others, and
# SQLite's own, are the engine's insides.
ENGINE = ("platform", "data")
ENGINE_FRONT_DOOR = {"Database.h", "DataErrors.h", "FieldTypes.h", "Recordset.h", "TableFiles.h"}
SQLITE_HEADERS = {"sqlite3.h", "sqlite3ext.h"}

# Built apart from the program: they include only their own folder.
APART = ("shapecontrol", "mdbreader")

# The shape control's headers that the program may include.
PUBLISHED = ("shapecontrol", "include")

SOURCE_SUFFIXES = {".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def resolve(src: pathlib.Path, including: pathlib.Path, quoted: str | None, angled: str | None):
    """The path under src/ of the file an include names, as parts; None when it is not ours.

    A path that leaves src/ comes back with '..' as its first part."""
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    here = including.parent.relative_to(src)

    def under_src(rel: str) -> tuple[str, ...]:
        return tuple(pathlib.PurePosixPath(os.path.normpath(rel)).parts)

    if angled is not None:
        parts = under_src(angled)
        return parts if parts and parts[0] in folders else None
    beside = under_src(os.path.join(here.as_posix(), quoted))
    from_src = under_src(quoted)
    published = under_src(os.path.join(*PUBLISHED, quoted))
    if (src / os.path.join(*beside)).is_file() or quoted.startswith(("./", "../")):
        return beside
    for parts in (from_src, published):
        if (src / os.path.join(*parts)).is_file():
            return parts
    # Not found: a folder of src/ named first is still ours (a header not written yet, or
    # one the check must not miss because the file is absent).
    if from_src and from_src[0] in folders:
        return from_src
    return None


def unit(parts: tuple[str, ...]) -> str:
    """The floor folder of a path under src/, with the control for platform/."""
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def why_wrong(file_parts: tuple[str, ...], target: tuple[str, ...]) -> str | None:
    top, to = file_parts[0], target[0]
    if to == "..":
        return "names a file outside src/"
    if top in APART:
        return None if to == top else f"{top}/ includes nothing of the program"
    if top not in FLOORS:
        return f"{top}/ has no floor in tools/check_floors.py"
    if to in APART:
        if target[: len(PUBLISHED)] == PUBLISHED:
            return None
        return f"{to}/ is reached only through its published headers ({'/'.join(PUBLISHED)}/)"
    if to not in FLOORS:
        return None if len(target) == 1 else f"{to}/ has no floor in tools/check_floors.py"
    if FLOORS[to] > FLOORS[top]:
        return f"{to}/ is a higher floor than {top}/"
    if FLOORS[top] > FLOORS["platform"] and target[: len(ENGINE)] == ENGINE:
        if len(target) != len(ENGINE) + 1 or target[-1] not in ENGINE_FRONT_DOOR:
            return "an inner header of the data engine: above platform/ only its front door"
    if top == "platform" and to == "platform":
        mine, theirs = unit(file_parts), unit(target)
        if "/" in mine and "/" in theirs and mine != theirs:
            if theirs.split("/")[1] not in PLATFORM_USES.get(mine.split("/")[1], set()):
                return f"{mine}/ does not include {theirs}/"
    return None


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    src = src.resolve()
    if not src.is_dir():
        print(f"{src}: not a folder", file=sys.stderr)
        return 2
    wrong = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        file_parts = path.relative_to(src).parts
        if len(file_parts) < 2:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            named = pathlib.PurePosixPath(m.group(1) or m.group(2)).name
            if (named in SQLITE_HEADERS and file_parts[0] in FLOORS
                    and FLOORS[file_parts[0]] > FLOORS["platform"]):
                wrong.append(f"{path.relative_to(src)}:{number}: {line.strip()}  "
                             "(SQLite is the data engine's own: above platform/ only its front door)")
                continue
            target = resolve(src, path, m.group(1), m.group(2))
            if target is None:
                continue
            why = why_wrong(file_parts, target)
            if why:
                wrong.append(f"{path.relative_to(src)}:{number}: {line.strip()}  ({why})")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
