// The raw scans: sectors that begin a path table or a directory, read one by one from sector 16
// to the end of the medium, and the trees built from what they found. Every record is read only
// where it lies inside the sector.
#include "cdengine/raw_scan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cdengine/directory_record.h"
#include "cdengine/lost_directory.h"
#include "cdengine/path_tables.h"
#include "cdengine/scan_evidence.h"
#include "cdengine/tree_supplement.h"
#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

namespace {

constexpr std::uint32_t kMaxScannedTableSectors = 1024;
constexpr std::uint64_t kScanReadsPerSector = 4;
constexpr std::size_t kTableMinEnd = 50;

// Reads sector S into a fresh 0xF6-filled buffer. 1 read with bytes, 0 delivered no bytes, -1 failed.
// The raw scans read the medium sector by sector through it: Stop ends them as the medium's end does.
int ReadOne(CCDReader& reader, std::uint32_t s, std::vector<std::uint8_t>& sector, std::uint32_t& got) {
  sector.assign(kSectorSize, kFillByte);
  if (reader.PumpWhileReading() && !reader.app->imageOpening) {
    reader.scanStopped = true;
    got = 0;
    return 0;
  }
  if (!reader.ReadSectors(s, 1, sector, got)) return -1;
  return got == 0 ? 0 : 1;
}

bool PlausibleDate(platform::ByteReader r, std::size_t pos) {
  const std::uint8_t month = r.U8(pos + dirrec::kDateMonth);
  const std::uint8_t day = r.U8(pos + dirrec::kDateDay);
  const std::uint8_t hour = r.U8(pos + dirrec::kDateHour);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23;
}

// Calls VISIT with each record of one sector of a directory, "." and ".." of its first aside.
template <typename Visit>
void ForEachRecord(std::span<const std::uint8_t> sector, bool first, Visit visit) {
  WalkRecords(sector, first ? FirstRealRecord(sector) : 0, [&](std::span<const std::uint8_t> record) {
    const platform::ByteReader r(record);
    if (r.U8(dirrec::kNameLength) == 0) return;
    visit((r.U8(dirrec::kFlags) & dirrec::kFlagDirectory) != 0, r.Le32(dirrec::kExtent), r.Le32(dirrec::kDataLength));
  });
}

}  // namespace

