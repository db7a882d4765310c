#!/usr/bin/env python3
"""Fails when a symbol is defined by a library of each program: two classes or functions of one
name, which the linker would silently merge when both programs' code is linked into one binary
(the fuzz targets and their regression test link both engines).

With --headers, it fails too when two headers under the folders DIR... share a file name outside
include/ folders: such headers (tests' fixtures, the programs' src/) are included by their bare name
through the include path, where the first folder that has one of that name wins.

Usage: check-distinct-names.py --ext2 LIB... --cd LIB... [--headers DIR...]
Symbols of the standard library and of the code both programs share (controls, marks, platform,
probe) are left out: both programs may well emit the same inline functions and template instances
of those (a build without inlining emits marks::IsMarked in each library that calls it)."""
import os
import re
import subprocess
import sys

SHARED = ("std::", "__gnu_cxx::", "__cxxabiv1::", "controls::", "marks::", "platform::", "probe::", "wx",
          "testing::")
BUILTIN = ("operator", "int", "char", "bool", "long", "unsigned", "short", "signed", "double",
           "float", "void (", "void*")
PREFIXES = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ", "construction vtable for ",
            "guard variable for ", "non-virtual thunk to ", "virtual thunk to ")


def symbols(libs):
    out = {}
    for lib in libs:
        text = subprocess.run(["nm", "-C", "--defined-only", lib], check=True, capture_output=True, text=True).stdout
        for line in text.splitlines():
            parts = line.split(" ", 2)
            if len(parts) != 3 or parts[1] in "tdbrn" or parts[1] == "U":
                continue  # local symbols cannot clash
            name = parts[2]
            if parts[1] == "W" and "<" in name:
                continue  # a template instance: each library that uses it may emit it, all alike
            bare = name
            for p in PREFIXES:
                if bare.startswith(p):
                    bare = bare[len(p):]
            # A template of the shared code may come after its return type ("void std::deque<...>").
            bare = re.sub(r"^(?:[\w:]+[*&]* )+(?=(?:std|__gnu_cxx)::)", "", bare)
            # DW.ref. and __clang_ (clang's __clang_call_terminate) are the compiler's own helpers.
            if bare.startswith(SHARED) or bare.startswith(BUILTIN) or name.startswith(("DW.ref.", "main", "__clang_")):
                continue
            out.setdefault(name, lib)
    return out


# Headers of one file name below FOLDERS, leaving out include/ folders (whose headers are named with
# their folder, "cdengine/ports.h"): {name: [paths]}.
def same_header_names(folders):
    paths = {}
    for top in folders:
        for folder, subfolders, files in os.walk(top):
            subfolders[:] = sorted(d for d in subfolders if d != "include")
            for f in files:
                if f.endswith(".h"):
                    paths.setdefault(f, []).append(os.path.join(folder, f))
    return {name: found for name, found in sorted(paths.items()) if len(found) > 1}


def main():
    args = sys.argv[1:]
    if "--ext2" not in args or "--cd" not in args:
        sys.exit(__doc__)
    headers = []
    if "--headers" in args:
        h = args.index("--headers")
        args, headers = args[:h], args[h + 1:]
    i = args.index("--cd")
    ext2, cd = symbols(args[1:i]), symbols(args[i + 1:])
    both = sorted(set(ext2) & set(cd))
    for name in both:
        print("defined by both programs: %s (%s, %s)" % (name, ext2[name], cd[name]))
    print("%d symbols of the ext2 program, %d of CD, %d defined by both" % (len(ext2), len(cd), len(both)))
    clashes = same_header_names(headers)
    for name, found in clashes.items():
        print("headers of one name: %s" % " ".join(found))
    if headers:
        print("%d header names shared" % len(clashes))
    sys.exit(1 if both or clashes else 0)


if __name__ == "__main__":
    main()
