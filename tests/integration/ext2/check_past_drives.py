#!/usr/bin/env python3
"""Folders with a past (written by the kernel, then changed by debugfs: tools/fixtures/
build-past-drives.sh), read whole and with each sector of each folder block lost in turn.

  check_past_drives.py PROBE

Whole, the tree is debugfs's. Then every sector of every block of every folder is made unreadable
(the read-fault shim) and, on a copy, zeroed: no name is listed that the folder does not hold, none
twice, none with another inode than debugfs gives it (its file would be written with another file's
bytes), and nothing is missing but the records with bytes in that sector and what lies below them.
One case is let through and counted: a file renamed with its old record left whole (as debugfs and
older kernels leave it), whose new record lay in the lost sector, may be listed under its old name;
the drive holds nothing that tells the two records apart.
Exits 77 (skipped) where the fixture's loop mount is not permitted. Prints the figures of each sweep.
"""
import collections
import os
import subprocess
import sys
import tempfile

import compare_tree
import ext2fixture
import probe

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
BUILDER = os.path.join(PROJECT, "tools", "fixtures", "build-past-drives.sh")
SHIM = os.path.join(PROJECT, "tools", "fixtures", "cd", "read_fault_shim.c")
START = 2048
LOST_FOLDERS = 1  # the row under which lost folders are shown
SKIPPED = 77


def chain(block):
    """(offset, inode, name length, name) of the records on the chain of record lengths."""
    records, at = [], 0
    while at + 8 <= len(block):
        length = int.from_bytes(block[at + 4:at + 6], "little")
        records.append((at, int.from_bytes(block[at:at + 4], "little"), block[at + 6],
                        bytes(block[at + 8:at + 8 + block[at + 6]])))
        if length < 8 or at + length > len(block):
            break
        at += length
    return records


def folder_blocks(fs, paths):
    out = ext2fixture.debugfs(fs, ["blocks %s" % p for p in paths])
    return {p: [int(b) for b in out["blocks %s" % p].split()] for p in paths}


def shim_env(shim, disk, sectors, mode="whole"):
    env = dict(os.environ)
    env.update(LD_PRELOAD=shim, QV_FAULT_FILE=disk, QV_FAULT_MODE=mode,
               QV_FAULT_RANGES=",".join("%d-%d" % (s * 512, (s + 1) * 512) for s in sectors))
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return env


def run_probe(probe_path, disk, shim=None, sectors=()):
    """The probe's tree of DISK, SECTORS failing through SHIM."""
    args = [os.path.abspath(probe_path), "--disk", disk, "partitions", "open", "0", "tree"]
    env = shim_env(shim, disk, sectors) if shim else dict(os.environ)
    with tempfile.TemporaryDirectory() as cwd:
        done = subprocess.run(args, capture_output=True, cwd=cwd, env=env, timeout=60)
    if done.returncode != 0:
        raise AssertionError("qv-probe exited with %d: %s" % (done.returncode, done.stderr.decode(errors="replace")))
    return probe.Run(args, done, 0)


