// The drive's block and inode bitmaps: whether a block or an inode is in use now. They are what
// tells a deleted file's blocks that are still free from those another file was given since.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ext2 {

class CLinuxDrive;

enum class Allocation {
  kFree,
  kInUse,
  kUnknown,  // the bitmap's sector cannot be read, or the bitmap is no bitmap (zeroed)
  kOutside,  // no group of the drive holds it: no block of this drive (its read fails and says so)
};

// The bitmaps of one drive, each group's read once when first asked for and kept until Clear.
class AllocationMaps {
 public:
  // Forgets what was read: the next question reads the super block and the bitmaps again.
  void Clear();
  // Whether block BLOCK is in use. Blocks before the first data block belong to no file (in use).
  Allocation Block(CLinuxDrive& drive, std::uint32_t block);
  // Whether inode INODE (from 1) is in use.
  Allocation Inode(CLinuxDrive& drive, std::uint32_t inode);

 private:
  struct Map {
    std::vector<std::uint8_t> bits;
    std::vector<bool> goodSectors;  // the bitmap's sectors that were read; all false: the map is not believed
  };
  // The bit INDEX of the bitmap of GROUP, whose first sector is SECTOR (relative to the drive) and
  // which holds BITS bits; INODES says which of the two kinds it is.
  Allocation Bit(CLinuxDrive& drive, std::unordered_map<std::uint32_t, Map>& maps, std::uint32_t group,
                 std::uint64_t sector, std::uint32_t bits, std::uint32_t index, bool inodes);
  // The super block's group size and first data block, read once.
  bool ReadGeometry(CLinuxDrive& drive);

  bool geometryRead_ = false;
  bool geometryKnown_ = false;
  std::uint32_t blocksPerGroup_ = 0;
  std::uint32_t firstDataBlock_ = 0;
  std::unordered_map<std::uint32_t, Map> blockMaps_;
  std::unordered_map<std::uint32_t, Map> inodeMaps_;
};

}  // namespace ext2