void ScanPathTableSectors(CCDReader& reader) {
  reader.pathTableRuns.clear();
  reader.jolietPathTableRuns = 0;
  const std::uint64_t medium = reader.MediumSectors();
  // Candidates whose records run on into later sectors read those again; a crafted disc could make
  // every sector such a candidate, so the reads of one scan are bounded by a multiple of the medium.
  std::uint64_t readsLeft =
      std::min<std::uint64_t>(medium, 0xFFFFFFFFull) * kScanReadsPerSector + kMaxScannedTableSectors;
  std::vector<std::uint8_t> sector;
  for (std::uint64_t s = vd::kFirstDescriptorSector; s < medium && readsLeft > 0; ++s) {
    std::uint32_t got = 0;
    --readsLeft;
    const int r = ReadOne(reader, static_cast<std::uint32_t>(s), sector, got);
    if (r < 0) continue;
    if (r == 0) break;
    platform::ByteReader first(sector);
    // The root's record: a name of one zero byte and its pad, its own parent (1, in either byte
    // order), a sector.
    if (first.U8(ptrec::kNameLength) != 1 || first.U8(ptrec::kParent) > 1 || first.U8(ptrec::kParent + 1) > 1 ||
        first.U8(ptrec::kName) != 0 || first.U8(ptrec::kName + 1) != 0 || first.Le32(ptrec::kExtent) == 0) {
      continue;
    }
    // Walk the records that follow the root's, reading on into further sectors as they run on.
    std::vector<std::uint8_t> table = sector;
    std::uint32_t spanned = 1;
    bool consistent = false;
    std::size_t pos = ptrec::kSecondRecord;
    for (;;) {
      if (pos + ptrec::kName >= table.size() ||
          pos + PathRecordLength(table[std::min(pos + ptrec::kNameLength, table.size() - 1)]) > table.size()) {
        // The record runs past the sectors read: read the next one, or take the table as it stands.
        std::vector<std::uint8_t> next;
        std::uint32_t more = 0;
        if (spanned >= kMaxScannedTableSectors || s + spanned >= medium || readsLeft == 0 ||
            (--readsLeft, ReadOne(reader, static_cast<std::uint32_t>(s + spanned), next, more) <= 0)) {
          consistent = true;
          break;
        }
        table.insert(table.end(), next.begin(), next.end());
        ++spanned;
        continue;
      }
      const std::uint8_t length = table[pos + ptrec::kNameLength];
      if (length == kFillByte && pos >= kTableMinEnd) {
        consistent = true;
        break;
      }
      if (length == 0) {
        // A table shorter than a few records (one of the root alone is 10 bytes) ends where the
        // rest of its sector is zero.
        consistent = pos > kTableMinEnd || std::all_of(table.begin() + static_cast<std::ptrdiff_t>(pos),
                                                       table.begin() + static_cast<std::ptrdiff_t>(kSectorSize),
                                                       [](std::uint8_t b) { return b == 0; });
        break;
      }
      if ((length & 1) && table[pos + ptrec::kName + length] != 0) break;  // a pad byte must be zero
      pos += PathRecordLength(length);
    }
    if (!consistent) continue;
    PathTableRun run;
    run.firstSector = static_cast<std::uint32_t>(s);
    run.sectorCount = spanned;
    run.tableType = first.U8(ptrec::kParent) == 1 ? PathTableType::L : PathTableType::M;
    run.nameKind = first.U8(ptrec::kSecondRecord + ptrec::kName) == 0 ? NameKind::Joliet : NameKind::Iso9660;
    run.rootExtent = TableU32(first, run.tableType, ptrec::kExtent);
    // A table of the root alone has no name to tell its kind by; it serves as an ISO 9660 table,
    // whose root directory is then walked whole.
    if (first.U8(ptrec::kSecondRecord + ptrec::kNameLength) == 0) {
      run.nameKind = NameKind::Iso9660;
      run.rootOnly = true;
    }
    if (run.nameKind == NameKind::Joliet) ++reader.jolietPathTableRuns;
    reader.pathTableRuns.push_back(run);
  }
}

void ScanDirectorySectors(CCDReader& reader, std::uint32_t firstSector) {
  reader.dirSectorRuns.clear();
  reader.descriptorSectors.clear();
  const std::uint64_t medium = reader.MediumSectors();
  std::vector<std::uint8_t> sector, more;
  for (std::uint64_t s = firstSector; s < medium;) {
    std::uint32_t got = 0;
    const int r = ReadOne(reader, static_cast<std::uint32_t>(s), sector, got);
    if (r < 0) {
      ++s;
      continue;
    }
    if (r == 0) break;
    platform::ByteReader b(sector);
    // "." (naming the sector itself) and ".." lead the directory; either may carry a system-use
    // area after its one-byte name (Rock Ridge), so each is at least 34 bytes long.
    const std::size_t dotDot = b.U8(dirrec::kLength);
    const std::size_t firstReal = dotDot + b.U8(dotDot + dirrec::kLength);
    if (dotDot < dirrec::kMinLength || b.Le32(dirrec::kExtent) != s || b.U8(dirrec::kNameLength) != 1 ||
        b.U8(dirrec::kName) != 0 || b.U8(dotDot + dirrec::kLength) < dirrec::kMinLength ||
        b.U8(dotDot + dirrec::kNameLength) != 1 || b.U8(dotDot + dirrec::kName) != 1 ||
        b.U8(firstReal + dirrec::kLength) < dirrec::kMinLength) {
      if (got == kSectorSize && IsVolumeDescriptor(sector))
        reader.descriptorSectors.push_back(static_cast<std::uint32_t>(s));
      ++s;
      continue;
    }
    // Records never cross a sector, so a sector's unused tail says nothing about where the
    // directory ends: its "." record gives its length.
    DirSectorRun run;
    run.firstSector = static_cast<std::uint32_t>(s);
    run.kind = b.U8(firstReal + dirrec::kName) == 0 ? NameKind::Joliet : NameKind::Iso9660;
    run.parent = b.Le32(dotDot + dirrec::kExtent);
    run.root = run.parent == s;
    const std::uint64_t length = b.Le32(dirrec::kDataLength);
    const std::uint64_t wanted = std::max<std::uint64_t>(1, (length + kSectorSize - 1) / kSectorSize);
    run.sectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>({wanted, medium - s, kMaxDirectorySectors}));
    if (got == kSectorSize && run.sectorCount == wanted) {
      // The first sector's records must look like records with dates; a fill or a broken record
      // means the sector was not read as written.
      run.complete = 1;
      for (std::size_t pos = firstReal; pos < kSectorSize;) {
        const std::uint8_t recordLength = sector[pos + dirrec::kLength];
        if (recordLength == 0) break;
        if ((recordLength == kFillByte && IsFillAt(sector, pos)) || recordLength < dirrec::kMinLength ||
            pos + recordLength > kSectorSize || !PlausibleDate(b, pos)) {
          run.complete = 0;
          break;
        }
        pos += recordLength;
      }
    }
    // The folders its records list, from every sector of it that reads.
    const auto noteFolder = [&](bool folder, std::uint32_t extent, std::uint32_t length) {
      if (folder && extent != run.firstSector) run.childFolders.push_back(extent);
      if (!folder && length != 0) run.files.emplace_back(extent, (length + kSectorSize - 1) / kSectorSize);
    };
    ForEachRecord(sector, true, noteFolder);
    for (std::uint32_t i = 1; i < run.sectorCount; ++i) {
      std::uint32_t moreGot = 0;
      const int m = ReadOne(reader, static_cast<std::uint32_t>(s + i), more, moreGot);
      if (m == 0) break;
      if (m > 0) ForEachRecord(more, false, noteFolder);
    }
    reader.dirSectorRuns.push_back(std::move(run));
    reader.directorySectorsFound = 1;
    s += reader.dirSectorRuns.back().sectorCount;
  }
}

