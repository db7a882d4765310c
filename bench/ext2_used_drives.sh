#!/usr/bin/env bash
# Deleted files and folders on drives used after the deletion: for ext2 and ext3, 1 KiB and 4 KiB
# blocks, and the variants (a) nothing more written, (b) a fifth more files written, (c) the deleted
# names written again, (full) the drive written full, what Search Deleted and Lost and Recover All
# give, every written file held against the manifest of the originals
# (tools/fixtures/build-used-drives.sh has the recipe; needs root for the loop mounts).
#   usage: bench/ext2_used_drives.sh [PROBE] [WORKDIR] [SCALE]
#     PROBE    qv-probe to run (default: build/tools/qv-probe)
#     WORKDIR  where the drives are built (default: /tmp/qv-bench-used)
#     SCALE    files and drive size, times the check's (default 4)
# Columns: debugfs lsdel's deleted inodes (of them with blocks in use again), deleted inodes shown,
# deleted files written, byte-equal, not equal with a row that says so (blocks taken, bitmap
# unreadable), not equal with a row that blames something else (a read error), not equal under "Completed"
# (must be 0), files not written as all their blocks are other files' now, files whose inodes no
# longer record their blocks (the kernel's deletions), deleted folders shown as live lost folders
# (must be 0).
# Not a test: nothing fails on a miss.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
probe=${1:-$root/build/tools/qv-probe}
[ -x "$probe" ] || { echo "ext2_used_drives: no qv-probe at $probe" >&2; exit 2; }
work=${2:-/tmp/qv-bench-used}
scale=${3:-4}
names=()
for t in ext2 ext3; do for b in 1k 4k; do for v in a b c full; do names+=("$t-$b-$v"); done; done; done
recipe="$scale $(cat "$root/tools/fixtures/used_drives.py" "$root/tools/fixtures/build-used-drives.sh" | sha256sum | cut -c1-16)"
if [ "$(cat "$work/.recipe" 2>/dev/null)" != "$recipe" ]; then
  echo "building ${#names[@]} drives ..." >&2
  rm -rf "$work"
  "$root/tools/fixtures/build-used-drives.sh" "$work" "$scale" "${names[@]}"
  echo "$recipe" > "$work/.recipe"
fi
PYTHONDONTWRITEBYTECODE=1 python3 - "$root" "$probe" "$work" "${names[@]}" <<'PY'
import os, sys
root, probe, work, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
sys.path.insert(0, os.path.join(root, "tests", "integration", "ext2"))
import used_drive_report

head = ("drive", "lsdel", "shown", "written", "equal", "honest", "other", "Completed!=", "all taken", "cleared",
        "lost folders")
print("%-14s %11s %6s %8s %6s %7s %6s %11s %10s %8s %13s" % head)
totals = [0] * 10
for name in names:
    f = used_drive_report.examine(probe, os.path.join(work, "used-%s.img" % name))
    row = [f.lsdel, f.shown, f.written, f.equal, f.honest, f.other_row, f.completed_wrong, f.all_taken, f.gone_count,
           len(f.lost_deleted_folders)]
    totals = [a + b for a, b in zip(totals, row)]
    print("%-14s %6d (%2d) %6d %8d %6d %7d %6d %11d %10d %8d %13d" % ((name, row[0], f.lsdel_reused) + tuple(row[1:])))
print("%-14s %6d      %6d %8d %6d %7d %6d %11d %10d %8d %13d" % (("all",) + tuple(totals)))
PY
