// The drive object: its lists, its frame and its sector reads.
#include "ext2engine/linux_drive.h"

#include <ctime>

#include "ext2engine/disk_access.h"

namespace ext2 {

// ctime_r writes the time followed by a newline, which pop_back drops. A failed conversion gives
// an empty string, and the 64-byte buffer is larger than the fixed-length text ctime_r produces.
std::string CTimeNow() {
  std::time_t now = std::time(nullptr);
  char text[64] = {};
  if (ctime_r(&now, text) == nullptr) return {};
  std::string s(text);
  if (!s.empty()) s.pop_back();
  return s;
}

// Each list is cleared together with its membership set so that the two never disagree; the group
// descriptors are kept.
void CLinuxDrive::ClearDirectoryLists() {
  visited.clear();
  visitedSet.clear();
  lost.clear();
  lostSet.clear();
  filters.clear();
}

// Also drops the group descriptors, so nothing read from the drive's layout survives.
void CLinuxDrive::ClearLists() {
  descriptors.clear();
  ClearDirectoryLists();
}

// A null frame also clears both pane pointers, so no pane of an earlier frame stays attached.
void CLinuxDrive::AttachFrame(FrameServices* f) {
  frame = f;
  treeView = f != nullptr ? f->GetLeftPane() : nullptr;
  listView = f != nullptr ? f->GetRightPane() : nullptr;
}

// Sectors are counted from the partition's start: firstSector is added, and the 64-bit address is
// passed to ReadDiskSectors as low and high 32-bit halves.
int CLinuxDrive::ReadDriveSectors(std::uint64_t relativeSector, void* buffer, std::uint32_t bytes,
                                  std::uint32_t* delivered) {
  const std::uint64_t lba = firstSector + relativeSector;
  return ReadDiskSectors(disk, static_cast<std::uint32_t>(lba), static_cast<std::uint32_t>(lba >> 32), buffer, bytes,
                         delivered);
}

// Builds the same address as ReadDriveSectors but reads through ReadSectorsNT.
int CLinuxDrive::ReadDriveSectorsOnce(std::uint64_t relativeSector, void* buffer, std::uint32_t bytes,
                                      std::uint32_t* delivered) {
  const std::uint64_t lba = firstSector + relativeSector;
  return ReadSectorsNT(disk, static_cast<std::uint32_t>(lba), static_cast<std::uint32_t>(lba >> 32), buffer, bytes,
                       delivered);
}

// Without an attached frame the entry is dropped.
void CLinuxDrive::Log(const char* activity, const char* text, const char* status, LogIcon icon) {
  if (frame != nullptr) frame->AddLogEntry(activity, text, status, icon);
}

}  // namespace ext2