namespace {

// A tree's root: its extent, and its run when the scan found one there. BY_LISTING when nothing
// but the folders' listing of one another chose it.
struct TreeRoot {
  std::uint32_t extent = 0;
  const DirSectorRun* run = nullptr;
  bool byListing = false;
};

// The kind of tree a path table belongs to: that of the directory its root record names when the
// scan found it (a table of the root alone has no name to tell its kind by), else its names'.
NameKind TableKind(const CCDReader& reader, const PathTableRun& table) {
  const DirSectorRun* run = FindDirSectorRun(reader, table.rootExtent);
  return run != nullptr ? run->kind : table.nameKind;
}

// A table of the root alone whose root's first sector was lost tells its kind by the records of
// the root's next sector, where the root runs on.
void SettleRootOnlyTables(CCDReader& reader) {
  std::vector<std::uint8_t> sector;
  for (PathTableRun& table : reader.pathTableRuns) {
    std::uint32_t got = 0;
    if (!table.rootOnly || FindDirSectorRun(reader, table.rootExtent) != nullptr ||
        table.rootExtent + 1ull >= reader.MediumSectors() || ReadOne(reader, table.rootExtent + 1, sector, got) <= 0 ||
        got != kSectorSize) {
      continue;
    }
    if (ContinuesDirectory(sector, true)) table.nameKind = NameKind::Joliet;
  }
}

// The root of the tree of KIND: the directory a path table of that tree names in its first record;
// failing that, the folder of that tree that no other folder lists and below which the most folders
// lie. A "." and ".." that name the same extent do not make a folder the root (xorriso writes every
// Joliet folder so), but a ".." that names another folder makes it a child: where every folder that
// nothing lists names a parent, the root was lost, and it is the lost folder most of them name.
std::optional<TreeRoot> ChooseRoot(const CCDReader& reader, NameKind kind) {
  // The newest session's tables lie after the older ones'.
  for (auto table = reader.pathTableRuns.rbegin(); table != reader.pathTableRuns.rend(); ++table) {
    if (TableKind(reader, *table) == kind)
      return TreeRoot{table->rootExtent, FindDirSectorRun(reader, table->rootExtent)};
  }
  std::unordered_map<std::uint32_t, const DirSectorRun*> runAt;
  std::unordered_set<std::uint32_t> listed;
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (run.kind != kind) continue;
    runAt.emplace(run.firstSector, &run);
    listed.insert(run.childFolders.begin(), run.childFolders.end());
  }
  // Each folder is counted below the first candidate that reaches it, so that the counts of a disc
  // of many runs cost one pass over them.
  std::unordered_set<std::uint32_t> reached;
  const auto foldersBelow = [&](const DirSectorRun& top) {
    std::size_t count = 0;
    std::vector<const DirSectorRun*> stack{&top};
    reached.insert(top.firstSector);
    while (!stack.empty()) {
      const DirSectorRun* run = stack.back();
      stack.pop_back();
      // A folder whose directory was lost is below as well; only what was found leads further.
      for (std::uint32_t child : run->childFolders) {
        if (!reached.insert(child).second) continue;
        ++count;
        const auto at = runAt.find(child);
        if (at != runAt.end()) stack.push_back(at->second);
      }
    }
    return count;
  };
  bool unlistedRoots = false;
  std::map<std::uint32_t, std::size_t> namedParents;
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (run.kind != kind || listed.count(run.firstSector) != 0) continue;
    unlistedRoots = unlistedRoots || run.root;
    if (!run.root && runAt.count(run.parent) == 0) ++namedParents[run.parent];
  }
  if (!unlistedRoots && !namedParents.empty()) {
    const auto most = std::max_element(namedParents.begin(), namedParents.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return TreeRoot{most->first, FindDirSectorRun(reader, most->first)};
  }
  const DirSectorRun* best = nullptr;
  std::size_t mostBelow = 0;
  for (bool unlistedOnly : {true, false}) {  // folders that all list one another: any of them
    for (const DirSectorRun& run : reader.dirSectorRuns) {
      if (run.kind != kind || (unlistedOnly && (listed.count(run.firstSector) != 0 || !run.root)) ||
          reached.count(run.firstSector) != 0) {
        continue;
      }
      const std::size_t below = foldersBelow(run);
      if (best == nullptr || below > mostBelow || (below == mostBelow && run.complete && !best->complete)) {
        best = &run;
        mostBelow = below;
      }
    }
    if (best != nullptr) break;
  }
  if (best == nullptr) return std::nullopt;
  return TreeRoot{best->firstSector, best, true};
}

