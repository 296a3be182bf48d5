#!/usr/bin/env python3
"""Checks that every source file includes only its own floor or lower ones.

Floors, from the ground up: platform/ -> services/ -> the windows (classification/, tables/,
links/, printing/) -> app/. The shape-control library builds apart and links nothing of ours.
Prints each include that runs up and exits 1 when there is one.
"""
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
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    wrong = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        top = path.relative_to(src).parts[0]
        if top not in FLOORS:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) in FLOORS and FLOORS[m.group(1)] > FLOORS[top]:
                wrong.append(f"{path.relative_to(src)}:{number}: {line.strip()}")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
