#!/usr/bin/env python3
"""One bad sector in a folder block or a map block costs only what that sector held; a zeroed map
block is lost data, not a hole. Checked on a drive made by mke2fs -d from a real tree (the
project's own files), the probe's tree and recovery against debugfs and the source, byte for byte.

  check_bad_sectors.py PROBE folder BLOCK WHERE MODE   sector WHERE (start, middle or end) of block 0
                                                      of folder "all" unreadable: only the records
                                                      with bytes in it are missing, one row names
                                                      the folder and the sector
  check_bad_sectors.py PROBE map BLOCK WHERE MODE      sector WHERE of the single-indirect block of
                                                      big.bin unreadable: only the blocks its
                                                      pointers name are zeros, with the rows of
                                                      unreadable bytes
  check_bad_sectors.py PROBE unused-map BLOCK MODE     the last sector of the double-indirect block of
                                                      big.bin, whose pointers are unused, unreadable:
                                                      big.bin comes back whole, "Completed"
  check_bad_sectors.py PROBE zeroed-map                the double-indirect block of big.bin zeroed
                                                      (1 KiB blocks): the file is written with what
                                                      its map names, "Incomplete", counted so, and
                                                      keeps its mark; sparse files and a file with
                                                      an extended-attribute block stay "Completed"

BLOCK is the block size (1024 or 4096). MODE is the read-fault shim's (tools/fixtures/cd/
read_fault_shim.c, built here): "whole" fails every read that touches the sector, "short" lets a
read that reaches into it from before deliver the bytes before it, as a drive does.
The source tree: linuxapp, platform and tools of this project as they are; "all", every file of
them side by side under its path with '/' as '_' (a folder of several blocks); big.bin, 5 MiB of
those files one after another. Each disk (MBR, one partition at sector 2048) is built in a
temporary folder.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import compare_tree
import ext2fixture
import probe

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
SHIM = os.path.join(PROJECT, "tools", "fixtures", "cd", "read_fault_shim.c")
START = 2048
SIZE_MIB = 32
BIG = 5 << 20
TIMEOUT = 120


def real_tree(root):
    """The source tree described above; the files of "all", in order."""
    files = []
    for top in ("linuxapp", "platform", "tools"):
        for folder, dirs, names in os.walk(os.path.join(PROJECT, top)):
            dirs.sort()
            files += [os.path.join(folder, n) for n in sorted(names) if os.path.isfile(os.path.join(folder, n))]
        shutil.copytree(os.path.join(PROJECT, top), os.path.join(root, top), symlinks=True)
    os.makedirs(os.path.join(root, "all"))
    with open(os.path.join(root, "big.bin"), "wb") as big:
        written = 0
        while written < BIG:
            for f in files:
                data = open(f, "rb").read()[:BIG - written]
                big.write(data)
                written += len(data)
    for f in files:
        shutil.copyfile(f, os.path.join(root, "all", os.path.relpath(f, PROJECT).replace("/", "_")))
    return files


def make_disk(work, tree, block, extra=()):
    disk = os.path.join(work, "disk.img")
    with open(disk, "wb") as f:
        f.truncate(SIZE_MIB << 20)
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", disk], input=b"label: dos\nstart=2048, type=83\n",
                   check=True, stdout=subprocess.DEVNULL)
    sectors = (SIZE_MIB << 20) // 512 - START
    args = ["mke2fs", "-q", "-F", "-t", "ext2", "-b", str(block), "-N", "2048", "-O", "^dir_index",
            "-E", "offset=%d" % (START * 512), "-d", tree] + list(extra)
    subprocess.run(args + [disk, "%dk" % (sectors // 2)], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return disk


def fs_of(disk):
    return "%s?offset=%d" % (disk, START * 512)


def stat(disk, path):
    return ext2fixture.debugfs(fs_of(disk), ["stat %s" % path])["stat %s" % path]


def map_block(disk, path, kind):
    """The drive block of the first indirect block of KIND ("IND" or "DIND") of PATH."""
    return int(stat(disk, path).split(b"(%s):" % kind.encode())[1].split(b",")[0].split()[0])


def build_shim(work):
    shim = os.path.join(work, "read_fault_shim.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, SHIM, "-ldl"], check=True)
    return shim


def run_probe(probe_path, disk, steps, fault=None):
    """The probe on DISK; FAULT: (shim, mode, absolute sector) made unreadable."""
    args = [os.path.abspath(probe_path), "--disk", disk] + steps
    env = dict(os.environ)
    if fault:
        shim, mode, sector = fault
        env.update(LD_PRELOAD=shim, QV_FAULT_FILE=disk, QV_FAULT_MODE=mode,
                   QV_FAULT_RANGES="%d-%d" % (sector * 512, (sector + 1) * 512))
        # A sanitized probe takes the shim ahead of its runtime.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    with tempfile.TemporaryDirectory() as cwd:
        done = subprocess.run(args, capture_output=True, cwd=cwd, env=env, timeout=TIMEOUT)
    if done.returncode != 0:
        raise AssertionError("qv-probe exited with %d: %s" % (done.returncode, done.stderr.decode(errors="replace")))
    return probe.Run(args, done, 0)


def chain(block):
    """(offset, inode, name length, name) of the records on the chain of record lengths."""
    records, at = [], 0
    while at + 8 <= len(block):
        length = int.from_bytes(block[at + 4:at + 6], "little")
        records.append((at, int.from_bytes(block[at:at + 4], "little"), block[at + 6], block[at + 8:at + 8 + block[at + 6]]))
        if length < 8 or at + length > len(block):
            break
        at += length
    return records


def bad_sector_of(where, sectors):
    return {"start": 0, "middle": sectors // 2, "end": sectors - 1}[where]


def rows_of(run, path):
    """(text, status) of the rows after the "Started" row of PATH, up to the file's closing row."""
    rows, inside = [], False
    for _, _, text, status in run.logs:
        if inside:
            rows.append((text, status))
            if status in ("Completed", "Incomplete", "Not recovered", "Skipped"):
                break
        elif status == "Started" and text == path:
            inside = True
    return rows