// The extents of the files of some bytes that a directory run lists, from every sector that reads.
std::vector<std::uint32_t> FilesOf(CCDReader& reader, const DirSectorRun& run) {
  std::vector<std::uint32_t> files;
  std::vector<std::uint8_t> sector;
  for (std::uint32_t i = 0; i < run.sectorCount; ++i) {
    std::uint32_t got = 0;
    const int r = ReadOne(reader, run.firstSector + i, sector, got);
    if (r == 0) break;
    if (r < 0) continue;
    ForEachRecord(sector, i == 0, [&](bool folder, std::uint32_t extent, std::uint32_t length) {
      if (!folder && length != 0) files.push_back(extent);
    });
  }
  return files;
}

// How far below the root of its tree the folder TOP lies, as the other tree, whose root is OTHER,
// places the files below TOP (both trees record each file at its one extent); none when no file
// tells. A folder that nothing lists and whose ".." names itself may be a root or the child of a
// lost one: this tells them apart.
std::optional<std::size_t> DepthByOtherTree(CCDReader& reader, const DirSectorRun& top, const DirSectorRun& other) {
  const auto walk = [&](const DirSectorRun& from, const auto& visit) {
    std::unordered_map<std::uint32_t, const DirSectorRun*> runAt;
    for (const DirSectorRun& run : reader.dirSectorRuns) {
      if (run.kind == from.kind) runAt.emplace(run.firstSector, &run);
    }
    std::vector<std::pair<const DirSectorRun*, std::size_t>> level{{&from, 0}}, next;
    std::unordered_set<std::uint32_t> seen{from.firstSector};
    while (!level.empty()) {
      for (const auto& [run, depth] : level) {
        if (visit(*run, depth)) return;
        for (std::uint32_t child : run->childFolders) {
          const auto at = runAt.find(child);
          if (at != runAt.end() && seen.insert(child).second) next.emplace_back(at->second, depth + 1);
        }
      }
      level.swap(next);
      next.clear();
    }
  };
  std::unordered_map<std::uint32_t, std::size_t> depthOf;
  walk(other, [&](const DirSectorRun& run, std::size_t depth) {
    for (std::uint32_t file : FilesOf(reader, run)) depthOf.emplace(file, depth);
    return reader.scanStopped;
  });
  std::optional<std::size_t> found;
  walk(top, [&](const DirSectorRun& run, std::size_t depth) {
    for (std::uint32_t file : FilesOf(reader, run)) {
      const auto at = depthOf.find(file);
      if (at != depthOf.end() && at->second >= depth) {
        found = at->second - depth;
        return true;
      }
    }
    return reader.scanStopped;
  });
  return found;
}

