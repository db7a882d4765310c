#!/usr/bin/env python3
"""Files with blocks allocated past their size (debugfs fallocate, as fallocate with KEEP_SIZE
leaves them): the inode's block count holds those blocks, the size does not reach them. Recover All
writes every file with the source's bytes under "Completed", with no row of a damaged block map,
and ends with every file recovered; the sparse ones too, whose holes are no lost data.

  check_allocated_past_size.py PROBE

The disks (built in a temporary folder, sparse): for 1 KiB and 4 KiB blocks, an MBR disk whose
partition at sector 2048 holds an ext2 drive made by mke2fs -d from a small tree; then debugfs
writes a sparse file of 80,000,000 bytes (data at its start, middle and end) and a sparse file of
10,000,000 bytes, and allocates 302 and 159 blocks past their sizes; a whole file of 30,000 bytes
gets 40 blocks past its size.
"""
import os
import subprocess
import sys
import tempfile

import probe

FIRST = 2048
FS = FIRST * 512


def data(n, seed):
    return bytes((i * 7 + seed) % 251 + 1 for i in range(n))


# Name: (size, [(offset, length)] of data, blocks allocated past the size).
FILES = {
    "big-sparse.bin": (80000000, [(0, 9000), (40000000, 5000), (79990000, 10000)], 302),
    "small-sparse.bin": (10000000, [(0, 12288), (8192000, 12288)], 159),
    "whole.bin": (30000, [(0, 30000)], 40),
}


def source(size, parts):
    content = bytearray(size)
    for k, (at, n) in enumerate(parts):
        content[at:at + n] = data(n, k + 1)
    return bytes(content)


def build(work, block):
    tree = os.path.join(work, "tree-%d" % block)
    os.makedirs(tree)
    with open(os.path.join(tree, "plain.txt"), "wb") as f:
        f.write(b"no blocks past its size\n")
    disk = os.path.join(work, "fallocate-%d.img" % block)
    blocks = 24 * 1024 * 1024 // block
    with open(disk, "wb") as f:
        f.truncate(FS + blocks * block)
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", disk], input=b"start=2048, type=83\n",
                   check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, E2FSPROGS_FAKE_TIME="1262304000")
    subprocess.run(["mke2fs", "-q", "-F", "-t", "ext2", "-b", str(block), "-E", "offset=%d" % FS, "-d", tree, disk,
                    str(blocks)], check=True, env=env, stderr=subprocess.DEVNULL)
    fs = "%s?offset=%d" % (disk, FS)
    commands = []
    for name, (size, parts, past) in FILES.items():
        host = os.path.join(work, "%d-%s" % (block, name))
        with open(host, "wb") as f:
            for at, n in parts:
                f.seek(at)
                f.write(data(n, parts.index((at, n)) + 1))
            f.truncate(size)
        first = (size + block - 1) // block
        commands.append('write "%s" "%s"' % (host, name))
        commands.append("fallocate %s %d %d" % (name, first, first + past - 1))
    subprocess.run(["debugfs", "-w", "-f", "-", fs], input="".join(c + "\n" for c in commands).encode(),
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name, (size, parts, past) in FILES.items():
        stat = subprocess.run(["debugfs", "-R", "stat %s" % name, fs], capture_output=True, env=env).stdout.decode()
        first = (size + block - 1) // block
        if "-%d)" % (first + past - 1) not in stat:  # the last place allocated ends a run of the map
            raise RuntimeError("debugfs did not allocate past the size of %s:\n%s" % (name, stat))
    return disk


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    fails = probe.Failures("blocks allocated past a file's size are the file's map, not lost data")
    with tempfile.TemporaryDirectory() as work:
        for block in (1024, 4096):
            disk = build(work, block)
            out = os.path.join(work, "out-%d" % block)
            os.mkdir(out)
            for mode in ("sector", "block"):
                target_root = os.path.join(out, mode)
                os.mkdir(target_root)
                logs = probe.run(argv[1], [disk], ["--read-mode", mode, "partitions", "open", "0", "recover", "all",
                                                   target_root], timeout=120).logs
                root = os.path.join(target_root, "#Root")
                where = "%d-byte blocks, %s mode" % (block, mode)
                for name, (size, parts, _) in FILES.items():
                    target = os.path.join(root, name)
                    got = open(target, "rb").read() if os.path.isfile(target) else None
                    fails.expect(got == source(size, parts),
                                 "%s, %s: %s" % (where, name, "missing" if got is None else "bytes differ"))
                    started = [i for i, r in enumerate(logs) if r[2] == target]
                    after = logs[started[0] + 1][2:4] if started and started[0] + 1 < len(logs) else None
                    fails.expect(after == ("", "Completed"), "%s, %s: row after its start %r" % (where, name, after))
                damaged = [r[2] for r in logs if r[3] == "Block map damaged"]
                fails.expect(not damaged, "%s: %r" % (where, damaged))
                end = logs[-1][2] if logs else None
                fails.expect(end == "Process completed, 4 file(s) recovered, 0 not recovered",
                             "%s: end row %r" % (where, end))
    return fails.report()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
