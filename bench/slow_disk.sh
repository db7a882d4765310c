#!/usr/bin/env bash
# Failing reads and times of both programs on a dying medium, beside ddrescue.
#   usage: bench/slow_disk.sh [QV_PROBE] [CD_PROBE] [WORKDIR] [DELAY_MS] [TREE_MIB]
#     QV_PROBE, CD_PROBE  the probes (default: build/tools/qv-probe, build/tools/cd_probe/cd-probe)
#     WORKDIR   where the images are built (default: /tmp/qv-bench-slow-disk)
#     DELAY_MS  each failing read takes this long, as on a drive that retries inside itself (default 0:
#               the counts do not depend on it; with 1000 the times are those of a dying disk)
#     TREE_MIB  size of the tree: files of /usr/share/doc and three larger generated files (default 40)
# One drive (ext2 by mke2fs -d on an MBR disk) and one disc (genisoimage -J -R) of the tree get 10 and
# 200 single bad sectors (128 KiB apart where there is room) and one scratch of 200 sectors through
# the largest file, through the read-fault shim (tools/fixtures/cd/read_fault_shim.c) in its two
# modes: "short" (a read that reaches a bad sector delivers what lies before it, as a drive does)
# and "whole" (every read that touches one fails). For each case: the failing reads of the walk and
# Recover All (qv-probe partitions open 0 recover all; cd-probe open-drive recover all), counted by
# the shim (QV_FAULT_COUNT_FILE), and of ddrescue's full run (-b 512 or 2048) on the same image and
# shim; the seconds of each; the files equal to the source byte for byte, from the damaged image and
# from ddrescue's rescued image. Target: at most 1.1 x ddrescue's failing reads, the same files back.
# Not a test: nothing fails on a miss.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
qv=${1:-$root/build/tools/qv-probe}
cd=${2:-$root/build/tools/cd_probe/cd-probe}
work=${3:-/tmp/qv-bench-slow-disk}
delay=${4:-0}
mib=${5:-40}
for tool in ddrescue mke2fs sfdisk genisoimage cc; do
  command -v "$tool" >/dev/null || {
    echo "slow_disk: $tool not found (bash scripts/install-deps.sh)" >&2
    exit 2
  }
done
mkdir -p "$work"
cc -shared -fPIC -O2 -o "$work/read_fault_shim.so" "$root/tools/fixtures/cd/read_fault_shim.c" -ldl
python3 "$root/tests/integration/slow_disk/slow_disk.py" bench "$qv" "$cd" "$work/read_fault_shim.so" "$work" \
  --delay-ms "$delay" --tree-mib "$mib"