bool HasTables(const CCDReader& reader, NameKind kind) {
  return std::any_of(reader.pathTableRuns.begin(), reader.pathTableRuns.end(),
                     [&](const PathTableRun& t) { return TableKind(reader, t) == kind; });
}

// Lists the folder EXTENT (a found folder named by its extent, or the lost parent of found
// folders) below PARENT_KEY; a found folder's date and length come from its "." record.
void ListFoundFolder(CCDReader& reader, std::uint32_t extent, std::uint32_t parentKey, bool found,
                     std::string name = {}) {
  DirEntryNode node;
  node.type = kTypeFolder;
  node.name = name.empty() ? "Folder " + std::to_string(extent) : std::move(name);
  node.extent = extent;
  node.parentKey = parentKey;
  if (reader.ListEntry(node)) {
    reader.cursor = 0;
    reader.frame->StartProgress();
    reader.frame->AttachPanes();
  }
  ++reader.foldersCounted;
  if (found) {
    reader.visitedDirs.push_back({node.name, extent});
    ReadFolderDateAndSize(reader);
  }
  reader.frame->StepProgress(static_cast<std::uint32_t>(reader.listed), kTypeFolder, node.name.c_str(), parentKey,
                             node.name.size(), extent);
}

// Which found folders whose ".." names themselves (which tells no parent) are listed: none, while
// the ISO 9660 tree may yet place their files; those holding a file the tree does not show yet,
// after it did; or all, where there is no ISO 9660 tree.
enum class SelfNamed { Later, Unshown, All };

// The folders of the tree of KIND whose ROOT was walked that the walk did not reach: their
// parent's directory, and its record of them, was lost. Each is listed as a found folder named by
// its extent: below its parent where the tree holds it (the root among them), else below a folder
// for the lost parent its ".." names, in Lost Folder(s) (folders whose ".." names one lost parent
// were siblings); a folder whose ".." names itself goes in Lost Folder(s), as SELF_NAMED says.
// Then they are walked with all below them.
void ListFoundFolders(CCDReader& reader, NameKind kind, const TreeRoot& root, SelfNamed selfNamed) {
  std::unordered_set<std::uint32_t> placed{root.extent}, listed, shownFiles;
  for (const DirEntryNode& e : reader.entries) {
    if (e.type == kTypeFolder) placed.insert(e.extent);
  }
  if (selfNamed == SelfNamed::Unshown && reader.treeView != nullptr) {
    for (const TreeItemNode& n : reader.treeView->Nodes()) {
      if (n.type == kTypeFile) shownFiles.insert(n.key);
    }
  }
  const auto listedSelfNamed = [&](const DirSectorRun& run) {
    if (!run.root || selfNamed == SelfNamed::All) return true;
    return selfNamed == SelfNamed::Unshown && std::any_of(run.files.begin(), run.files.end(), [&](const auto& f) {
             return shownFiles.count(f.first) == 0;
           });
  };
  // A tree's folders lie after its root; where a path table or the ".." of its folders named the
  // root, a folder before it is an older session's.
  const auto ofTree = [&](const DirSectorRun& run) {
    return run.kind == kind && (root.byListing || run.firstSector > root.extent);
  };
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (ofTree(run)) listed.insert(run.childFolders.begin(), run.childFolders.end());
  }
  std::vector<const DirSectorRun*> tops;
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (ofTree(run) && placed.count(run.firstSector) == 0 && listed.count(run.firstSector) == 0 &&
        listedSelfNamed(run)) {
      tops.push_back(&run);
    }
  }
  if (tops.empty()) return;
  reader.visitedDirs.clear();
  std::unordered_set<std::uint32_t> lostParents;
  bool lostListed = placed.count(kLostFoldersKey) != 0;
  for (const DirSectorRun* run : tops) {
    std::uint32_t parentKey = kLostFoldersKey;
    if (run->parent == root.extent) {
      parentKey = 0;
    } else if (!run->root && placed.count(run->parent) != 0) {
      parentKey = run->parent;
    }
    if (parentKey == kLostFoldersKey && !lostListed) {
      lostListed = true;
      ListFoundFolder(reader, kLostFoldersKey, 0, false, kLostFoldersName);
    }
    if (parentKey == kLostFoldersKey && !run->root) {
      if (lostParents.insert(run->parent).second) ListFoundFolder(reader, run->parent, kLostFoldersKey, false);
      parentKey = run->parent;
    }
    ListFoundFolder(reader, run->firstSector, parentKey, true);
  }
  const std::string text =
      std::to_string(tops.size()) + " folders whose parent's record was lost are listed by their sector";
  LogScanRow(reader, nullptr, text, "Folders found", kCdIconError);
  reader.cursor = 0;
  WalkDirectoryRecords(reader, 1, kind == NameKind::Joliet, static_cast<std::uint32_t>(reader.listed), 0, 0, false);
  reader.visitedDirs.clear();
}

