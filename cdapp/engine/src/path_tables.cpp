// Path tables: their records, and the folders they name listed and walked. Every record is read
// only where it lies inside the buffer.
#include "cdengine/path_tables.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "cdengine/directory_record.h"
#include "cdengine/lost_directory.h"
#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

std::uint16_t TableU16(const platform::ByteReader& table, PathTableType type, std::size_t at) {
  return type == PathTableType::L ? table.Le16(at) : table.Be16(at);
}
std::uint32_t TableU32(const platform::ByteReader& table, PathTableType type, std::size_t at) {
  return type == PathTableType::L ? table.Le32(at) : table.Be32(at);
}

std::size_t PathRecordLength(std::size_t nameLength) { return ptrec::kName + nameLength + (nameLength & 1); }

std::vector<PathTableFolder> ParsePathTable(std::span<const std::uint8_t> buffer, PathTableType type, bool joliet) {
  std::vector<PathTableFolder> folders;
  const platform::ByteReader table(buffer);
  for (std::size_t pos = 0; table.Has(pos, ptrec::kName);) {
    const std::size_t nameLength = table.U8(pos + ptrec::kNameLength);
    // A zero length ends the table; the fill of a sector that did not read ends what can be read.
    if (nameLength == 0 || (nameLength == kFillByte && IsFillAt(buffer, pos))) break;
    if (!table.Has(pos + ptrec::kName, nameLength)) break;
    const std::uint8_t* name = table.data() + pos + ptrec::kName;
    PathTableFolder folder;
    folder.name =
        joliet ? Ucs2BeToUtf8(name, nameLength) : std::string(reinterpret_cast<const char*>(name), nameLength);
    folder.extent = TableU32(table, type, pos + ptrec::kExtent);
    folder.parent = TableU16(table, type, pos + ptrec::kParent);
    folders.push_back(std::move(folder));
    pos += PathRecordLength(nameLength);
  }
  return folders;
}

namespace {

// Lists the folder of a path table as a folder node with its date and size from its "." record.
void ListPathTableFolder(CCDReader& reader, const std::string& name, std::uint32_t extent, std::uint32_t parentKey,
                         std::uint32_t& entryNumber, bool fromTable, bool joliet,
                         const std::set<std::uint32_t>* folderStarts = nullptr) {
  DirEntryNode node;
  node.type = kTypeFolder;
  node.name = name;
  node.extent = extent;
  node.parentKey = parentKey;
  const bool first = reader.ListEntry(std::move(node));
  ++reader.foldersCounted;
  if (fromTable) reader.visitedDirs.push_back({name, extent});
  if (first) {
    reader.cursor = 0;
    reader.frame->StartProgress();
    reader.frame->AttachPanes();
  }
  if (fromTable) {
    ReadFolderDateAndSize(reader);
    // A folder whose first sector was lost is read as far as its records continue.
    DirEntryNode& listed = reader.entries[reader.newest];
    if (listed.folderSize == 0) listed.folderSize = LostDirectoryBytes(reader, extent, joliet, folderStarts);
  }
  ++entryNumber;
  reader.frame->StepProgress(entryNumber, kTypeFolder, name.c_str(), parentKey, name.size(), extent);
}

}  // namespace

