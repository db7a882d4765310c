// The block and inode bitmaps of a drive, read a group at a time as they are asked for.
#include "ext2engine/allocation_maps.h"

#include <algorithm>

#include "ext2engine/block_sectors.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"
#include "platform/byte_reader.h"

namespace ext2 {

namespace {

bool BitSet(const std::vector<std::uint8_t>& bits, std::uint64_t index) {
  return index / 8 < bits.size() && (bits[index / 8] >> (index % 8) & 1) != 0;
}

}  // namespace

void AllocationMaps::Clear() { *this = AllocationMaps(); }

bool AllocationMaps::ReadGeometry(CLinuxDrive& drive) {
  if (geometryRead_) return geometryKnown_;
  geometryRead_ = true;
  // The super block copy the drive was opened through: a drive loaded from a scan file keeps no
  // group size of its own.
  std::vector<std::uint8_t> sector(kSectorSize, 0);
  if (!drive.ReadDriveSectors(drive.superBlockSector, sector.data(), kSectorSize)) return false;
  const platform::ByteReader sb(sector.data(), sector.size());
  if (sb.Le16(kSbMagic) != kExt2Magic || sb.Le32(kSbBlocksPerGroup) == 0) return false;
  blocksPerGroup_ = sb.Le32(kSbBlocksPerGroup);
  firstDataBlock_ = sb.Le32(kSbFirstDataBlock);
  geometryKnown_ = true;
  return true;
}

Allocation AllocationMaps::Block(CLinuxDrive& drive, std::uint32_t block) {
  if (!ReadGeometry(drive)) return Allocation::kUnknown;
  if (block < firstDataBlock_) return Allocation::kInUse;
  const std::uint32_t group = (block - firstDataBlock_) / blocksPerGroup_;
  if (group >= drive.descriptors.size()) return Allocation::kOutside;
  return Bit(drive, blockMaps_, group, drive.descriptors[group].blockBitmapSector, blocksPerGroup_,
             (block - firstDataBlock_) % blocksPerGroup_, false);
}

Allocation AllocationMaps::Inode(CLinuxDrive& drive, std::uint32_t inode) {
  if (inode == 0 || drive.inodesPerGroup == 0) return Allocation::kUnknown;
  const std::uint32_t group = (inode - 1) / drive.inodesPerGroup;
  if (group >= drive.descriptors.size()) return Allocation::kOutside;
  return Bit(drive, inodeMaps_, group, drive.descriptors[group].inodeBitmapSector, drive.inodesPerGroup,
             (inode - 1) % drive.inodesPerGroup, true);
}

Allocation AllocationMaps::Bit(CLinuxDrive& drive, std::unordered_map<std::uint32_t, Map>& maps, std::uint32_t group,
                               std::uint64_t sector, std::uint32_t bits, std::uint32_t index, bool inodes) {
  auto [it, fresh] = maps.try_emplace(group);
  Map& map = it->second;
  if (fresh) {
    const std::uint32_t sectors = std::max<std::uint32_t>(1, (bits / 8 + kSectorSize - 1) / kSectorSize);
    map.bits.assign(std::size_t{sectors} * kSectorSize, 0);
    const BlockSectors read = ReadBlockSectors(drive, sector, sectors, map.bits.data());
    map.goodSectors.resize(sectors);
    for (std::uint32_t s = 0; s < sectors; ++s) map.goodSectors[s] = read.Good(s);
    // A bitmap marks its own group's metadata in use: one that gives any of it as free is zeros or
    // something else, not the group's bitmap. The root and the reserved inode 1 are in use likewise.
    std::vector<std::uint64_t> mustBeSet;
    if (inodes) {
      if (group == 0) mustBeSet = {0, 1};
    } else if (drive.sectorsPerBlock != 0 && ReadGeometry(drive)) {
      const GroupDescNode& g = drive.descriptors[group];
      const std::uint64_t groupFirst = std::uint64_t{group} * blocksPerGroup_ + firstDataBlock_;
      for (const std::uint64_t s : {std::uint64_t{g.blockBitmapSector}, std::uint64_t{g.inodeBitmapSector},
                                    std::uint64_t{g.inodeTableSector}}) {
        const std::uint64_t b = s / drive.sectorsPerBlock;
        if (b >= groupFirst && b - groupFirst < blocksPerGroup_) mustBeSet.push_back(b - groupFirst);
      }
    }
    for (const std::uint64_t b : mustBeSet) {
      if (map.goodSectors[b / 8 / kSectorSize] && !BitSet(map.bits, b)) {
        std::fill(map.goodSectors.begin(), map.goodSectors.end(), false);
        break;
      }
    }
  }
  const std::size_t at = index / 8 / kSectorSize;
  if (at >= map.goodSectors.size() || !map.goodSectors[at]) return Allocation::kUnknown;
  return BitSet(map.bits, index) ? Allocation::kInUse : Allocation::kFree;
}

}  // namespace ext2