// Walks the tree of KIND from ROOT, the folders its path tables name when a folder sector was
// lost, and the folders found below it that neither reached (see ListFoundFolders), without the
// completion row. True when every directory of it read whole.
bool ReadTree(CCDReader& reader, NameKind kind, const TreeRoot& root, SelfNamed selfNamed) {
  const bool joliet = kind == NameKind::Joliet;
  reader.nameKindSettled = 1;
  reader.folderSectorsLost = 0;
  const std::uint32_t bytes =
      root.run != nullptr ? root.run->sectorCount * kSectorSize : LostDirectoryBytes(reader, root.extent, joliet);
  WalkDirectoryRecords(reader, 0, joliet, 0, root.extent, bytes, false);
  if (reader.walkAborted) return false;
  bool whole = root.run != nullptr && reader.folderSectorsLost == 0;
  if (!whole && HasTables(reader, kind)) {
    // Only the tables of this root: those of another session name other folders.
    std::vector<PathTableRun> all = reader.pathTableRuns;
    std::erase_if(reader.pathTableRuns, [&](const PathTableRun& t) { return t.rootExtent != root.extent; });
    ReadPathTableTree(reader, false, true, joliet, kind, false);
    reader.pathTableRuns = std::move(all);
  }
  reader.visitedDirs.clear();
  if (reader.walkAborted) return false;
  ListFoundFolders(reader, kind, root, selfNamed);
  if (reader.walkAborted) return false;
  // A folder of the tree that the walk did not reach (its parent's record lost) leaves it short.
  std::unordered_set<std::uint32_t> placed{root.extent};
  for (const DirEntryNode& e : reader.entries) {
    if (e.type == kTypeFolder) placed.insert(e.extent);
  }
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (run.kind == kind && placed.count(run.firstSector) == 0) whole = false;
  }
  return whole;
}

// The ISO 9660 tree at ROOT as a volume, with the first of its L and M path tables the scan found.
VolumeInfo IsoVolume(const CCDReader& reader, const TreeRoot& root) {
  VolumeInfo v;
  v.rootExtent = root.extent;
  v.rootDataLength = root.run != nullptr ? root.run->sectorCount * kSectorSize : kSectorSize;
  for (const PathTableRun& table : reader.pathTableRuns) {
    if (TableKind(reader, table) != NameKind::Iso9660 || table.rootExtent != root.extent) continue;
    std::uint32_t& at = table.tableType == PathTableType::L ? v.lPathTable : v.mPathTable;
    if (at != 0) continue;
    at = table.firstSector;
    v.pathTableSize = std::max(v.pathTableSize, table.sectorCount * kSectorSize);
  }
  return v;
}

