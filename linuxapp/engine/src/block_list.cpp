// Block lists: the data blocks of an inode through its direct and indirect pointers.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "ext2engine/block_sectors.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"
#include "platform/byte_reader.h"

namespace ext2 {

// One walk over an inode's pointers. A folder's walk lists data blocks up to the first zero
// pointer; a file's walk keeps each data block's place in the file, so that zero pointers are holes.
// A file's walk ends at the last place of its size, unless the size holds holes and the inode counts
// more blocks than the walk has met: then it goes on past the size, counting the blocks it meets
// there (allocated ahead of the size, as fallocate leaves them) until it has met them all, so that
// they are not taken for data lost from the holes.
struct CLinuxDrive::BlockWalk {
  std::vector<std::uint32_t>* list = nullptr;           // folder walk: the blocks
  std::vector<std::uint32_t>* unreadable = nullptr;     // folder walk: indirect blocks that could not be read
  std::vector<std::uint64_t>* unreadSectors = nullptr;  // folder walk: sectors of indirect blocks read in part
  FileBlocks* file = nullptr;                           // file walk: the runs of data blocks, by place in the file
  std::uint64_t limit = 0;       // blocks taken at most: data blocks, and in a file walk the indirect blocks read too
  std::uint64_t fileBlocks = 0;  // file walk: places inside the size
  std::uint64_t counted = 0;     // file walk: the blocks the inode counts (i_blocks)
  std::unordered_set<std::uint32_t> indirectRead;
  std::uint64_t taken = 0;
  std::uint64_t position = 0;    // file walk: the place of the next pointer
  std::uint64_t dataBlocks = 0;  // data blocks taken, past the size too
  std::uint64_t insideData = 0;  // file walk: data blocks inside the size
  std::uint64_t mapBlocks = 0;   // indirect blocks read, whole or in part
  bool pastSizeUnknown = false;  // file walk: a part of the map past the size could not be read, or loops
  bool deleted = false;          // file walk of a deleted file: indirect blocks checked against the bitmap
  bool stopped = false;

