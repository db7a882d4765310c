#!/usr/bin/env bash
# Times both programs' lists on big folders in the real windows under Xvfb, from each click to the
# list's answering paint, and their peak memory; and the cost of clearing the marks of recovered
# files.
#   usage: bench/list_window.sh [BUILD] [WORKDIR]
#     BUILD    build folder with tools/qv-probe, tools/cd_probe/cd-probe, linuxapp/app/qv-list-bench
#              and cdapp/app/cd-list-bench (default: build)
#     WORKDIR  where the images are built and kept between runs (default: /tmp/qv-bench-list)
# Images: an ext2 drive (4 KiB blocks, partition at sector 2048) and a disc (genisoimage -J -r) of
# /photos with 40,000 files (0-4095 bytes, times spread over 1999-2011), and an ext2 drive and a
# disc of /emptydirs with 100,000 empty folders (that disc by xorriso -as mkisofs -J -r: genisoimage
# takes more than ten minutes over so many folders).
# Per window and folder (actions): open the folder (selected in the tree), sort by each column, Select
# All, Recover Selected with the folder shown (target: each under 1 s at 40,000 rows, the recovery
# at most 1.5 times the probe's recovery of the same files); then the window's peak memory.
# Clearing the marks: with /photos shown, Select All + Recover All against Recover All alone
# (target at most 1.5), and with /emptydirs shown, Select All + Recover All in seconds.
# Every image is read once before its runs, so that all of them find it in the page cache. The
# recoveries are timed QV_BENCH_RUNS times (default 3) and their medians printed; each action of
# the window once. Recoveries go into a tmpfs folder cleared before each.
# Not a test: nothing fails on a missed target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/fixtures/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
qvprobe=$build/tools/qv-probe
cdprobe=$build/tools/cd_probe/cd-probe
qvlist=$build/linuxapp/app/qv-list-bench
cdlist=$build/cdapp/app/cd-list-bench
for tool in "$qvprobe" "$cdprobe" "$qvlist" "$cdlist"; do
  [ -x "$tool" ] || { echo "list_window: $tool missing; build it first" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "list_window: xvfb-run not found" >&2; exit 2; }
work=${2:-/tmp/qv-bench-list}
mkdir -p "$work"
shm=${QV_BENCH_SHM:-/dev/shm/qv-bench-list}
mkdir -p "$shm"

# The sources, made once: 40,000 files with sizes and times that differ, 100,000 empty folders.
if [ ! -f "$work/src.done" ]; then
  echo "building the sources ..." >&2
  rm -rf "$work/src-photos" "$work/src-dirs"
  python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
rng = random.Random(45)
photos = os.path.join(work, "src-photos", "photos")
os.makedirs(photos)
for i in range(40000):
    path = os.path.join(photos, "IMG_%05d.jpg" % rng.randrange(100000) if i % 2 else "img_%05d.JPG" % i)
    while os.path.exists(path):
        path = path + "_"
    with open(path, "wb") as f:
        f.write(bytes([i % 251]) * rng.randrange(4096))
    t = rng.randrange(915148800, 1293840000)
    os.utime(path, (t + rng.randrange(86400 * 30), t))
dirs = os.path.join(work, "src-dirs", "emptydirs")
os.makedirs(dirs)
for i in range(100000):
    os.mkdir(os.path.join(dirs, "d%06d" % i))
PY
  touch "$work/src.done"
fi

# ext2 NAME MIB: the drive of src-NAME.
ext2() {
  local img="$work/$1.img"
  [ -f "$img" ] && return
  echo "building $1.img ..." >&2
  echo "start=2048, type=83" | qv_disk "$img.part" "$2"
  mke2fs -q -F -E "offset=1048576" -t ext2 -b 4096 -I 256 -N 120000 -d "$work/src-$1" "$img.part" \
    "$(( ($2 - 1) * 1024 ))k"
  mv "$img.part" "$img"
}
ext2 photos 400
ext2 dirs 640
[ -f "$work/photos.iso" ] || genisoimage -quiet -J -r -o "$work/photos.iso" "$work/src-photos"
[ -f "$work/dirs.iso" ] || xorriso -as mkisofs -quiet -J -r -o "$work/dirs.iso" "$work/src-dirs" 2>/dev/null

