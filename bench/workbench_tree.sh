#!/usr/bin/env bash
# Times the tree build and Recover All of the 100,000-file image in the main window against
# qv-probe on the same image, and how soon Stop ends the build and the other long processes.
#   usage: bench/workbench_tree.sh [BUILD] [WORKDIR]
#     BUILD    build folder with tools/qv-probe and linuxapp/app/qv-window-bench (default: build)
#     WORKDIR  where the image is built and kept between runs (default: /tmp/qv-bench)
# Image: spread-100k of bench/ext2_walk.sh (100,000 empty files in 5,000 folders).
# The window runs under Xvfb on the road Select Physical Disk -> Use Partition Table Information ->
# the first logical drive; the probe runs "partitions open 0 tree". Each runs once to warm the
# page cache, then 5 times; medians are printed with the ratio window/probe (target: at most 2),
# the status bar's repaints during a build (a step must not force one), and the seconds from Stop
# (chosen a quarter, half and three quarters into the build) to the end of the process (target:
# under 1). The Stop figures are taken twice: with the dialogs answered by the test hook, and with
# them shown for real and answered from their own modal loops, as a user's clicks are (the build
# then runs after those loops have ended); "stop not taken" there means the window could not take
# Stop before the build ended.
# Recover All (deleted entries too) of the same image is timed in the window, the caution answered
# by the test hook, against "partitions open 0 recover all DIR" of the probe, both into a tmpfs
# folder cleared before each run (target: window / probe at most 1.3).
# Stop on the other long roads, each started through its dialogs shown for real and answered from
# their own modal loops, Stop chosen 300 ms into the process and answered Yes: the standard and the
# advanced search of a sparse 100 GiB image of nothing (made with truncate, it costs no disk
# space), Search Deleted and Lost (Stop 100 ms in: it takes about 0.25 s) and Recover All of the
# 100,000-file image. The seconds from Yes to the process's last log row are printed (target: at
# most 0.2).
# Not a test: nothing fails on a missed target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
probe=$build/tools/qv-probe
window=$build/linuxapp/app/qv-window-bench
for tool in "$probe" "$window"; do
  [ -x "$tool" ] || { echo "workbench_tree: $tool missing; build it first" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "workbench_tree: xvfb-run not found" >&2; exit 2; }
work=${2:-/tmp/qv-bench}
mkdir -p "$work"
image spread-100k 320 spread --files 100000 --folders 5000
[ -f "$work/nothing-100g.img" ] || truncate -s 100G "$work/nothing-100g.img"
shm=${QV_BENCH_SHM:-/dev/shm/qv-bench-tree}
mkdir -p "$shm"

python3 - "$probe" "$window" "$work/spread-100k.img" "$work/nothing-100g.img" "$shm" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

probe, window, img, nothing, shm = sys.argv[1:]
dest = os.path.join(shm, "out")


def clear():
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)

RUNS = 5


def run(args, cwd):
    return subprocess.run(args, capture_output=True, cwd=cwd, check=True, text=True).stdout


def fields(out):
    words = out.split()
    return dict(zip(words[0::2], words[1::2]))


with tempfile.TemporaryDirectory() as cwd:  # both read Velnora.cfg from their folder
    probe_args = [probe, "--disk", img, "partitions", "open", "0", "tree"]
    run(probe_args, cwd)
    probe_times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run(probe_args, cwd)
        probe_times.append(time.perf_counter() - start)

    # One Xvfb for all window runs; its start is not part of any figure.
    window_args = ["xvfb-run", "-a", "sh", "-c",
                   "for i in $(seq %d); do %s %s || exit 1; done" % (RUNS + 1, window, img)]
    rows = [fields(l) for l in run(window_args, cwd).splitlines() if l.startswith("seconds")]
    window_times = [float(r["seconds"]) for r in rows[1:]]
    # Stop a quarter, half and three quarters into a build of the median length.
    stops = []
    build_ms = statistics.median(window_times) * 1000
    for mode in ("stop", "stop-dialogs"):
        for ms in (int(build_ms / 4), int(build_ms / 2), int(build_ms * 3 / 4)):
            out = run(["xvfb-run", "-a", window, img, mode, str(ms)], cwd)
            stops.append((mode, ms, fields(out)))

    recover_args = [probe, "--disk", img, "partitions", "open", "0", "recover", "all", dest]
    clear()
    run(recover_args, cwd)
    probe_recover = []
    for _ in range(RUNS):
        clear()
        start = time.perf_counter()
        run(recover_args, cwd)
        probe_recover.append(time.perf_counter() - start)
    clear()
    window_args = ["xvfb-run", "-a", "sh", "-c", "for i in $(seq %d); do rm -rf %s/*; %s %s recover %s || exit 1; done"
                   % (RUNS + 1, dest, window, img, dest)]
    recovers = [fields(l) for l in run(window_args, cwd).splitlines() if l.startswith("recover_seconds")][1:]

    roads = []
    # Search Deleted and Lost of the image takes about 0.25 s: Stop comes 100 ms into it.
    for road, disk, ms in (("standard", nothing, 300), ("advanced", nothing, 300), ("deleted-lost", img, 100),
                           ("recover-all", img, 300)):
        clear()
        roads.append((road, ms, fields(run(["xvfb-run", "-a", window, disk, "stop-road", road, str(ms), dest], cwd))))
shutil.rmtree(shm, ignore_errors=True)

p = statistics.median(probe_times)
w = statistics.median(window_times)
print("probe  tree of %s: median %.3f s (runs %s)" % (img, p, " ".join("%.3f" % t for t in probe_times)))
print("window tree, same image: median %.3f s (runs %s), %s entries, %s status-bar repaints in the last run"
      % (w, " ".join("%.3f" % t for t in window_times), rows[-1]["entries"], rows[-1]["status_paints"]))
print("window / probe: %.2f (target at most 2: %s)" % (w / p, "met" if w / p <= 2 else "MISSED"))
for mode, ms, f in stops:
    s = float(f["stop_seconds"])
    taken = f.get("stop_taken", "1") == "1"
    road = "dialogs shown" if mode == "stop-dialogs" else "test hook"
    print("Stop %d ms into the build (%s): process ended %.3f s later with %s entries listed%s (target under 1 s: %s)"
          % (ms, road, s, f["entries"], "" if taken else ", stop not taken", "met" if s < 1 and taken else "MISSED"))
pm = statistics.median(probe_recover)
wm = statistics.median([float(r["recover_seconds"]) for r in recovers])
print("recover all: probe median %.3f s (runs %s), window median %.3f s (runs %s), %s log rows, %s status-bar repaints"
      " in the last run; window / probe %.2f (target at most 1.3: %s)"
      % (pm, " ".join("%.3f" % t for t in probe_recover), wm,
         " ".join(r["recover_seconds"] for r in recovers), recovers[-1]["log_rows"], recovers[-1]["status_paints"],
         wm / pm, "met" if wm / pm <= 1.3 else "MISSED"))
names = {"standard": "the standard search of 100 GiB", "advanced": "the advanced search of 100 GiB",
         "deleted-lost": "Search Deleted and Lost", "recover-all": "Recover All"}
for road, ms, f in roads:
    t = float(f["stop_seconds"])
    if t < 0:
        print("Stop %d ms into %s (dialogs shown): the process had ended before (%s s), MISSED"
              % (ms, names[road], f["run_seconds"]))
        continue
    print("Stop %d ms into %s (dialogs shown): %.3f s from Yes to its last row, %s s to the command's end"
          " (target at most 0.2 s: %s)" % (ms, names[road], t, f["end_seconds"], "met" if t <= 0.2 else "MISSED"))
PY