def recovered_equal(fails, out, source_root, rels):
    for rel in rels:
        got = os.path.join(os.fsencode(out), b"#Root", rel)
        want = open(os.path.join(os.fsencode(source_root), rel), "rb").read()
        fails.expect(os.path.exists(got) and open(got, "rb").read() == want, "recovered %r differs" % rel)


def folder(probe_path, work, block, where, mode):
    fails = probe.Failures("sector %s of a %d-byte folder block unreadable (%s reads): only its records are lost"
                           % (where, block, mode))
    tree = os.path.join(work, "tree")
    real_tree(tree)
    disk = make_disk(work, tree, block)
    oracle = compare_tree.oracle(fs_of(disk))
    folder_inode = [r[0] for r in oracle if r[7] == b"all" and r[1] == 2][0]
    drive_block = int(ext2fixture.debugfs(fs_of(disk), ["bmap all 0"])["bmap all 0"].strip())
    sectors = block // 512
    bad = bad_sector_of(where, sectors)
    with open(disk, "rb") as f:
        f.seek(START * 512 + drive_block * block)
        records = chain(f.read(block))
    fails.expect(records[-1][0] >= (sectors - 1) * 512, "folder block 0 of all is not full: %r" % records[-3:])
    lost = {r[3] for r in records if r[0] < (bad + 1) * 512 and r[0] + 8 + r[2] > bad * 512 and r[1] != 0}
    fails.expect(len(lost) >= 3, "the bad sector holds only the records %r" % lost)
    expected = [r for r in oracle if not (r[1] == folder_inode and r[7] in lost)]

    absolute = START + drive_block * sectors + bad
    out = os.path.join(work, "out")
    os.mkdir(out)
    run = run_probe(probe_path, disk, ["partitions", "open", "0", "tree", "recover", "all", out],
                    (build_shim(work), mode, absolute))
    # The records behind the bad sector are weighed once the whole tree is walked, and listed then.
    compare_tree.diff_rows(sorted(expected), sorted(compare_tree.probe_rows(run, fails)), fails)
    row = (1, "", 'Folder "all" (inode %d), block 0 at drive block %d, sector %d: cannot be read'
           % (folder_inode, drive_block, absolute))
    texts = run.log_texts()
    fails.expect(texts.count(row) == 1, "row %r not there once: %r" % (row, [t for t in texts if t[0] == 1]))
    recovered_equal(fails, out, tree, [os.path.join(b"all", r[7]) for r in expected if r[1] == folder_inode])
    print("%d of %d records of the block lost, %d listed in all" %
          (len(lost), len(records), sum(1 for r in expected if r[1] == folder_inode)))
    return fails.report()


