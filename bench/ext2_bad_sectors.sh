#!/usr/bin/env bash
# Times Recover All of a drive with 100 unreadable sectors against the same recovery without them:
# folder and map blocks whose read fails are read again sector by sector, and only there.
#   usage: bench/ext2_bad_sectors.sh [PROBE] [WORKDIR]
#     PROBE    qv-probe to time (default: build/tools/qv-probe)
#     WORKDIR  where the image is built and kept between runs (default: /tmp/qv-bench-sectors)
# Image: an MBR disk with one ext2 drive (4 KiB blocks) of /usr/share/doc and /usr/include as this
# machine has them and three files of 256 MiB, 512 MiB and 1 GiB (seeded bytes): about 2 GiB.
# Bad sectors (seeded): 25 in folder blocks, 25 in indirect blocks of the large files, 50 in data
# blocks of files; each a read that touches it fails at once (the read-fault shim, whole reads).
# The run without them runs under the shim too, with one range past the disk's end.
# Warm cache; the median of 3 rounds into a tmpfs is printed. Target: with / without <= 1.3.
# Not a test: nothing fails on a miss.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/fixtures/lib.sh"
probe=${1:-$root/build/tools/qv-probe}
[ -x "$probe" ] || { echo "ext2_bad_sectors: no qv-probe at $probe" >&2; exit 2; }
work=${2:-/tmp/qv-bench-sectors}
shm=${QV_BENCH_SHM:-/dev/shm/qv-bench-sectors}
mkdir -p "$work" "$shm"

img="$work/docs-2g.img"
if [ ! -f "$img.done" ]; then
  echo "building docs-2g (a few minutes) ..." >&2
  rm -rf "$work/src"
  mkdir -p "$work/src/share" "$work/src/big"
  cp -a /usr/share/doc "$work/src/share/doc"
  cp -a /usr/include "$work/src/include"
  python3 - "$work/src/big" <<'PY'
import os, random, sys
for name, mib in (("a.bin", 256), ("b.bin", 512), ("c.bin", 1024)):
    rng = random.Random(name)
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        for _ in range(mib):
            f.write(rng.randbytes(1 << 20))
PY
  echo "start=2048, type=83" | qv_disk "$img" 2600
  mke2fs -q -F -E "offset=1048576" -t ext2 -b 4096 -I 256 -d "$work/src" "$img" "$((2599 * 1024))k"
  rm -rf "$work/src"
  touch "$img.done"
fi

cc -shared -fPIC -O2 -o "$work/read_fault_shim.so" \
  -x c <(sed 's/#define MAX_RANGES 64/#define MAX_RANGES 4096/' "$root/tools/fixtures/cd/read_fault_shim.c") -ldl

python3 - "$probe" "$img" "$shm" "$work/read_fault_shim.so" "$root/tools/fixtures" <<'PY'
import os, random, re, shutil, statistics, subprocess, sys, time

probe, img, shm, shim, fixtures = sys.argv[1:]
sys.path.insert(0, fixtures)
import ext2fixture

START, BLOCK, RUNS = 2048, 4096, 3
fs = "%s?offset=%d" % (img, START * 512)
rng = random.Random(100)

# Folders and files of the drive, by debugfs's walk.
entries = ext2fixture.listing(fs)
paths, folders, files = {2: ""}, [], []
for e in entries:
    paths[e.inode] = paths[e.parent] + "/" + e.name.decode("utf-8", "surrogateescape")
    (folders if e.is_dir else files).append(e)
small = [e for e in files if 0 < e.size and not paths[e.inode].startswith("/big/")]
commands = ['bmap "%s" 0' % paths[e.inode] for e in rng.sample(folders, 25)]
commands += ['bmap "%s" %d' % (paths[e.inode], rng.randrange((e.size + BLOCK - 1) // BLOCK))
             for e in rng.sample(small, 50)]
out = ext2fixture.debugfs(fs, commands)
blocks = [int(out[c].strip()) for c in commands]
maps = []
for name in ("a.bin", "b.bin", "c.bin"):
    stat = ext2fixture.debugfs(fs, ["stat /big/" + name])["stat /big/" + name]
    maps += [int(b) for b in re.findall(rb"\((?:IND|DIND|TIND)\):(\d+)", stat)]
blocks += rng.sample(maps, 25)
sectors = sorted(START + b * (BLOCK // 512) + rng.randrange(BLOCK // 512) for b in blocks)
bad = ",".join("%d-%d" % (s * 512, (s + 1) * 512) for s in sectors)
past = "%d-%d" % (os.path.getsize(img) + 512, os.path.getsize(img) + 1024)

dest = os.path.join(shm, "out")
def run(ranges):
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)
    env = dict(os.environ, LD_PRELOAD=shim, QV_FAULT_FILE=img, QV_FAULT_MODE="whole", QV_FAULT_RANGES=ranges)
    start = time.perf_counter()
    done = subprocess.run([probe, "--disk", img, "partitions", "open", "0", "recover", "all", dest],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=True)
    return time.perf_counter() - start, done.stdout.decode(errors="replace")

times = {"without": [], "with": []}
logs = {}
for r in range(RUNS + 1):
    for case, ranges in (("without", past), ("with", bad)):
        seconds, logs[case] = run(ranges)
        if r > 0:
            times[case].append(seconds)
shutil.rmtree(dest, ignore_errors=True)

def end_row(log):
    rows = [l.split("\t")[3] for l in log.splitlines() if l.startswith("LOG") and "file(s) recovered" in l]
    return rows[-1] if rows else "?"
read_errors = sum(1 for l in logs["with"].splitlines() if l.startswith("LOG") and "Disk read error" in l)
t0, t1 = statistics.median(times["without"]), statistics.median(times["with"])
print("drive of %d files and %d folders (%.2f GiB), %d bad sectors (25 folder blocks, 25 map blocks, 50 data)"
      % (len(files), len(folders), sum(e.size for e in files) / 2**30, len(sectors)))
print("  without: %s" % end_row(logs["without"]))
print("  with:    %s; %d read-error rows" % (end_row(logs["with"]), read_errors))
print("Recover All: without bad sectors %.2f s, with 100 bad sectors %.2f s, ratio %.2f (target <= 1.3)"
      % (t0, t1, t1 / t0))
PY
