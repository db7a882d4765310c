#!/usr/bin/env python3
"""Both programs on a dying medium, against ddrescue through the same read-fault shim.

A drive (ext2 by mke2fs -d, on an MBR disk) and a disc (genisoimage -J -R) of one real tree get bad
sectors: lone ones at random places, and one scratch of consecutive sectors through the largest
file. Through the shim (tools/fixtures/cd/read_fault_shim.c, QV_FAULT_COUNT_FILE), the walk and
Recover All of each program (qv-probe, cd-probe) are run, and so is ddrescue's full run on the same
image; each run's failing reads are counted. What each program recovers is compared with the source
byte for byte, and with what it recovers from ddrescue's rescued image (no shim).

usage:
  slow_disk.py check ext2|cd PROBE SHIM WORK     the test: a small tree, every damage, both shim modes
  slow_disk.py bench QV-PROBE CD-PROBE SHIM WORK [--delay-ms N] [--tree-mib N]
                                                  the figures: failing reads and times, beside ddrescue
"""
import argparse
import hashlib
import os
import random
import shutil
import subprocess
import sys
import time

SECTOR = {"ext2": 512, "cd": 2048}
SLACK = 1.1  # the target: at most this many times ddrescue's failing reads


def real_tree(dest, mib, seed):
    """Files of /usr/share/doc (in name order, up to MIB MiB) and three larger generated files."""
    os.makedirs(dest)
    budget = mib << 20
    doc = "/usr/share/doc"
    taken = 0
    for dirpath, dirnames, filenames in sorted(os.walk(doc)):
        dirnames.sort()
        for name in sorted(filenames):
            src = os.path.join(dirpath, name)
            if os.path.islink(src) or not os.path.isfile(src):
                continue
            size = os.path.getsize(src)
            if taken + size > budget // 2:
                break
            rel = os.path.relpath(src, doc)
            os.makedirs(os.path.join(dest, "doc", os.path.dirname(rel)), exist_ok=True)
            shutil.copyfile(src, os.path.join(dest, "doc", rel))
            taken += size
    rng = random.Random(seed)
    os.makedirs(os.path.join(dest, "big"))
    for i, part in enumerate((4, 2, 2)):
        size = budget // 2 * part // 8 + rng.randrange(4096)
        with open(os.path.join(dest, "big", "file%d.bin" % i), "wb") as f:
            f.write(rng.randbytes(size))


def build_ext2(tree, work):
    img = os.path.join(work, "drive.img")
    used = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(tree) for f in fs)
    mib = used * 3 // 2 // (1 << 20) + 16
    subprocess.run(["truncate", "-s", "%dM" % (mib + 1), img], check=True)
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", img], input=b"start=2048, type=83\n",
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["mke2fs", "-q", "-F", "-t", "ext2", "-b", "4096", "-E", "offset=1048576", "-d", tree, img,
                    "%dk" % (mib * 1024)], check=True)
    return img


def build_cd(tree, work):
    img = os.path.join(work, "disc.iso")
    subprocess.run(["genisoimage", "-quiet", "-J", "-R", "-o", img, tree], check=True)
    return img