// One row for the files of folders the scan found that the tree does not show (a folder whose
// parent's record was lost and that neither tree placed, files one tree hides from the other),
// counted once however many trees list them.
void ReportFoldersNotShown(CCDReader& reader) {
  // The sectors each file shown spans, by its first sector: a file of several extents covers them.
  std::map<std::uint32_t, std::uint64_t> shown;
  const auto noteShown = [&](std::uint32_t extent, std::uint64_t size) {
    if (size == 0) return;
    std::uint64_t& end = shown[extent];
    end = std::max(end, extent + (size + kSectorSize - 1) / kSectorSize);
  };
  if (reader.treeView != nullptr) {
    for (const TreeItemNode& n : reader.treeView->Nodes()) {
      if (n.type == kTypeFile) noteShown(n.key, n.size);
    }
  }
  for (const DirEntryNode& e : reader.entries) {
    if (e.type == kTypeFile) noteShown(e.extent, e.size);
  }
  const auto isShown = [&](std::uint32_t extent) {
    auto it = shown.upper_bound(extent);
    return it != shown.begin() && extent < (--it)->second;
  };
  std::set<std::uint32_t> missing;
  std::uint32_t folders[2] = {0, 0};
  std::vector<std::uint8_t> sector;
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    bool holdsMissing = false;
    for (std::uint32_t i = 0; i < run.sectorCount; ++i) {
      std::uint32_t got = 0;
      const int r = ReadOne(reader, run.firstSector + i, sector, got);
      if (r == 0) return;
      if (r < 0) continue;
      ForEachRecord(sector, i == 0, [&](bool folder, std::uint32_t extent, std::uint32_t length) {
        if (folder || length == 0 || isShown(extent)) return;
        missing.insert(extent);
        holdsMissing = true;
      });
    }
    if (holdsMissing) ++folders[run.kind == NameKind::Joliet ? 0 : 1];
  }
  if (missing.empty()) return;
  const std::string text = std::to_string(missing.size()) + " files found in " +
                           std::to_string(std::max(folders[0], folders[1])) +
                           " folders on the CDROM are not in the tree";
  LogScanRow(reader, nullptr, text, "Files not placed", kCdIconError);
}

}  // namespace

void RunRawScanFallback(CCDReader& reader, FallbackForm /*form*/) {
  reader.FreeEntryList();  // what an earlier scan listed is not this disc's
  reader.directorySectorsFound = 0;
  reader.treeWalkEnded = false;
  ScanPathTableSectors(reader);
  ScanDirectorySectors(reader, vd::kFirstDescriptorSector);
  if (reader.scanStopped) return;
  DropWhatIsNotTheDiscs(reader);
  SettleRootOnlyTables(reader);
  if (ReadNewestSession(reader)) return;
  std::optional<TreeRoot> joliet = ChooseRoot(reader, NameKind::Joliet);
  const std::optional<TreeRoot> iso = ChooseRoot(reader, NameKind::Iso9660);
  // A Joliet root chosen by the listing alone whose files the ISO 9660 tree places below its root is
  // a folder below a lost root that nothing names: the ISO 9660 tree is shown.
  if (joliet && joliet->byListing && joliet->run != nullptr && iso && iso->run != nullptr) {
    const std::optional<std::size_t> depth = DepthByOtherTree(reader, *joliet->run, *iso->run);
    if (depth && *depth > 0) {
      joliet.reset();
      LogScanRow(reader, nullptr, "The Joliet folders found have no root: the tree is the ISO 9660 tree",
                 "ISO 9660 names", kCdIconError);
    }
  }
  if (joliet) {
    const bool whole = ReadTree(reader, NameKind::Joliet, *joliet, iso ? SelfNamed::Later : SelfNamed::All);
    // What the Joliet tree lost, the ISO 9660 tree gives, as on a disc whose descriptors read.
    if (!reader.walkAborted && !whole && iso) {
      ListWhatJolietLost(reader, IsoVolume(reader, *iso));
      if (!reader.walkAborted && !reader.scanStopped)
        ListFoundFolders(reader, NameKind::Joliet, *joliet, SelfNamed::Unshown);
    }
  } else if (iso) {
    ReadTree(reader, NameKind::Iso9660, *iso, SelfNamed::All);
  }
  if (reader.walkAborted || reader.scanStopped || reader.listed == 0) return;
  ReportFoldersNotShown(reader);
  if (!reader.treeWalkEnded) EndTreeWalk(reader, static_cast<std::uint32_t>(reader.listed));
}

}  // namespace cd
