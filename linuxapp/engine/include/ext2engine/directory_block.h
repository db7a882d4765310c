// Directory blocks: the records of one block of a folder, walked by their record lengths and the
// chain of records from the block's first, never read past the bytes held.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ext2engine/block_sectors.h"

namespace ext2 {

// A record that names an inode, as the walk hands it on.
struct DirectoryRecord {
  std::uint32_t inode = 0;
  std::uint8_t fileType = 0;
  std::string name;  // up to its first zero byte; empty when the name runs past the bytes held
};

// Where the walk of a block stands: the offset of the next record (past the block's end when a
// record runs over into the next block), the offsets of the records reached from the block's
// first record by their lengths (CHAINED: only those are walked), the sectors of the block that
// were read, and of those the ones whose bytes break the chain of records (BROKEN_AT: the first
// byte of each that is not the folder's). LOST is where the chain was lost (in a sector not read or
// broken) with no record taken behind it; BLOCK_SIZE when none was lost.
struct DirectoryBlockPlace {
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> chain;
  bool chained = false;
  BlockSectors sectors;
  std::vector<std::uint32_t> broken;
  std::vector<std::uint32_t> brokenAt;
  std::uint32_t lost = 0;
};

// What the walk asks of its caller, record by record.
struct DirectoryRecordVisitor {
  std::function<bool()> stopped;                       // asked before each record: true ends the walk
  std::function<bool(std::uint32_t inode)> readInode;  // false: the record's inode cannot be read
  std::function<bool(const DirectoryRecord&)> take;    // true: the walk pauses behind this record
};

// Decides on a record found behind a lost sector, where no chain leads: SEGMENT holds it and the
// records its chain reaches (up to the block's end or the next lost sector), each with an inode and
// a name read whole. True takes them.
using ClaimCheck = std::function<bool(const std::vector<DirectoryRecord>& segment)>;

enum class BlockWalkEnd { BlockDone, Paused, Stopped };

// Begins the walk of the block in BYTES (BLOCK_SIZE bytes, then what is held of the next block) at
// OFFSET. With FROM_FIRST the chain runs from the record at offset 0 and the walk starts at its
// first record at or after OFFSET (a deletion stretches a record over the one it removed, and the
// bytes it covers are no longer the folder's); without it (a record ran over from the previous
// block) there is no chain.
// SECTORS tells which sectors of the block were read (all, by default). The chain stops where it
// meets a sector that was not read, or a record that cannot be: a length below 12, not a multiple
// of 4 or past the block's end, an inode past MAX_INODE, or an inode with a name that is empty,
// longer than the record, or holds a zero byte. The sector that holds the fault is then lost
// as an unread one is (with the sectors of zeros behind it), but for the records of the chain that
// end in it before the fault. Without CLAIMS the chain ends there.
// With CLAIMS it goes on from the first place in the sectors read behind the lost ones where a
// record can start (on a 4-byte boundary, an inode 1 to MAX_INODE, a length of at least 12, a
// multiple of 4, ending inside the block, a name with no zero byte or '/' that fits in that length
// and lies in sectors read) and the check takes the records it leads to.
void StartDirectoryBlock(std::span<const std::uint8_t> bytes, std::uint32_t blockSize, std::uint32_t offset,
                         bool fromFirst, DirectoryBlockPlace& place, const BlockSectors& sectors = {},
                         std::uint32_t maxInode = UINT32_MAX, const ClaimCheck* claims = nullptr);

// Walks the records of the block from PLACE on, until the block ends, a record pauses the walk (PLACE
// then holds the record after it) or the visitor says stop. A record of length 0, or with an inode
// but no name, ends nothing: the walk goes on at the next record of the chain (Linux wipes a deleted
// record and adds its length to the one before), and ends the block when the chain has none. An
// unused record (inode 0) or one whose inode cannot be read is passed over by its length, which
// never takes the walk past the next record of the chain. A record with bytes in a sector that was
// not read ends nothing either: the walk goes on at the next record of the chain.
BlockWalkEnd WalkDirectoryBlock(std::span<const std::uint8_t> bytes, std::uint32_t blockSize,
                                DirectoryBlockPlace& place, const DirectoryRecordVisitor& visitor);

}  // namespace ext2
