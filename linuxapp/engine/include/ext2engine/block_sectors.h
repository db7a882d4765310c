// One block of metadata (a folder block, a map block) read in one request and, only where that
// request fails, sector by sector: a bad sector costs the bytes it holds, not the whole block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ext2 {

class CLinuxDrive;

// Which sectors of a block were read.
struct BlockSectors {
  std::uint32_t sectors = 0;
  std::vector<std::uint32_t> bad;  // the sectors (from 0, in the block) that could not be read, ascending

  bool Whole() const { return bad.empty(); }
  bool Unread() const { return sectors != 0 && bad.size() >= sectors; }
  bool Good(std::uint32_t sector) const { return !std::binary_search(bad.begin(), bad.end(), sector); }
  // Whether bytes FROM..TO (TO not included) of the block lie in sectors that were read; bytes past
  // the block's last sector are not the block's and count as read.
  bool Holds(std::uint32_t from, std::uint32_t to) const;
};

// Reads SECTORS sectors from sector FIRST of DRIVE (relative to the drive) into BUFFER. The block is
// asked for in one read; where that read fails, the sectors it did not deliver are read one at a
// time. A sector that cannot be read is zeros in BUFFER.
BlockSectors ReadBlockSectors(CLinuxDrive& drive, std::uint64_t first, std::uint32_t sectors, std::uint8_t* buffer);

}  // namespace ext2
