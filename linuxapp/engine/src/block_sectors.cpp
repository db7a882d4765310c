// Metadata blocks read whole, and sector by sector where a whole read fails.
#include "ext2engine/block_sectors.h"

#include "ext2engine/disk_access.h"
#include "ext2engine/linux_drive.h"

namespace ext2 {

bool BlockSectors::Holds(std::uint32_t from, std::uint32_t to) const {
  if (bad.empty() || to <= from) return true;
  const auto first = from / kSectorSize;
  const auto last = (to - 1) / kSectorSize;
  const auto it = std::lower_bound(bad.begin(), bad.end(), first);
  return it == bad.end() || *it > last;
}

BlockSectors ReadBlockSectors(CLinuxDrive& drive, std::uint64_t first, std::uint32_t sectors, std::uint8_t* buffer) {
  BlockSectors read;
  read.sectors = sectors;
  std::uint32_t delivered = 0;
  if (drive.ReadDriveSectors(first, buffer, sectors * kSectorSize, &delivered)) return read;
  // A read that came short delivered the sectors before the one that failed: those are kept.
  for (std::uint32_t i = std::min(delivered / kSectorSize, sectors); i < sectors; ++i) {
    std::uint8_t* sector = buffer + static_cast<std::size_t>(i) * kSectorSize;
    if (!drive.ReadDriveSectors(first + i, sector, kSectorSize)) {
      std::fill_n(sector, kSectorSize, 0);
      read.bad.push_back(i);
    }
  }
  return read;
}

}  // namespace ext2