void ListPathTableFolders(CCDReader& reader, const std::vector<PathTableFolder>& folders, bool freshList,
                          std::uint32_t& entryNumber, bool joliet) {
  // The folders already listed, by extent and name.
  std::set<std::pair<std::uint32_t, std::string>> listed;
  if (!freshList) {
    for (const DirEntryNode& e : reader.entries) {
      if (e.type == kTypeFolder) listed.emplace(e.extent, e.name);
    }
  }
  // The tree key of each folder of the table once it is in the tree: the root's children hang on
  // key 0. A table lists a folder after its parent; a record whose parent is not listed before it
  // (a table read in part, a damaged one) goes below the lost folders.
  std::set<std::uint32_t> starts;  // every folder's extent: a folder's sectors end at the next
  for (const PathTableFolder& f : folders) starts.insert(f.extent);
  std::vector<std::optional<std::uint32_t>> keys(folders.size());
  if (!folders.empty()) keys[0] = 0;
  bool lostListed = false;
  for (std::size_t i = 1; i < folders.size(); ++i) {
    const PathTableFolder& f = folders[i];
    if (f.name.empty()) continue;
    if (listed.count({f.extent, f.name}) != 0) {
      keys[i] = f.extent;
      continue;
    }
    std::uint32_t parentKey = kLostFoldersKey;
    if (f.parent >= 1 && f.parent <= i && keys[f.parent - 1]) {
      parentKey = *keys[f.parent - 1];
    } else if (!lostListed) {
      lostListed = true;
      if (listed.count({kLostFoldersKey, kLostFoldersName}) == 0) {
        ListPathTableFolder(reader, kLostFoldersName, kLostFoldersKey, 0, entryNumber, false, joliet);
        listed.emplace(kLostFoldersKey, kLostFoldersName);
        const std::string text = std::string("Folders whose parent is not known are listed in ") + kLostFoldersName;
        reader.frame->AddLogEntry(nullptr, text.c_str(), "Path table damaged", kCdIconError);
        reader.app->logHasRows = 1;
      }
    }
    ListPathTableFolder(reader, f.name, f.extent, parentKey, entryNumber, true, joliet, &starts);
    listed.emplace(f.extent, f.name);
    keys[i] = f.extent;
  }
}

void ReadPathTableTree(CCDReader& reader, bool freshList, bool walkAfter, bool isJoliet,
                       std::optional<NameKind> onlyNameKind, bool finalWalk) {
  std::uint32_t entryNumber = 0;
  if (freshList) {
    reader.FreeEntryList();
  } else {
    entryNumber = static_cast<std::uint32_t>(FindDirEntry(reader, 0, std::string(), true));
  }
  std::size_t runIndex = 0;
  while (runIndex < reader.pathTableRuns.size()) {
    // Choose a run that reads.
    const PathTableRun* run = nullptr;
    std::vector<std::uint8_t> buffer;
    for (; runIndex < reader.pathTableRuns.size(); ++runIndex) {
      const PathTableRun& candidate = reader.pathTableRuns[runIndex];
      if (onlyNameKind && candidate.nameKind != *onlyNameKind) continue;
      const std::uint32_t sectors =
          SectorsToRead(reader, candidate.firstSector, static_cast<std::uint64_t>(candidate.sectorCount) * kSectorSize);
      if (sectors == 0) continue;
      buffer.assign(static_cast<std::size_t>(sectors) * kSectorSize, kFillByte);
      std::uint32_t got = 0;
      if (!reader.ReadSectors(candidate.firstSector, sectors, buffer, got)) continue;
      // After the raw scans only a Joliet run is taken, and walked when it read whole or is the
      // only one.
      if (reader.rawScansUsed && !onlyNameKind) {
        if (candidate.nameKind != NameKind::Joliet) continue;
        walkAfter =
            got == static_cast<std::uint64_t>(candidate.sectorCount) * kSectorSize || reader.jolietPathTableRuns <= 1;
      }
      run = &candidate;
      break;
    }
    if (run == nullptr) return;
    ++runIndex;

    ListPathTableFolders(reader, ParsePathTable(buffer, run->tableType, run->nameKind == NameKind::Joliet), freshList,
                         entryNumber, isJoliet);
    reader.cursor = 0;
    if (!walkAfter) {
      if (reader.nameKindSettled) return;
      continue;
    }
    WalkDirectoryRecords(reader, 1, isJoliet, entryNumber, 0, 0, finalWalk);
    if (reader.rawScansUsed) reader.visitedDirs.clear();
    return;
  }
}

}  // namespace cd