def rescued(probe_path, shim, disk, work, sweep):
    """ddrescue through the shim, a sector of each block of the folders of several blocks failing: the
    probe lists the same entries from the rescued image (zeros where the sectors failed) as from the
    dying drive."""
    name = os.path.basename(disk)
    fails = probe.Failures("%s rescued by ddrescue: the entries the dying drive gives" % name)
    sectors, held = [], []
    with open(disk, "rb") as f:
        image = f.read()
    for folder, path in sweep.folders:
        blocks = sweep.blocks[path]
        if len(blocks) > 1 and path != "/lost+found":
            for k, b in enumerate(blocks):
                at = START + b * sweep.per_block
                sectors.append(at + k % sweep.per_block)
                held += sweep.held(folder, image[at * 512:at * 512 + sweep.block], k % sweep.per_block)
    image = os.path.join(work, "rescued.img")
    mapfile = os.path.join(work, "rescued.map")
    for p in (image, mapfile):
        if os.path.exists(p):
            os.remove(p)
    subprocess.run(["ddrescue", "-q", "-b", "512", disk, image, mapfile], env=shim_env(shim, disk, sectors, "short"),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    entries = lambda run: sorted(e[:3] + (e[10],) for e in run.entries)
    dying = entries(run_probe(probe_path, disk, shim, sectors))
    from_image = entries(run_probe(probe_path, image))
    print("%s, %d folder sectors failing: %d entries from the dying drive, %d from ddrescue's image, %d whole" %
          (name, len(sectors), len(dying), len(from_image), len(sweep.rows) + 1))
    fails.expect(len(sectors) >= 3, "only %d folder sectors chosen" % len(sectors))
    lost = {(r[1], r[7]) for r in held}
    beyond = [r[7] for r in sweep.rows if (r[1], r[7]) not in lost and (r[0], r[1], r[2], r[7]) not in dying]
    fails.expect(not beyond, "lost from the dying drive beyond the failing sectors' records: %r" % beyond[:5])
    fails.expect(from_image == dying, "from ddrescue's image: %d entries, missing %r, more %r" % (
        len(from_image), sorted(set(dying) - set(from_image))[:5], sorted(set(from_image) - set(dying))[:5]))
    return fails.report()


class Sweep:
    """The oracle of one drive and the figures of its sweeps."""

    def __init__(self, disk, block):
        self.disk = disk
        self.block = block
        self.per_block = block // 512
        self.fs = "%s?offset=%d" % (disk, START * 512)
        self.rows = compare_tree.oracle(self.fs)
        self.named = {(r[1], r[7]): r[0] for r in self.rows}
        self.links = collections.Counter(r[0] for r in self.rows)
        self.children = collections.defaultdict(list)
        for r in self.rows:
            self.children[r[1]].append(r)
        paths = {2: ""}
        for r in self.rows:
            if r[2] == "dir":
                paths[r[0]] = paths[r[1]] + "/" + r[7].decode()
        self.folders = [(i, p or "/") for i, p in paths.items()]
        self.blocks = folder_blocks(self.fs, [p for _, p in self.folders])

    def below(self, inode):
        """Every row below folder INODE."""
        out = []
        for r in self.children.get(inode, []):
            out.append(r)
            if r[2] == "dir":
                out += self.below(r[0])
        return out

    def held(self, folder, data, sector):
        """The rows of FOLDER whose records have bytes in SECTOR of the block DATA, and all below them."""
        lo, hi = sector * 512, (sector + 1) * 512
        lost = []
        for at, inode, length, name in chain(data):
            if inode == 0 or name in (b".", b"..") or at >= hi or at + 8 + length <= lo:
                continue
            row = [r for r in self.children.get(folder, []) if r[7] == name and r[0] == inode]
            lost += row
            if row and row[0][2] == "dir":
                lost += self.below(inode)
        return lost

    def judge(self, run, allowed, figures, where, fails):
        lost_inodes = {r[0] for r in allowed}
        listed = collections.Counter()
        seen = set()
        for e in run.entries[1:]:
            inode, parent, name = e[0], e[1], e[10]
            if e[3] or e[4] or parent == LOST_FOLDERS or name in (b"Inode%d" % inode, b"Lost Folder(s)"):
                continue  # what the search for lost folders shows, under their numbers
            listed[inode] += 1
            key = (parent, name)
            if key not in self.named and inode in lost_inodes and self.links[inode] == 1:
                # A file's old record (a rename left it whole) whose new one lay in the lost sector:
                # nothing on the drive tells the two apart. The file is listed once, with its bytes.
                figures["old name"] += 1
            elif key not in self.named:
                figures["invented"] += 1
                fails.add("%s: %r in folder %d is not there" % (where, name, parent))
            elif self.named[key] != inode:
                figures["wrong inode"] += 1
                fails.add("%s: %r in folder %d listed with inode %d, not %d" % (where, name, parent, inode,
                                                                                  self.named[key]))
            if key in seen:
                figures["twice"] += 1
                fails.add("%s: %r in folder %d listed twice" % (where, name, parent))
            seen.add(key)
        for inode, n in listed.items():
            if n > self.links[inode] and self.links[inode] > 0:
                figures["twice"] += 1
                fails.add("%s: inode %d listed %d times, debugfs names it %d times" % (where, inode, n,
                                                                                       self.links[inode]))
        allowed = {(r[1], r[7]) for r in allowed}
        for r in self.rows:
            if (r[1], r[7]) not in seen:
                if (r[1], r[7]) in allowed:
                    figures["lost with the sector"] += 1
                else:
                    figures["lost beyond"] += 1
                    fails.add("%s: %r in folder %d missing" % (where, r[7], r[1]))

    def sweep(self, probe_path, shim, work, fails):
        figures = {"unread": collections.Counter(), "zeroed": collections.Counter()}
        with open(self.disk, "rb") as f:
            image = f.read()
        copy = os.path.join(work, "zeroed.img")
        for folder, path in self.folders:
            blocks = self.blocks[path] if path != "/lost+found" else self.blocks[path][:1]
            for k, block in enumerate(blocks):
                at = (START + block * self.per_block) * 512
                data = image[at:at + self.block]
                for sector in range(self.per_block):
                    allowed = self.held(folder, data, sector)
                    absolute = START + block * self.per_block + sector
                    where = "%s block %d sector %d" % (path, k, sector)
                    figures["unread"]["runs"] += 1
                    self.judge(run_probe(probe_path, self.disk, shim, [absolute]), allowed, figures["unread"],
                               "unread " + where, fails)
                    with open(copy, "wb") as f:
                        f.write(image[:absolute * 512] + bytes(512) + image[(absolute + 1) * 512:])
                    figures["zeroed"]["runs"] += 1
                    self.judge(run_probe(probe_path, copy), allowed, figures["zeroed"], "zeroed " + where, fails)
        for mode, counts in figures.items():
            print("%s, each sector %s in turn: %d runs, %d invented, %d twice, %d with another inode, "
                  "%d lost with their sector, %d lost beyond it, %d under the old name of their lost record" %
                  (os.path.basename(self.disk), mode, counts["runs"], counts["invented"], counts["twice"],
                   counts["wrong inode"], counts["lost with the sector"], counts["lost beyond"], counts["old name"]))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    status = 0
    with tempfile.TemporaryDirectory() as work:
        built = subprocess.run([BUILDER, work], capture_output=True)
        if built.returncode == SKIPPED:
            print("skipped: a loop mount is not permitted here")
            return SKIPPED
        if built.returncode != 0:
            sys.exit("build-past-drives.sh failed: %s" % built.stderr.decode(errors="replace"))
        shim = os.path.join(work, "read_fault_shim.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, SHIM, "-ldl"], check=True)
        for name, block in (("past-ext2.img", 1024), ("past-ext3.img", 1024), ("past-ext3-4k.img", 4096)):
            disk = os.path.join(work, name)
            whole = compare_tree.check_drive(argv[1], disk, 0)
            whole.title = "%s read whole: the tree debugfs lists" % name
            status |= whole.report()
            fails = probe.Failures("%s, each folder sector lost in turn: nothing invented, twice or lost beyond "
                                   "its records" % name)
            sweep = Sweep(disk, block)
            sweep.sweep(argv[1], shim, work, fails)
            status |= fails.report()
            status |= rescued(argv[1], shim, disk, work, sweep)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