def damage(img, kind, case, seed):
    """Byte ranges of bad sectors: CASE 'lone:N' (N sectors, none next to another) or 'scratch:N'
    (N sectors in a row through the largest file)."""
    size = SECTOR[kind]
    data = open(img, "rb").read()
    what, n = case.split(":")
    n = int(n)
    if what == "scratch":
        # The middle of big/file0.bin: its bytes are found in the image.
        marker = open(os.path.join(os.path.dirname(img), "tree", "big", "file0.bin"), "rb").read()
        start = data.find(marker[len(marker) // 3:len(marker) // 3 + 4096])
        first = (start + size - 1) // size
        return [(first * size, (first + n) * size)]
    used = [s for s in range(len(data) // size) if any(data[s * size:(s + 1) * size])]
    rng = random.Random(seed)
    # Single bad sectors lie apart, as on a disk that has begun to fail here and there: at least
    # 128 KiB between two where the medium has room (ddrescue reads 64 KiB at a time), less where not.
    gap = (128 << 10) // size
    while gap > 1 and len(used) < n * gap * 2:
        gap //= 2
    chosen = []
    for s in rng.sample(used, len(used)):
        if all(abs(s - c) > gap for c in chosen):
            chosen.append(s)
            if len(chosen) == n:
                break
    return [(s * size, (s + 1) * size) for s in sorted(chosen)]


def shim_env(shim, img, ranges, mode, count, delay_ms):
    env = dict(os.environ)
    env.update(LD_PRELOAD=shim, QV_FAULT_FILE=img, QV_FAULT_MODE=mode, QV_FAULT_COUNT_FILE=count,
               QV_FAULT_RANGES=",".join("%d-%d" % r for r in ranges), QV_FAULT_DELAY_MS=str(delay_ms))
    # A sanitized probe takes the shim ahead of its runtime.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return env


def counted(count):
    if not os.path.exists(count):
        return 0
    with open(count) as f:
        return sum(1 for _ in f)


def run_program(kind, probe, img, out, env=None):
    """Walk and Recover All; the log rows (icon, activity, text, status) and the seconds taken."""
    if kind == "ext2":
        args = [probe, "--disk", img, "partitions", "open", "0", "recover", "all", out]
    else:
        args = [probe, "--cdrom", img, "open-drive", "recover", "all", out]
    start = time.monotonic()
    done = subprocess.run(args, capture_output=True, env=env, cwd=os.path.dirname(out), timeout=3600)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        raise AssertionError("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    rows = []
    for line in done.stdout.split(b"\n"):
        f = line.split(b"\t")
        if f[0] == b"LOG" and len(f) >= 5:
            rows.append(tuple(x.decode("utf-8", "replace") for x in f[1:5]))
    return rows, seconds


def files_below(root):
    out = {}
    for d, _, fs in os.walk(root):
        for f in fs:
            p = os.path.join(d, f)
            out[os.path.relpath(p, root)] = p
    return out


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def compare(kind, tree, out, rows):
    """(files equal to the source, files that differ or are missing without a row that says so)."""
    root = os.path.join(out, "#Root" if kind == "ext2" else "Root")
    got = files_below(root)
    success = {"ext2": ("Completed",), "cd": ("File Recovered Successfully",)}[kind]
    flagged = set()
    last = None
    for _, _, text, status in rows:
        if text.startswith(root):
            last = text
            if kind == "cd" and status not in success:
                flagged.add(os.path.relpath(text, root))
            continue
        if kind == "ext2" and last is not None and status and status not in success and \
                text != "Disk read error, file may not be completely recovered":
            flagged.add(os.path.relpath(last, root))
            last = None
        elif kind == "ext2" and text == "Disk read error, file may not be completely recovered" and last:
            flagged.add(os.path.relpath(last, root))
    equal, unflagged = 0, []
    for rel, src in files_below(tree).items():
        mine = got.get(rel)
        if mine is not None and digest(mine) == digest(src):
            equal += 1
        elif mine is not None and rel not in flagged:
            unflagged.append(rel)
    return equal, unflagged


def ddrescue(kind, img, work, env):
    rescued = os.path.join(work, "rescued" + os.path.splitext(img)[1])
    mapfile = os.path.join(work, "rescued.map")
    for p in (rescued, mapfile):
        if os.path.exists(p):
            os.remove(p)
    start = time.monotonic()
    subprocess.run(["ddrescue", "-q", "-b", str(SECTOR[kind]), img, rescued, mapfile], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return rescued, time.monotonic() - start


def one_case(kind, probe, shim, img, tree, work, case, mode, delay_ms, seed):
    ranges = damage(img, kind, case, seed)
    result = {}
    count = os.path.join(work, "count")
    for who in ("program", "ddrescue"):
        if os.path.exists(count):
            os.remove(count)
        env = shim_env(shim, os.path.basename(img), ranges, mode, count, delay_ms)
        if who == "program":
            out = os.path.join(work, "out")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            rows, seconds = run_program(kind, probe, img, out, env)
            equal, unflagged = compare(kind, tree, out, rows)
            result["program"] = (counted(count), seconds, equal, unflagged)
        else:
            rescued, seconds = ddrescue(kind, img, work, env)
            failing = counted(count)
            out = os.path.join(work, "out_dd")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            rows, _ = run_program(kind, probe, rescued, out)
            equal, _ = compare(kind, tree, out, rows)
            result["ddrescue"] = (failing, seconds, equal)
    return ranges, result


def prepare(kind, work, mib, seed):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    tree = os.path.join(work, "tree")
    real_tree(tree, mib, seed)
    img = (build_ext2 if kind == "ext2" else build_cd)(tree, work)
    return tree, img


def check(kind, probe, shim, work):
    tree, img = prepare(kind, work, 3, 7)
    failures = []
    for case in ("lone:10", "scratch:60"):
        for mode in ("short", "whole"):
            ranges, r = one_case(kind, probe, shim, img, tree, work, case, mode, 0, 11)
            failing, _, equal, unflagged = r["program"]
            dd_failing, _, dd_equal = r["ddrescue"]
            n = sum((e - b) // SECTOR[kind] for b, e in ranges)
            # A lone sector costs its three attempts, a scratch one read a sector past its first.
            bound = 3 * n if case.startswith("lone") else n + 2
            print("%s %s %s: %d failing reads (bound %d), ddrescue %d; %d files equal, from ddrescue's image %d"
                  % (kind, case, mode, failing, bound, dd_failing, equal, dd_equal))
            if failing > bound:
                failures.append("%s %s: %d failing reads, more than %d" % (case, mode, failing, bound))
            if mode == "short" and failing > SLACK * dd_failing:
                failures.append("%s %s: %d failing reads, more than %.1f x ddrescue's %d"
                                % (case, mode, failing, SLACK, dd_failing))
            if equal < dd_equal:
                failures.append("%s %s: %d files equal to the source, %d from ddrescue's image"
                                % (case, mode, equal, dd_equal))
            if unflagged:
                failures.append("%s %s: differ without a row: %s" % (case, mode, unflagged[:5]))
    shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


def bench(qv_probe, cd_probe, shim, work, delay_ms, mib):
    print("Failing reads of the walk and Recover All (retry count 3), each failing read slowed by %d ms,"
          " beside ddrescue's full run (-b sector size) on the same image and shim." % delay_ms)
    print("Target: failing reads <= %.1f x ddrescue's (shim mode short, as a drive fails), same files back."
          % SLACK)
    print("%-5s %-18s %-6s %9s %9s %7s %8s %8s %7s %7s %s" % (
        "prog", "damage", "mode", "failing", "ddrescue", "ratio", "time s", "dd s", "equal", "dd eq", "target"))
    for kind, probe in (("ext2", qv_probe), ("cd", cd_probe)):
        tree, img = prepare(kind, os.path.join(work, kind), mib, 7)
        for case, label in (("lone:10", "10 single sectors"), ("lone:200", "200 single sectors"),
                            ("scratch:200", "scratch of 200")):
            for mode in ("short", "whole"):
                _, r = one_case(kind, probe, shim, img, tree, os.path.join(work, kind), case, mode, delay_ms, 11)
                failing, seconds, equal, unflagged = r["program"]
                dd_failing, dd_seconds, dd_equal = r["ddrescue"]
                ratio = failing / dd_failing if dd_failing else float("inf")
                met = ratio <= SLACK and equal >= dd_equal and not unflagged
                print("%-5s %-18s %-6s %9d %9d %7.2f %8.1f %8.1f %7d %7d %s" % (
                    kind, label, mode, failing, dd_failing, ratio, seconds, dd_seconds, equal, dd_equal,
                    "met" if met else "missed" + ("" if not unflagged else " (unflagged %d)" % len(unflagged))))
                sys.stdout.flush()
    return 0


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="what", required=True)
    c = sub.add_parser("check")
    c.add_argument("kind", choices=("ext2", "cd"))
    c.add_argument("probe")
    c.add_argument("shim")
    c.add_argument("work")
    b = sub.add_parser("bench")
    b.add_argument("qv_probe")
    b.add_argument("cd_probe")
    b.add_argument("shim")
    b.add_argument("work")
    b.add_argument("--delay-ms", type=int, default=0)
    b.add_argument("--tree-mib", type=int, default=40)
    a = p.parse_args()
    for tool in ("ddrescue", "mke2fs", "sfdisk", "genisoimage"):
        if shutil.which(tool) is None:
            print("slow_disk: %s not found (bash scripts/install-deps.sh)" % tool)
            return 77
    if a.what == "check":
        return check(a.kind, os.path.abspath(a.probe), os.path.abspath(a.shim), os.path.abspath(a.work))
    return bench(os.path.abspath(a.qv_probe), os.path.abspath(a.cd_probe), os.path.abspath(a.shim),
                 os.path.abspath(a.work), a.delay_ms, a.tree_mib)


if __name__ == "__main__":
    sys.exit(main())
