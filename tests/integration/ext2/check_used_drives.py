#!/usr/bin/env python3
"""Drives used after a deletion (tools/fixtures/build-used-drives.sh, built by this check in a
temporary folder): files written by the kernel on a loop mount, a tenth of them and three folders
removed by `debugfs rm`, three by the kernel, then the drive used on. Search Deleted and Lost and
Recover All, every written file held against the manifest of the originals:

  - a deleted file comes back under "Completed" only with its own bytes; one whose blocks other
    files hold now says so in its rows and holds nothing but its own bytes and zeros
  - every inode `debugfs lsdel` lists is shown under "Deleted Files"
  - a deleted folder is never shown as a live lost folder ("Folder N", "InodeN")
  - the row of deleted files whose blocks the kernel cleared names ext3 on ext3 drives only

Exits 77 (skipped) where loop mounts are not permitted.

  check_used_drives.py PROBE
"""
import os
import subprocess
import sys
import tempfile

import probe
import used_drive_report

HERE = os.path.dirname(os.path.abspath(__file__))
BUILDER = os.path.join(HERE, "..", "..", "..", "tools", "fixtures", "build-used-drives.sh")
SKIPPED = 77
# Nothing more written (its deleted folders keep their blocks), a fifth more, the names written
# again, and the drive written full (every block of the deleted files taken, indirect ones too).
DRIVES = ["ext2-1k-a", "ext3-4k-a", "ext2-1k-b", "ext3-4k-c", "ext2-4k-full", "ext3-1k-full"]


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    if os.geteuid() != 0:
        print("skipped: loop mounts need root")
        return SKIPPED
    status = 0
    taken = 0
    with tempfile.TemporaryDirectory() as work:
        built = subprocess.run([BUILDER, work, "1"] + DRIVES, capture_output=True)
        if built.returncode != 0:
            if b"mount" in built.stderr:
                print("skipped: a loop mount is not permitted here\n" + built.stderr.decode(errors="replace"))
                return SKIPPED
            raise AssertionError("build-used-drives.sh failed:\n" + built.stderr.decode(errors="replace"))
        for name in DRIVES:
            image = os.path.join(work, "used-%s.img" % name)
            f = used_drive_report.examine(argv[1], image)
            fails = probe.Failures("%s: deleted files and folders as the drive holds them now" % name)
            fails.items += f.faults
            fails.expect(f.completed_wrong == 0, "%d file(s) with other bytes under \"Completed\"" % f.completed_wrong)
            fails.items += ["deleted folder %s" % x for x in f.lost_deleted_folders]
            shown = {e[0] for e in f.run.entries if e[1] == 0x0FFFFFFF}
            missing = sorted(set(f.lsdel_inodes) - shown)
            fails.expect(not missing, "inodes debugfs lsdel lists are not shown: %r" % missing)
            reason = "ext3 clears them on delete" if name.startswith("ext3") else "Linux clears them on delete"
            # Nothing is written after the kernel's deletions on variant a: they stay deleted there.
            if name.endswith("-a") or f.gone_row is not None:
                fails.expect(f.gone_row == reason, "the row of cleared deleted files says %r, not %r" %
                             (f.gone_row, reason))
            if name.endswith("-full"):
                fails.expect(f.all_taken > 0, "no deleted file lost all its blocks on a drive written full")
            taken += f.taken_rows + f.all_taken
            status |= fails.report()
    if taken == 0:
        print("FAIL: no deleted file of any drive lost blocks to other files: the drives show no reuse")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