def map_sector(probe_path, work, block, where, mode):
    fails = probe.Failures("sector %s of a %d-byte single-indirect block unreadable (%s reads): only its pointers "
                           "are lost" % (where, block, mode))
    tree = os.path.join(work, "tree")
    real_tree(tree)
    disk = make_disk(work, tree, block)
    indirect = map_block(disk, "big.bin", "IND")
    sectors = block // 512
    bad = bad_sector_of(where, sectors)
    absolute = START + indirect * sectors + bad
    # The places in the file that the pointers of the bad sector name.
    first = 12 + bad * 128
    lost = range(first * block, (first + 128) * block)

    out = os.path.join(work, "out")
    os.mkdir(out)
    run = run_probe(probe_path, disk, ["partitions", "open", "0", "recover", "all", out],
                    (build_shim(work), mode, absolute))
    source = open(os.path.join(tree, "big.bin"), "rb").read()
    got = open(os.path.join(out, "#Root", "big.bin"), "rb").read()
    fails.expect(len(got) == len(source), "big.bin is %d bytes, not %d" % (len(got), len(source)))
    fails.expect(got[:lost.start] == source[:lost.start], "big.bin differs before the lost pointers")
    fails.expect(got[lost.start:lost.stop] == bytes(len(lost)), "the blocks of the lost pointers are not zeros")
    fails.expect(got[lost.stop:] == source[lost.stop:], "big.bin differs after the lost pointers")
    want = [("Disk read error, file may not be completely recovered", "Error reading sector %d" % absolute),
            ("Unreadable data written as zeros", "Incomplete")]
    rows = rows_of(run, out + "/#Root/big.bin")
    fails.expect(rows == want, "rows of big.bin %r, expected %r" % (rows, want))
    # Every other file is whole.
    oracle = compare_tree.oracle(fs_of(disk))
    paths = paths_of(oracle)
    recovered_equal(fails, out, tree, [p for p, r in paths.items() if r[2] == "file" and p != b"big.bin"])
    ends = [t for t in run.log_texts() if t[2].startswith("Process completed,")]
    fails.expect(ends == [(1, "", "Process completed, %d file(s) recovered, 0 not recovered"
                           % sum(1 for r in oracle if r[2] == "file"))], "end row %r" % ends)
    return fails.report()


def unused_map(probe_path, work, block, mode):
    fails = probe.Failures("the last sector of a %d-byte double-indirect block, its pointers unused, unreadable (%s "
                           "reads): the file is whole" % (block, mode))
    tree = os.path.join(work, "tree")
    real_tree(tree)
    disk = make_disk(work, tree, block)
    sectors = block // 512
    absolute = START + map_block(disk, "big.bin", "DIND") * sectors + sectors - 1
    per_block = block // 4
    under = (BIG + block - 1) // block - 12 - per_block  # blocks of big.bin under the double-indirect block
    used = (under + per_block - 1) // per_block  # its pointers in use
    fails.expect(used <= (sectors - 1) * 128, "big.bin uses %d pointers of its double-indirect block" % used)
    out = os.path.join(work, "out")
    os.mkdir(out)
    run = run_probe(probe_path, disk, ["partitions", "open", "0", "recover", "all", out],
                    (build_shim(work), mode, absolute))
    got = open(os.path.join(out, "#Root", "big.bin"), "rb").read()
    fails.expect(got == open(os.path.join(tree, "big.bin"), "rb").read(), "big.bin differs")
    rows = rows_of(run, out + "/#Root/big.bin")
    fails.expect(rows == [("", "Completed")], "rows of big.bin %r" % rows)
    return fails.report()


def paths_of(oracle):
    """Path bytes (below the root) of every oracle row."""
    names = {2: b""}
    paths = {}
    for r in oracle:
        path = os.path.join(names[r[1]], r[7]) if names[r[1]] else r[7]
        names[r[0]] = path
        paths[path] = r
    return paths


