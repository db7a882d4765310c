#!/usr/bin/env python3
"""Sizes and names a drive claims that the destination cannot take as they are.

Sizes: an inode's size past what the block map of its block size addresses (12 + b + b^2 + b^3
blocks, b = block size / 4) is no file of the drive. Two such claims of 2^63 - 1 MiB beside 3 MiB
of files do not wrap the space a Recover All needs (it is refused on 2 MiB with "Required Space: 3
MB"), and one claim of 2^63 does not refuse the recovery: the other files are written with the
source's bytes and the claim has its row. With 1 KiB and 4 KiB blocks.

Names: a second drive recovered into the destination of a first one, whose names it shares:
files of 246 to 255 bytes, and a folder n/Same.txt where the first drive has a file. Each answer to
the clash serves files and the folder alike: Rename and Rename All write them under copy names the
destination takes, Overwrite writes them over, Skip leaves them; what is written holds the second
drive's bytes, and what is left holds the first's.

  check_claims.py PROBE

The drives are made by mke2fs -d from trees written by the check, on MBR disks in a temporary
folder; the claims are set by debugfs.
"""
import os
import subprocess
import sys
import tempfile

import probe

FIRST = 2048
FS = FIRST * 512
ENV = dict(os.environ, E2FSPROGS_FAKE_TIME="1262304000", DEBUGFS_PAGER="__none__")
MIB = 1 << 20
LONG_NAMES = ["a" * 242 + ".txt", "b" * 250, "c" * 251 + ".dat", "d" * 255]


def data(n, seed):
    return bytes((i * 13 + seed * 7) % 251 + 1 for i in range(n))


def write_tree(root, files):
    for path, content in files.items():
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)


