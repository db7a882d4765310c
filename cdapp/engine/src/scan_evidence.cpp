// What the raw scans found that is this disc's own: not what lies inside a file of it, not a path
// table that names no root, and of several sessions the newest. Every field is read only where it
// lies inside the sector.
#include "cdengine/scan_evidence.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cdengine/directory_record.h"
#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

const DirSectorRun* FindDirSectorRun(const CCDReader& reader, std::uint32_t extent) {
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    if (run.firstSector == extent) return &run;
  }
  return nullptr;
}

namespace {

// True when sector S cannot be read or reads as zeros: damage, which says nothing of what it held.
bool SectorLost(CCDReader& reader, std::uint32_t s) {
  std::vector<std::uint8_t> sector(kSectorSize, kFillByte);
  std::uint32_t got = 0;
  if (!reader.ReadSectors(s, 1, sector, got)) return true;
  return got > 0 && std::all_of(sector.begin(), sector.begin() + got, [](std::uint8_t b) { return b == 0; });
}

// What lies inside a file of the disc is not the disc's own: the descriptors, path tables and
// directories of a disc image stored on it. The disc's own directories list the files the others
// lie in; a file whose extent covers the directory that lists it is not believed.
void DropWhatFilesHold(CCDReader& reader) {
  std::map<std::uint32_t, std::uint64_t> spans;  // first sector -> end, merged below
  for (const DirSectorRun& run : reader.dirSectorRuns) {
    for (const auto& [first, count] : run.files) {
      const std::uint64_t end = static_cast<std::uint64_t>(first) + count;
      if (run.firstSector >= first && run.firstSector < end) continue;
      std::uint64_t& at = spans[first];
      at = std::max(at, end);
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint64_t>> merged;
  for (const auto& [first, end] : spans) {
    if (!merged.empty() && first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, end);
    } else {
      merged.emplace_back(first, end);
    }
  }
  const auto inFile = [&](std::uint32_t sector) {
    auto it = std::upper_bound(merged.begin(), merged.end(), sector,
                               [](std::uint32_t s, const auto& span) { return s < span.first; });
    return it != merged.begin() && sector < (--it)->second;
  };
  std::erase_if(reader.dirSectorRuns, [&](const DirSectorRun& run) { return inFile(run.firstSector); });
  std::erase_if(reader.pathTableRuns, [&](const PathTableRun& table) { return inFile(table.firstSector); });
  std::erase_if(reader.descriptorSectors, inFile);
  reader.jolietPathTableRuns =
      static_cast<std::uint8_t>(std::count_if(reader.pathTableRuns.begin(), reader.pathTableRuns.end(),
                                              [](const PathTableRun& t) { return t.nameKind == NameKind::Joliet; }));
}

// A path table is this disc's only where its first record names a root: a folder whose "." names
// itself and whose ".." names it too, or a sector lost to damage. The tables of a disc image stored
// on the disc name sectors of that image.
void DropTablesWithoutRoot(CCDReader& reader) {
  std::erase_if(reader.pathTableRuns, [&](const PathTableRun& table) {
    const DirSectorRun* run = FindDirSectorRun(reader, table.rootExtent);
    if (run != nullptr) return !run->root;
    return table.rootExtent >= reader.MediumSectors() || !SectorLost(reader, table.rootExtent);
  });
  reader.jolietPathTableRuns =
      static_cast<std::uint8_t>(std::count_if(reader.pathTableRuns.begin(), reader.pathTableRuns.end(),
                                              [](const PathTableRun& t) { return t.nameKind == NameKind::Joliet; }));
}

// One session's volume descriptors: the set at its start + 16. USABLE when a root they name was
// found whole (where the roots were lost, the raw scans read what is left of its tree).
struct Session {
  std::uint32_t start = 0, end = 0;
  std::optional<std::uint32_t> joliet;
  std::vector<std::uint32_t> primaries;
  bool usable = false;
};

std::vector<Session> FindSessions(CCDReader& reader) {
  std::vector<std::uint32_t> sectors = reader.descriptorSectors;
  std::sort(sectors.begin(), sectors.end());
  std::vector<Session> sessions;
  std::uint32_t previous = 0;
  std::vector<std::uint8_t> sector;
  for (std::uint32_t s : sectors) {
    std::uint32_t got = 0;
    sector.assign(kSectorSize, kFillByte);
    if (!reader.ReadSectors(s, 1, sector, got) || got != kSectorSize || !IsVolumeDescriptor(sector)) continue;
    // A session's tree lies after its descriptors, on the medium; a disc image stored on the disc
    // names sectors of its own.
    const std::uint32_t rootExtent = platform::ByteReader(sector).Le32(vd::kRootRecord + dirrec::kExtent);
    if (rootExtent <= s || rootExtent >= reader.MediumSectors()) continue;
    // A set's descriptors follow one another (a terminator may end each kind's).
    if (sessions.empty() || s > previous + 2) {
      sessions.emplace_back();
      sessions.back().start = s >= vd::kFirstDescriptorSector ? s - vd::kFirstDescriptorSector : 0;
    }
    previous = s;
    Session& session = sessions.back();
    const platform::ByteReader r(sector);
    if (r.U8(vd::kType) == vd::kSupplementary) {
      if (session.joliet) continue;
      session.joliet = s;
    } else {
      session.primaries.push_back(s);
    }
    // The volume space of a later session counts from its start.
    const std::uint64_t end = static_cast<std::uint64_t>(session.start) + r.Le32(vd::kVolumeSpaceSize);
    session.end =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(session.end, std::min<std::uint64_t>(end, 0xFFFFFFFFu)));
    const DirSectorRun* root = FindDirSectorRun(reader, rootExtent);
    session.usable = session.usable || (root != nullptr && root->root && root->complete);
  }
  return sessions;
}

// Keeps only the directories and path tables from sector FIRST on: those of the newest session.
void KeepFrom(CCDReader& reader, std::uint32_t first) {
  std::erase_if(reader.dirSectorRuns, [&](const DirSectorRun& run) { return run.firstSector < first; });
  std::erase_if(reader.pathTableRuns, [&](const PathTableRun& t) { return t.firstSector < first; });
}

bool HoldsStructuresFrom(const CCDReader& reader, std::uint32_t first) {
  return std::any_of(reader.dirSectorRuns.begin(), reader.dirSectorRuns.end(),
                     [&](const DirSectorRun& run) { return run.firstSector >= first; }) ||
         std::any_of(reader.pathTableRuns.begin(), reader.pathTableRuns.end(),
                     [&](const PathTableRun& t) { return t.firstSector >= first; });
}

}  // namespace

