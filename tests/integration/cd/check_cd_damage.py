#!/usr/bin/env python3
"""Checks cd-probe on damaged discs against the undamaged disc they were made from.

  check_cd_damage.py shown PROBE IMAGE INTACT WORK [--joliet] [--names-equal]
                     [--fault FOLDER first|middle|last whole|short SHIM]
      scans IMAGE (with --fault, through the read-fault shim SHIM, which makes one sector of the
      Joliet directory FOLDER of INTACT unreadable: a read that touches it fails, or with "short" one
      that reaches into it from before delivers what lies before it) and Recover All. Every file of
      the `isoinfo -l` (or -J) listing of INTACT must be shown once (told by extent and size, as
      files listed from the other tree carry ISO 9660 names), every folder too, and every recovered
      file must hold the bytes INTACT holds at its extent, each row a success. With --names-equal
      every name must be the listed one. With --fault the log names the unreadable sector.
      With --damage WHAT MODE SHIM the sectors WHAT names on INTACT (IMAGE is then INTACT) are
      zeroed in a copy (MODE "zeroed") or made unreadable through the shim (MODE "whole" or
      "short", as with --fault). WHAT is a comma-separated list of: descriptors (sectors 16-18),
      joliet-root (the first sector of the Joliet root), path-tables (every path table of both
      trees), every-session-descriptors (every sector holding a volume descriptor), inner-edge (sector 16 through the whole Joliet root), inner-edge-behind-descriptors
      (the same from sector 19), FOLDER:first|middle|last (a
      sector of the Joliet directory FOLDER); the log must name
      each lost sector of a Joliet folder (unless --unnamed: nothing left on the disc names
      where the Joliet root was, as on an xorriso disc without its path tables). With --joliet-names every entry whose Joliet record (and
      those of the folders above it) read must be shown under its Joliet name. With --records-read
      only the files whose Joliet record lies in a sector that reads are to be shown, each under its
      Joliet name, and the folders whose directory's first sector reads (a folder whose record was
      lost under a name of its own). With --own-records-named every file whose own Joliet record
      lies in a sector that reads is shown under its Joliet name (whatever was lost above it). With
      --expect-row TEXT a log row must hold TEXT. Prints what
      was shown.
"""
import collections
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_cd import TIMEOUT, fail, fresh, isoinfo_listing, nodes, same_name  # noqa: E402


def directory_extent(image, folder):
    """Extent and sectors of the Joliet directory FOLDER of IMAGE, from its "." entry."""
    text = subprocess.run(["isoinfo", "-J", "-l", "-i", image], capture_output=True, check=True).stdout.decode("latin-1")
    lines = text.splitlines()
    header = "Directory listing of " + folder.rstrip("/") + "/"
    for i, line in enumerate(lines):
        if line == header:
            m = re.search(r"\s(\d+) \w{3} \d\d \d{4} \[\s*(\d+) \d\d\]  \. $", lines[i + 1])
            if m:
                return int(m.group(2)), (int(m.group(1)) + 2047) // 2048
    fail(f"no directory {folder} in {image}")


def descriptor_fields(disc):
    """Per volume descriptor type (1 primary, 2 Joliet): root extent, path table size and sectors."""
    fields = {}
    for s in range(16, 100):
        d = disc[s * 2048:(s + 1) * 2048]
        if d[1:6] != b"CD001" or d[0] == 255:
            break
        tables = [struct.unpack_from("<I", d, 140)[0], struct.unpack_from("<I", d, 144)[0],
                  struct.unpack_from(">I", d, 148)[0], struct.unpack_from(">I", d, 152)[0]]
        fields.setdefault(d[0], (struct.unpack_from("<I", d, 158)[0], struct.unpack_from("<I", d, 132)[0],
                                 [t for t in tables if t]))
    return fields