python3 - "$qvprobe" "$cdprobe" "$qvlist" "$cdlist" "$work" "$shm" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

qvprobe, cdprobe, qvlist, cdlist, work, shm = sys.argv[1:]
dest = os.path.join(shm, "out")
RUNS = int(os.environ.get("QV_BENCH_RUNS", "3"))


def warm(image):
    with open(image, "rb") as f:
        while f.read(1 << 22):
            pass


def median(run):
    times = [t for t in (run() for _ in range(RUNS)) if t]
    return statistics.median(times) if times else None


def clear():
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)


def window(tool, image, folder, *mode):
    clear()
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", tool, image, dest, folder] + list(mode),
                         capture_output=True, text=True, cwd=cwd)
    if out.returncode != 0:
        print("%s %s %s: failed: %s" % (os.path.basename(tool), folder, " ".join(mode), out.stderr.strip()[-300:]))
        return {}, {}
    actions, tail = {}, {}
    for line in out.stdout.splitlines():
        w = line.split()
        if w[0] == "action":
            actions[w[1]] = float(w[3])
        elif w[0] == "rows":
            tail = dict(zip(w[0::2], w[1::2]))
    return actions, tail


def timed(args):
    clear()
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, cwd=cwd)
    return time.perf_counter() - start


cwd = tempfile.mkdtemp()  # the programs read their settings from their folder
programs = (("first program", qvlist, ".img", lambda img: timed([qvprobe, "--disk", img, "partitions", "open", "0",
                                                                  "recover", "all", dest])),
            ("CD", cdlist, ".iso", lambda img: timed([cdprobe, "--cdrom", img, "open-drive", "select-all", "recover",
                                                      "selected", dest])))
for name, tool, ext, probe in programs:
    for image, folder in (("photos", "photos"), ("dirs", "emptydirs")):
        img = os.path.join(work, image + ext)
        warm(img)
        actions, tail = window(tool, img, folder, "actions")
        if not actions:
            continue
        p = median(lambda: probe(img))
        line = ", ".join("%s %.3f" % (a, s) for a, s in actions.items())
        slowest = max((s for a, s in actions.items() if a != "recover-selected"), default=0)
        print("%-13s /%-9s %s rows: %s s; peak %.0f MB" % (name, folder, tail.get("rows", "?"), line,
                                                           int(tail.get("peak_kib", 0)) / 1024))
        if "recover-selected" in actions:
            # The target of each action holds at 40,000 rows; at 100,000 the figure is shown alone.
            target = " (target under 1 s: %s)" % ("met" if slowest < 1 else "MISSED") if image == "photos" else ""
            print("%-13s /%-9s slowest action but the recovery %.3f s%s; Recover Selected %.3f s, the probe's %.3f s,"
                  " window / probe %.2f (target at most 1.5: %s)"
                  % (name, folder, slowest, target, actions["recover-selected"], p, actions["recover-selected"] / p,
                     "met" if actions["recover-selected"] <= 1.5 * p else "MISSED"))
    img = os.path.join(work, "photos" + ext)
    warm(img)
    alone = median(lambda: window(tool, img, "photos", "recover-all")[0].get("recover-all"))
    marked = median(lambda: window(tool, img, "photos", "recover-all", "select-all")[0].get("recover-all"))
    if alone and marked:
        print("%-13s /photos    Select All + Recover All %.3f s, Recover All alone %.3f s: %.2f (target at most 1.5:"
              " %s)" % (name, marked, alone, marked / alone, "met" if marked <= 1.5 * alone else "MISSED"))
    img = os.path.join(work, "dirs" + ext)
    warm(img)
    dirs = median(lambda: window(tool, img, "emptydirs", "recover-all", "select-all")[0].get("recover-all"))
    if dirs:
        print("%-13s /emptydirs Select All + Recover All of 100,000 folders %.3f s" % (name, dirs))
shutil.rmtree(shm, ignore_errors=True)
shutil.rmtree(cwd, ignore_errors=True)
PY