def zeroed_map(probe_path, work):
    fails = probe.Failures("a zeroed double-indirect block is lost data: the file is incomplete and keeps its mark")
    tree = os.path.join(work, "tree")
    real_tree(tree)
    # Sparse files: a hole at the start, in the middle, over the whole double-indirect range.
    for name, pieces in (("sparse-head", [(3 << 20, b"tail")]), ("sparse-middle", [(0, b"head"), (2 << 20, b"tail")]),
                         ("sparse-far", [(0, b"x" * 300000), (80 << 20, b"end")])):
        with open(os.path.join(tree, name), "wb") as f:
            for at, data in pieces:
                f.seek(at)
                f.write(data)
    # 128-byte inodes: the extended attribute takes a block of its own.
    disk = make_disk(work, tree, 1024, ["-I", "128"])
    ext2fixture.ea_set(fs_of(disk), ["/all/tools_probe_qv_probe.cpp"])
    dind = map_block(disk, "big.bin", "DIND")
    with open(disk, "r+b") as f:
        f.seek(START * 512 + dind * 1024)
        f.write(bytes(1024))
    oracle = compare_tree.oracle(fs_of(disk))
    paths = paths_of(oracle)
    big = paths[b"big.bin"][0]

    out = os.path.join(work, "out")
    os.mkdir(out)
    run = run_probe(probe_path, disk, ["partitions", "open", "0", "check", str(big), str(paths[b"sparse-far"][0]),
                                       "recover", "selected", out, "tree"])
    source = open(os.path.join(tree, "big.bin"), "rb").read()
    got = open(os.path.join(out, "#Root", "big.bin"), "rb").read()
    kept = (12 + 256) * 1024  # what the direct and single-indirect pointers name
    fails.expect(got[:kept] == source[:kept], "big.bin differs where its map names blocks")
    fails.expect(len(got) == len(source) and got[kept:] == bytes(len(source) - kept),
                 "big.bin past its single-indirect blocks is not zeros at the source's size")
    counted = int(stat(disk, "big.bin").split(b"Blockcount: ")[1].split()[0]) // 2
    # The blocks it counts past what the map names (direct, single-indirect and its data, the zeroed
    # block), at most the places the map leaves empty: the data lost, not the map blocks under it.
    missing = min(counted - (12 + 1 + 256 + 1), (len(source) + 1023) // 1024 - (12 + 256))
    want = [("Block map damaged, %d block(s) the inode counts are not in it: written as zeros" % missing,
             "Block map damaged"), ("Unreadable data written as zeros", "Incomplete")]
    rows = rows_of(run, out + "/#Root/big.bin")
    fails.expect(rows == want, "rows of big.bin %r, expected %r" % (rows, want))
    rows = rows_of(run, out + "/#Root/sparse-far")
    fails.expect(rows == [("", "Completed")], "rows of sparse-far %r" % rows)
    texts = run.log_texts()
    fails.expect((1, "", "Recovery incomplete, 1 file(s) written with unreadable parts as zeros") in texts,
                 "no incomplete count: %r" % texts[-4:])
    fails.expect((1, "", "Process completed, 2 file(s) recovered, 0 not recovered") in texts, "end row %r" % texts[-1:])
    checks = {e[0]: e[5] for e in run.entries}
    fails.expect(checks.get(big) == 1, "big.bin does not keep its mark (check %r)" % checks.get(big))
    fails.expect(checks.get(paths[b"sparse-far"][0]) == 0, "sparse-far keeps its mark")

    # Recover All: the sparse files and the file with an attribute block come back whole.
    shutil.rmtree(out)
    os.mkdir(out)
    run = run_probe(probe_path, disk, ["partitions", "open", "0", "recover", "all", out])
    files = [p for p, r in paths.items() if r[2] == "file" and p != b"big.bin"]
    recovered_equal(fails, out, tree, files)
    incomplete = [t for _, _, t, s in run.logs if s == "Incomplete"]
    fails.expect(len(incomplete) == 1, "%d files incomplete, only big.bin should be" % len(incomplete))
    for p in files:
        rows = rows_of(run, out + "/#Root/" + p.decode(errors="surrogateescape"))
        fails.expect(rows == [("", "Completed")], "rows of %r: %r" % (p, rows))
    return fails.report()


def main(argv):
    usage = len(argv) < 3 or argv[2] not in ("folder", "map", "unused-map", "zeroed-map")
    sized = argv[2] in ("folder", "map")
    if usage or (sized and (len(argv) != 6 or argv[3] not in ("1024", "4096") or argv[4] not in ("start", "middle", "end")
                            or argv[5] not in ("whole", "short"))) \
            or (argv[2] == "unused-map" and (len(argv) != 5 or argv[4] not in ("whole", "short"))):
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work:
        if argv[2] == "zeroed-map":
            return zeroed_map(argv[1], work)
        if argv[2] == "unused-map":
            return unused_map(argv[1], work, int(argv[3]), argv[4])
        check = folder if argv[2] == "folder" else map_sector
        return check(argv[1], work, int(argv[3]), argv[4], argv[5])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
