"""Search Deleted and Lost and Recover All on a drive used after a deletion (tools/fixtures/used_drives.py),
every written file held against the drive's manifest of the originals. Shared by the check of these
drives and by bench/ext2_used_drives.sh, which prints the figures as a table."""
import hashlib
import json
import os
import re
import tempfile

import probe  # noqa: E402 (puts tools/fixtures on the path)
import ext2fixture
import used_drives

START = 2048
CLOSING = ("Completed", "Incomplete", "Not recovered", "Skipped")
GONE_ROW = re.compile(r"^(\d+) deleted file\(s\) not recovered: their data blocks are no longer recorded \((.*)\)$")


def file_rows(run):
    """{path written: [(text, status), ...]}: the rows after each file's "Started" row, up to its closing row."""
    rows, current = {}, None
    for _, _, text, status in run.logs:
        if status == "Started" and text.startswith("/"):
            current = rows.setdefault(text, [])
        elif current is not None:
            current.append((text, status))
            if status in CLOSING:
                current = None
    return rows


def lsdel(image):
    """{inode: (free blocks, blocks)} of the deleted inodes debugfs lsdel lists."""
    out = ext2fixture.debugfs(image, ["lsdel"], strict=False)["lsdel"]
    found = {}
    for line in out.decode().splitlines():
        m = re.match(r"^\s*(\d+)\s+\d+\s+\d+\s+\d+\s+(\d+)/\s*(\d+)", line)
        if m:
            found[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
    return found


class Figures:
    """What one drive gave: the table's figures, and the faults the check reports."""

    def __init__(self):
        self.shown = self.written = self.equal = self.honest = self.other_row = self.completed_wrong = 0
        self.taken_rows = self.all_taken = self.lsdel = self.lsdel_reused = 0
        self.gone_row = None
        self.gone_count = 0  # deleted files whose inodes no longer record their blocks
        self.lost_deleted_folders = []  # deleted folders shown as live ones
        self.lsdel_inodes = []
        self.run = None
        self.faults = []


def examine(probe_path, image):
    """Runs the probe on IMAGE (a disk of used_drives.py) and holds what it wrote against the manifest."""
    manifest = json.load(open(image + ".json"))
    deleted = {int(k): v for k, v in manifest["deleted"].items()}
    folders = {int(k): v for k, v in manifest["folders"].items()}
    f = Figures()
    listed = lsdel("%s?offset=%d" % (image, START * 512))
    f.lsdel = len(listed)
    f.lsdel_inodes = sorted(listed)
    f.lsdel_reused = sum(1 for free, total in listed.values() if free < total)
    with tempfile.TemporaryDirectory() as out:
        run = probe.run(probe_path, [image], ["partitions", "open", "0", "deleted-lost", "tree", "recover", "all", out],
                        timeout=300)
        under_deleted = [e for e in run.entries if e[1] == 0x0FFFFFFF]
        f.shown = len(under_deleted)
        for e in run.entries:
            inode, kind = e[0], e[2]
            if inode in folders and kind == "dir" and e[-1] in (b"Folder %d" % inode, b"Inode%d" % inode):
                f.lost_deleted_folders.append("%s (inode %d) shown as %r" % (folders[inode], inode, e[-1]))
        rows = file_rows(run)
        base = os.path.join(out, "#Root", "Deleted Files")
        for e in under_deleted:
            inode = e[0]
            path = os.path.join(base, "Inode #%d" % inode)
            if not os.path.exists(path) or inode in folders:
                continue
            f.written += 1
            got = open(path, "rb").read()
            file_log = rows.get(path, [])
            status = file_log[-1][1] if file_log else "(no row)"
            if any(s == "Blocks taken" for _, s in file_log):
                f.taken_rows += 1
            if inode not in deleted:
                f.faults.append("Inode #%d written, but no deleted file of the manifest had it" % inode)
                continue
            name, size, digest, _ = deleted[inode]
            original = used_drives.content(name, 0, size)
            if hashlib.sha256(original).hexdigest() != digest:
                f.faults.append("manifest of %s does not match its bytes" % name)
            if got == original:
                f.equal += 1
                continue
            if status == "Completed":
                f.completed_wrong += 1
                f.faults.append("Inode #%d (%s) holds other bytes under \"Completed\"" % (inode, name))
                continue
            if not any(s in ("Blocks taken", "Bitmap unreadable") for _, s in file_log):
                f.other_row += 1  # not "Completed", but the rows blame something else (a read error)
                continue
            f.honest += 1
            # What was written as the file's is the file's: each block is its own bytes or zeros.
            block = used_drives_block(image)
            for at in range(0, len(got), block):
                part = got[at:at + block]
                if part != original[at:at + block] and part.count(0) != len(part):
                    if any(s == "Blocks taken" for _, s in file_log):
                        f.faults.append("Inode #%d (%s): block %d is neither its bytes nor zeros" %
                                        (inode, name, at // block))
                    break
        f.all_taken = sum(1 for path, log in rows.items() if path.startswith(base + "/") and
                          any(t.startswith("All ") and s == "Blocks taken" for t, s in log))
        for _, _, text, _ in run.logs:
            m = GONE_ROW.match(text)
            if m:
                f.gone_count, f.gone_row = int(m.group(1)), m.group(2)
        f.run = run
    return f


def used_drives_block(image):
    m = re.search(r"-(\d)k-", os.path.basename(image))
    return int(m.group(1)) * 1024 if m else 1024