bool ReadNewestSession(CCDReader& reader) {
  const std::vector<Session> sessions = FindSessions(reader);
  if (sessions.empty()) return false;
  const Session& newest = sessions.back();
  const auto readSession = [&](const Session& session) {
    reader.rawScansUsed = 0;
    reader.nameKindSettled = 1;
    const bool read = ReadTreeOfDescriptors(reader, session.joliet, session.primaries);
    // A later session's descriptors may count its volume from its own start.
    if (read && reader.volumeSpaceSize < session.end && session.end <= reader.MediumSectors()) {
      reader.volumeSpaceSize = session.end;
    }
    return read;
  };
  if (newest.usable) {
    if (!HoldsStructuresFrom(reader, newest.end)) return readSession(newest);
    KeepFrom(reader, newest.end);  // a later session whose descriptors were lost
    return false;
  }
  if (HoldsStructuresFrom(reader, newest.start)) {
    KeepFrom(reader, newest.start);
    return false;
  }
  for (auto older = sessions.rbegin() + 1; older != sessions.rend(); ++older) {
    if (!older->usable) continue;
    const std::string text = "The newest session (sector " + std::to_string(newest.start) +
                             ") cannot be read: the tree shown is an older session's, of sector " +
                             std::to_string(older->start);
    LogScanRow(reader, nullptr, text, "Older session", kCdIconError);
    return readSession(*older);
  }
  return false;
}

void DropWhatIsNotTheDiscs(CCDReader& reader) {
  DropWhatFilesHold(reader);
  DropTablesWithoutRoot(reader);
}

}  // namespace cd