def damaged_sectors(intact, what):
    """The sectors WHAT names on INTACT, and those of them that belong to a Joliet folder."""
    disc = open(intact, "rb").read()
    fields = descriptor_fields(disc)
    sectors, folders = set(), set()
    for part in what.split(","):
        if part == "descriptors":
            sectors.update(range(16, 19))
        elif part == "every-session-descriptors":
            # The descriptor sets of every session, each at its start + 16.
            sectors.update(s for s in range(16, len(disc) // 2048) if disc[s * 2048 + 1:s * 2048 + 6] == b"CD001")
        elif part == "joliet-root":
            folders.add(fields[2][0])
        elif part in ("inner-edge", "inner-edge-behind-descriptors"):
            # From sector 16 (or 19, the descriptors kept) through the whole Joliet root: on a
            # genisoimage disc every path table and ISO 9660 directory lies before it.
            root = fields[2][0]
            sectors.update(range(16 if part == "inner-edge" else 19, root))
            folders.update(range(root, root + (struct.unpack_from("<I", disc, root * 2048 + 10)[0] + 2047) // 2048))
        elif part == "path-tables":
            for _, size, tables in fields.values():
                for t in tables:
                    sectors.update(range(t, t + (size + 2047) // 2048))
        else:
            folder, where = part.rsplit(":", 1)
            extent, count = directory_extent(intact, folder)
            folders.add(extent + {"first": 0, "middle": count // 2, "last": count - 1}[where])
    return sorted(sectors | folders), sorted(folders)


def fault_env(env, shim, image, mode, sectors):
    env.update(LD_PRELOAD=shim, QV_FAULT_FILE=image, QV_FAULT_MODE=mode,
               QV_FAULT_RANGES=",".join(f"{s * 2048}-{(s + 1) * 2048}" for s in sectors))
    # A sanitized probe takes the shim ahead of its runtime.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def joliet_records(disc):
    """Every entry of the Joliet tree of DISC: (key, kind, name, the sectors that hold its record
    and those of the folders above it)."""
    root = descriptor_fields(disc)[2][0]
    out, queue, seen = [], [(root, ())], {root}
    while queue:
        extent, above = queue.pop(0)
        length = struct.unpack_from("<I", disc, extent * 2048 + 10)[0]
        for s in range(extent, extent + (length + 2047) // 2048):
            pos, end = s * 2048 + (disc[s * 2048] + disc[s * 2048 + disc[s * 2048]] if s == extent else 0), (s + 1) * 2048
            while pos < end and disc[pos] >= 34:
                n, flags = disc[pos + 32], disc[pos + 25]
                key = struct.unpack_from("<I", disc, pos + 2)[0]
                name = disc[pos + 33:pos + 33 + n].decode("utf-16-be", errors="replace")
                kind = "dir" if flags & 2 else "file"
                if kind == "file":
                    name = re.sub(r";\d+$", "", name)
                out.append((key, kind, name, above + (s,)))
                if kind == "dir" and key not in seen:
                    seen.add(key)
                    queue.append((key, above + (s,)))
                pos += disc[pos]
    return out


def cmd_shown(probe, image, intact, work, *flags):
    flags = list(flags)
    joliet = "--joliet" in flags
    env = dict(os.environ)
    lost, sectors = [], []
    fresh(work)
    if "--fault" in flags:
        folder, where, mode, shim = flags[flags.index("--fault") + 1:flags.index("--fault") + 5]
        extent, sectors = directory_extent(intact, folder)
        lost = [extent + {"first": 0, "middle": sectors // 2, "last": sectors - 1}[where]]
        fault_env(env, shim, image, mode, lost)
    if "--damage" in flags:
        what, mode, shim = flags[flags.index("--damage") + 1:flags.index("--damage") + 4]
        sectors, lost = damaged_sectors(intact, what)
        if mode == "zeroed":
            image = work.rstrip("/") + ".iso"
            shutil.copyfile(intact, image)
            with open(image, "r+b") as f:
                for s in sectors:
                    f.seek(s * 2048)
                    f.write(bytes(2048))
        else:
            fault_env(env, shim, image, mode, sectors)
    result = subprocess.run([probe, "--cdrom", image, "open-drive", "tree", "recover", "all", work],
                            capture_output=True, timeout=TIMEOUT, env=env)
    if result.returncode != 0:
        fail(f"cd-probe exited {result.returncode}: {result.stderr.decode(errors='replace')}")
    output = result.stdout.decode("utf-8", errors="surrogateescape")
    ours = [n for n in nodes(output) if not (n["key"] == 0 and n["name"] == "Root")]
    listed = isoinfo_listing(intact, joliet)
    if "--records-read" in flags:
        # Only what the sectors that read still record: files by their Joliet record, folders by
        # their directory.
        gone = set(sectors)
        readable = {(r[0], r[2]) for r in joliet_records(open(intact, "rb").read()) if r[3][-1] not in gone}
        listed = [e for e in listed if (e["kind"] == "file" and (e["key"], e["name"]) in readable) or
                  (e["kind"] == "dir" and e["key"] not in gone)]
        if not any(e["kind"] == "file" for e in listed):
            fail("the damage leaves no file to show")

    want_files = collections.Counter((e["key"], e["size"]) for e in listed if e["kind"] == "file")
    got_files = collections.Counter((n["key"], n["size"]) for n in ours if n["kind"] == "file")
    missing, extra = want_files - got_files, got_files - want_files
    folders = [n for n in ours if n["kind"] == "dir"]
    want_folders = [e for e in listed if e["kind"] == "dir"]
    names = collections.defaultdict(list)
    for e in listed:
        names[(e["key"], e["kind"])].append(e["name"])
    renamed = sum(1 for n in ours if not any(same_name(n["name"], x) for x in names.get((n["key"], n["kind"]), [])))
    print(f"shown {sum(want_files.values()) - sum(missing.values())} of {sum(want_files.values())} files, "
          f"{len(folders)} of {len(want_folders)} folders, {renamed} under ISO 9660 names")
    if missing or extra:
        fail(f"files missing {sorted(missing)[:5]}, extra {sorted(extra)[:5]}")
    if len(folders) != len(want_folders):
        fail(f"{len(folders)} folders shown, {len(want_folders)} listed")
    if "--own-records-named" in flags:
        # A file whose own Joliet record lies in a sector that reads is shown under that name.
        gone = set(sectors) | set(lost)
        shown = {(n["key"], n["name"]) for n in ours}
        kept = [r for r in joliet_records(open(intact, "rb").read()) if r[1] == "file" and r[3][-1] not in gone]
        wrong = [r[2] for r in kept if (r[0], r[2]) not in shown]
        if wrong:
            fail(f"{len(wrong)} of {len(kept)} files whose Joliet records read are not shown so: {wrong[:5]}")
    if "--records-read" in flags:
        files_named = {(e["key"], e["name"]) for e in listed if e["kind"] == "file"}
        wrong = [n["name"] for n in ours if n["kind"] == "file" and (n["key"], n["name"]) not in files_named]
        if wrong:
            fail(f"{len(wrong)} files not under their Joliet names: {wrong[:5]}")
    if "--expect-row" in flags:
        want = flags[flags.index("--expect-row") + 1]
        if not any(want in l for l in output.splitlines() if l.startswith("LOG\t")):
            fail(f"no row holds {want!r}")
    if "--names-equal" in flags and renamed:
        fail(f"{renamed} names differ from the listing")
    if "--joliet-names" in flags:
        # An entry whose Joliet record, and those of the folders above it, lie in sectors that read
        # is shown under its Joliet name, in its Joliet folder.
        shown = {(n["key"], n["kind"], n["name"]) for n in ours}
        kept = [r for r in joliet_records(open(intact, "rb").read()) if not set(r[3]) & set(lost)]
        wrong = [r[2] for r in kept if (r[0], r[1], r[2]) not in shown]
        if wrong:
            fail(f"{len(wrong)} of {len(kept)} entries whose Joliet records read are not shown so: {wrong[:5]}")

    # Recovered bytes: each file node at its path below WORK/Root.
    by_key = {n["key"]: n for n in folders}
    disc = open(intact, "rb").read()
    for n in ours:
        if n["kind"] != "file":
            continue
        parts, parent = [n["name"]], n["parent"]
        while parent != 0:
            folder = by_key[parent]
            parts.insert(0, folder["name"])
            parent = folder["parent"]
        path = os.path.join(work, "Root", *parts)
        if not os.path.isfile(path) or open(path, "rb").read() != disc[n["key"] * 2048:n["key"] * 2048 + n["size"]]:
            fail(f"bytes of {path} differ from the intact disc")
    rows = [l for l in output.splitlines() if l.startswith("LOG\t") and "\tRecovering file\t" in l]
    if len(rows) != sum(want_files.values()) or any(not r.endswith("\tFile Recovered Successfully") for r in rows):
        fail(f"{len(rows)} file rows for {sum(want_files.values())} files, or a row that is not a success")
    for bad in [] if "--unnamed" in flags else lost:
        if not any(f": sector {bad} cannot be read" in l for l in output.splitlines()):
            fail(f"no row names sector {bad}")


def main():
    if len(sys.argv) < 2 or sys.argv[1] != "shown":
        fail(__doc__)
    cmd_shown(*sys.argv[2:])
    print("ok")


if __name__ == "__main__":
    main()