  bool Holes() const { return file != nullptr; }
  bool PastSize() const { return Holes() && position >= fileBlocks; }
  bool Full() const {
    if (stopped || taken >= limit) return true;
    if (!PastSize()) return false;
    return insideData >= fileBlocks || counted <= dataBlocks + mapBlocks || pastSizeUnknown;
  }
  void Data(std::uint32_t block) {
    ++taken;
    ++dataBlocks;
    if (!Holes()) {
      list->push_back(block);
      return;
    }
    if (PastSize()) {  // the inode's, but no byte of the file
      ++position;
      return;
    }
    ++insideData;
    auto& runs = file->runs;
    if (!runs.empty() && runs.back().position + runs.back().count == position &&
        runs.back().block + runs.back().count == block) {
      ++runs.back().count;
    } else {
      runs.push_back({position, block, 1});
    }
    ++position;
  }
  // BLOCKS places without data: a hole, or the blocks under an indirect block that was not read.
  void Skip(std::uint64_t blocks) { position += blocks; }
};

namespace {

// The blocks of file-system block size the inode counts, the extended-attribute block left out.
std::uint64_t CountedBlocks(const InodeCopy& inode, std::uint32_t roCompat, std::uint32_t sectorsPerBlock) {
  platform::ByteReader r(inode.raw, sizeof inode.raw);
  std::uint64_t units = r.Le32(kInoBlocks);
  if ((roCompat & kRoCompatHugeFile) != 0) {
    units |= std::uint64_t{r.Le16(kInoBlocksHigh)} << 32;
    if ((inode.flags & kInodeHugeFileFlag) != 0) units *= sectorsPerBlock;
  }
  std::uint64_t blocks = units / sectorsPerBlock;
  if (r.Le32(kInoFileAcl) != 0 && blocks != 0) --blocks;
  return blocks;
}

}  // namespace

std::vector<std::uint32_t> CLinuxDrive::GetBlockList(const InodeCopy& inode, std::vector<std::uint32_t>* unreadable,
                                                     std::vector<std::uint64_t>* unreadSectors) {
  std::vector<std::uint32_t> list;
  BlockWalk walk;
  walk.list = &list;
  walk.unreadable = unreadable;
  walk.unreadSectors = unreadSectors;
  walk.limit = BlockCount();
  WalkInodePointers(inode, walk);
  return list;
}

CLinuxDrive::FileBlocks CLinuxDrive::GetFileBlockList(const InodeCopy& inode, std::uint64_t size, bool deleted) {
  FileBlocks blocks;
  BlockWalk walk;
  walk.file = &blocks;
  walk.deleted = deleted;
  walk.limit = BlockCount();
  walk.fileBlocks = BlockSize() == 0 ? 0 : size / BlockSize() + (size % BlockSize() != 0 ? 1 : 0);
  if (sectorsPerBlock != 0) walk.counted = CountedBlocks(inode, roCompatFeatures, sectorsPerBlock);
  WalkInodePointers(inode, walk);
  // Reaching the bound before the last place of the size leaves the rest unknown.
  if (walk.taken >= walk.limit && walk.position < walk.fileBlocks) blocks.cut = true;
  // The inode counts its data and map blocks, never its holes: a map that yields fewer, with holes
  // inside the size, lost pointers there (a zeroed indirect block or pointer). The blocks met past
  // the size are the map's too. A map that could not be read whole already says so inside the
  // size; past it, what could not be read may hold the blocks counted, and nothing is claimed.
  if (!blocks.cut && blocks.unreadIndirect.empty() && blocks.unreadMapSectors.empty() && !walk.pastSizeUnknown &&
      blocks.takenPlaces == 0 && sectorsPerBlock != 0) {
    const std::uint64_t yielded = walk.dataBlocks + walk.mapBlocks;
    const std::uint64_t holes = walk.fileBlocks - std::min(walk.fileBlocks, walk.insideData);
    if (walk.counted > yielded) blocks.missing = std::min(walk.counted - yielded, holes);
  }
  return blocks;
}

void CLinuxDrive::WalkInodePointers(const InodeCopy& inode, BlockWalk& walk) {
  const std::uint64_t perBlock = BlockSize() / 4;
  for (std::size_t i = 0; i < kDirectBlocks; ++i) {
    if (walk.Full()) return;
    if (inode.block[i] != 0) {
      walk.Data(inode.block[i]);
    } else if (walk.Holes()) {
      walk.Skip(1);
    } else {
      return;
    }
  }
  std::uint64_t covered = perBlock;  // blocks under the indirect pointer of this level
  for (int level = 1; level <= 3; ++level, covered *= perBlock) {
    const std::uint32_t pointer = inode.block[kDirectBlocks - 1 + level];
    if (walk.Full()) return;
    if (pointer == 0) {
      if (!walk.Holes()) return;
      walk.Skip(covered);
      continue;
    }
    if (level == 1) FindSingleDirectBlock(pointer, walk);
    if (level == 2) FindDoubleDirectBlock(pointer, walk);
    if (level == 3) FindTrippleDirectBlock(pointer, walk);
  }
}

// Reads one indirect block of LEVEL (1 single, 2 double, 3 triple) and walks its entries up to
// the first zero, or past zeros as holes in a file walk. An indirect block already read for this
// list is a loop and adds nothing. In a file walk every entry stands for a known number of places,
// so an indirect block that is met again or cannot be read leaves its places without data (the
// unread one is kept for the caller) and the walk goes on at the right place after it. A block
// that reads in part loses only the entries of its sectors that cannot be read, in the same way.
// A deleted file's indirect block that the block bitmap gives to another file now holds that file's
// bytes: it is not followed, and the places under it inside the size are counted as taken.
void CLinuxDrive::WalkIndirectBlock(std::uint32_t block, int level, BlockWalk& walk) {
  if (walk.Full()) return;
  std::uint64_t covered = 1;  // blocks under one entry
  for (int l = 1; l < level; ++l) covered *= BlockSize() / 4;
  const std::uint64_t under = covered * (BlockSize() / 4);
  if (!walk.indirectRead.insert(block).second) {
    if (walk.PastSize()) {
      walk.pastSizeUnknown = true;
    } else if (walk.Holes()) {
      walk.file->cut = true;
      walk.Skip(under);
    }
    return;
  }
  if (walk.deleted) {
    const Allocation state = allocation.Block(*this, block);
    if (state == Allocation::kInUse) {
      walk.file->takenPlaces += std::min(under, walk.fileBlocks - std::min(walk.position, walk.fileBlocks));
      walk.Skip(under);
      return;
    }
    if (state == Allocation::kUnknown) ++walk.file->uncheckedIndirect;
  }
  if (walk.Holes()) ++walk.taken;  // an indirect block read counts against the bound
  std::vector<std::uint8_t> buffer(BlockSize(), 0);
  const std::uint64_t first = static_cast<std::uint64_t>(block) * sectorsPerBlock;
  const BlockSectors read = ReadBlockSectors(*this, first, sectorsPerBlock, buffer.data());
  if (read.Unread()) {
    if (walk.PastSize()) {
      walk.pastSizeUnknown = true;  // no byte of the file lies under it
    } else if (walk.Holes()) {
      walk.file->unreadIndirect.push_back(block);
      walk.Skip(under);
    } else if (walk.unreadable != nullptr) {
      walk.unreadable->push_back(block);
    }
    return;
  }
  ++walk.mapBlocks;
  platform::ByteReader r(buffer.data(), buffer.size());
  for (std::size_t at = 0; at + 4 <= buffer.size() && !walk.Full(); at += 4) {
    const auto sector = static_cast<std::uint32_t>(at / kSectorSize);
    if (!read.Good(sector) && walk.PastSize()) {
      walk.pastSizeUnknown = true;  // entries past the size: no byte of the file is lost with them
      continue;
    }
    if (!read.Good(sector)) {
      // The entry is lost: its places have no known data. The sector is named once the walk
      // reaches it, so that one holding only unused entries past the size costs nothing.
      std::vector<std::uint64_t>* named = walk.Holes() ? &walk.file->unreadMapSectors : walk.unreadSectors;
      if (at % kSectorSize == 0 && named != nullptr) named->push_back(first + sector);
      if (walk.Holes()) walk.Skip(covered);
      continue;
    }
    const std::uint32_t entry = r.Le32(at);
    if (entry == 0) {
      if (!walk.Holes()) break;
      walk.Skip(covered);
    } else if (level == 1) {
      walk.Data(entry);
    } else {
      WalkIndirectBlock(entry, level - 1, walk);
    }
  }
}

void CLinuxDrive::FindSingleDirectBlock(std::uint32_t block, BlockWalk& walk) { WalkIndirectBlock(block, 1, walk); }
void CLinuxDrive::FindDoubleDirectBlock(std::uint32_t block, BlockWalk& walk) { WalkIndirectBlock(block, 2, walk); }
void CLinuxDrive::FindTrippleDirectBlock(std::uint32_t block, BlockWalk& walk) { WalkIndirectBlock(block, 3, walk); }

}  // namespace ext2
