#!/usr/bin/env python3
"""Fails when an engine's source includes a header of the control layer: the engines are plain C++
that reach the tree and the list only through their ports, so no file below an engine folder may
include "controls/...".

Usage: check-engine-includes.py ENGINE_FOLDER..."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]controls/')


def main(folders):
    found = []
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                if INCLUDE.match(line):
                    found.append(f"{path}:{number}: {line.strip()}")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) of the control layer in an engine; the engines reach it through their ports")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