def make_disk(work, name, files, block_size=1024, kib=16384, debugfs=()):
    tree = os.path.join(work, name + "-tree")
    write_tree(tree, files)
    disk = os.path.join(work, name + ".img")
    with open(disk, "wb") as f:
        f.truncate(FS + kib * 1024)
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", disk], input=b"start=2048, type=83\n",
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["mke2fs", "-q", "-F", "-t", "ext2", "-b", str(block_size), "-E", "offset=%d" % FS, "-d", tree,
                    disk, "%dk" % kib], check=True, env=ENV, stderr=subprocess.DEVNULL)
    if debugfs:
        fs = "%s?offset=%d" % (disk, FS)
        subprocess.run(["debugfs", "-w", "-f", "-", fs], input="".join(c + "\n" for c in debugfs).encode(),
                       check=True, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return disk


def read(path):
    return open(path, "rb").read() if os.path.isfile(path) else None


def check_sizes(probe_path, work, fails):
    real = {"real/a.bin": data(MIB + 123, 1), "real/b.bin": data(2 * MIB - 77, 2), "real/c.txt": b"kept\n",
            "claims/y.bin": data(6000, 4)}
    files = dict(real, **{"claims/x.bin": data(5000, 3)})
    for block_size in (1024, 4096):
        b = block_size // 4
        mapped = (12 + b + b * b + b * b * b) * block_size
        what = "%d-byte blocks" % block_size
        # Two claims whose sum with the files wraps to 1 MiB and change.
        wrap = make_disk(work, "wrap-%d" % block_size, files, block_size,
                         debugfs=['sif claims/%s size %d' % (n, (1 << 63) - MIB) for n in ("x.bin", "y.bin")])
        out = os.path.join(work, "wrap-out-%d" % block_size)
        os.mkdir(out)
        run = probe.run(probe_path, [wrap], ["--free-space", str(2 * MIB), "partitions", "open", "0", "recover",
                                             "all", out], timeout=60)
        want = ("Can not recover file(s) on to  destination media",
                "Insufficient disk space on destination media\n\nRequired Space:        3 MB\n"
                "Available Space:        2 MB")
        fails.expect(want in run.msgs, "%s, two claims: messages %r" % (what, run.msgs[-1:]))
        fails.expect(not os.path.exists(os.path.join(out, "#Root")), "%s, two claims: files written" % what)
        # One claim of 2^63: the recovery runs, and only the claim is left.
        one = make_disk(work, "one-%d" % block_size, files, block_size,
                        debugfs=['sif claims/x.bin size %d' % (1 << 63)])
        out = os.path.join(work, "one-out-%d" % block_size)
        os.mkdir(out)
        run = probe.run(probe_path, [one], ["--free-space", str(64 * MIB), "partitions", "open", "0", "recover",
                                            "all", out], timeout=60)
        root = os.path.join(out, "#Root")
        for path, content in real.items():
            fails.expect(read(os.path.join(root, path)) == content, "%s, one claim: %s differs" % (what, path))
        fails.expect(not os.path.exists(os.path.join(root, "claims/x.bin")), "%s: the claim written" % what)
        texts = [r[2] for r in run.logs]
        row = "File size %d exceeds the %d bytes this drive's block map can address, file not recovered" % (
            1 << 63, mapped)
        fails.expect(row in texts, "%s: no row for the claim; rows %r" % (what, texts[-6:]))
        fails.expect(texts[-1] == "Process completed, 4 file(s) recovered, 1 not recovered",
                     "%s: end row %r" % (what, texts[-1]))


def check_names(probe_path, work, fails):
    first = {"n/Same.txt": b"the first drive's file\n"}
    second = {"n/Same.txt/inner.txt": data(3000, 5), "n/Same.txt/deeper/x.bin": data(70000, 6)}
    for k, name in enumerate(LONG_NAMES):
        first["long/" + name] = data(100 + k, 10 + k)
        second["long/" + name] = data(2000 + k, 20 + k)
    disk1 = make_disk(work, "names-1", first)
    disk2 = make_disk(work, "names-2", second)
    for answer in ("rename", "rename-all", "overwrite", "skip"):
        out = os.path.join(work, "names-" + answer)
        os.mkdir(out)
        probe.run(probe_path, [disk1], ["partitions", "open", "0", "recover", "all", out], timeout=60)
        run = probe.run(probe_path, [disk2], ["--on-exists", answer, "partitions", "open", "0", "recover", "all",
                                              out], timeout=60)
        root = os.path.join(out, "#Root")
        texts = [r[2] for r in run.logs]
        written = len(second) if answer != "skip" else 0
        fails.expect(texts[-1] == "Process completed, %d file(s) recovered, 0 not recovered" % written,
                     "%s: end row %r" % (answer, texts[-1]))
        # Every name on the destination fits, and every file is one drive's file byte for byte.
        got = {}
        for folder, dirs, names in os.walk(root):
            for n in dirs + names:
                fails.expect(len(os.fsencode(n)) <= 255, "%s: a name of %d bytes" % (answer, len(os.fsencode(n))))
            for n in names:
                got[os.path.relpath(os.path.join(folder, n), root)] = read(os.path.join(folder, n))
        if answer == "overwrite":
            want = second
        elif answer == "skip":
            want = first
        else:
            want = dict(first)
            for path, content in second.items():
                # The second drive's file under a copy name of its own, or of its folder n/Same.txt.
                if path.startswith("n/Same.txt/"):
                    inner = path[len("n/Same.txt/"):]
                    copies = [p for p in got if p.startswith("n/Copy_") and p.endswith("/" + inner)]
                else:
                    copies = [p for p in got if os.path.dirname(p) == os.path.dirname(path) and
                              os.path.basename(p).startswith("Copy_")]
                copies = [p for p in copies if got[p] == content]
                fails.expect(len(copies) == 1, "%s: %s under %d copy names" % (answer, path, len(copies)))
                if copies:
                    want[copies[0]] = content
        for path in sorted(set(want) | set(got)):
            fails.expect(got.get(path) == want.get(path), "%s: %s %s" % (
                answer, path, "missing" if path not in got else "not wanted" if path not in want else "differs"))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    status = 0
    with tempfile.TemporaryDirectory() as work:
        fails = probe.Failures("claims of sizes past the block map count nothing and refuse nothing else")
        check_sizes(argv[1], work, fails)
        status |= fails.report()
        fails = probe.Failures("names taken on the destination are answered for files and folders alike")
        check_names(argv[1], work, fails)
        status |= fails.report()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
