// The record walk of one directory block.
#include "ext2engine/directory_block.h"

#include <algorithm>

#include "ext2engine/disk_access.h"
#include "ext2engine/ext2_layout.h"
#include "platform/byte_reader.h"

namespace ext2 {

namespace {

// The first record of the chain after offset D, or BLOCK_SIZE when there is none.
std::uint32_t NextOnChain(const std::vector<std::uint32_t>& chain, std::uint32_t d, std::uint32_t blockSize) {
  const auto it = std::upper_bound(chain.begin(), chain.end(), d);
  return it == chain.end() ? blockSize : *it;
}

constexpr std::uint32_t kSmallestRecord = 12;  // a header and a name of up to 4 bytes

// Whether a record of a folder can start at AT, in a block of which only SECTORS were read.
bool RecordCanStartAt(const platform::ByteReader& rec, std::uint32_t at, std::uint32_t blockSize,
                      const BlockSectors& sectors, std::uint32_t maxInode) {
  const std::uint32_t inode = rec.Le32(at + kDeInode);
  const std::uint16_t length = rec.Le16(at + kDeRecLen);
  const std::uint8_t nameLen = rec.U8(at + kDeNameLen);
  if (at % 4 != 0 || inode == 0 || inode > maxInode) return false;
  if (length < kSmallestRecord || length % 4 != 0 || length > blockSize - at) return false;
  if (nameLen == 0 || kDirEntryHeader + nameLen > length || !rec.Has(at + kDeName, nameLen) ||
      !sectors.Holds(at, at + kDirEntryHeader + nameLen)) {
    return false;
  }
  const std::uint8_t* name = rec.data() + at + kDeName;
  return std::none_of(name, name + nameLen, [](std::uint8_t c) { return c == 0 || c == '/'; });
}

// The first place where a record can start in the sectors read behind the unreadable sectors at or
// after the one that holds byte LOST (a record there ran into them); BLOCK_SIZE when there is none.
std::uint32_t FindRecordBehind(const platform::ByteReader& rec, std::uint32_t lost, std::uint32_t blockSize,
                               const BlockSectors& sectors, std::uint32_t maxInode) {
  std::uint32_t sector = lost / kSectorSize;
  while (sector < sectors.sectors && sectors.Good(sector)) ++sector;
  while (sector < sectors.sectors && !sectors.Good(sector)) ++sector;
  for (std::uint32_t at = sector * kSectorSize; at + kSmallestRecord <= blockSize; at += 4) {
    if (RecordCanStartAt(rec, at, blockSize, sectors, maxInode)) return at;
  }
  return blockSize;
}

}  // namespace

void StartDirectoryBlock(std::span<const std::uint8_t> bytes, std::uint32_t blockSize, std::uint32_t offset,
                         bool fromFirst, DirectoryBlockPlace& place, const BlockSectors& sectors,
                         std::uint32_t maxInode) {
  place.offset = offset;
  place.chain.clear();
  place.sectors = sectors;
  const platform::ByteReader rec(bytes);
  // The chain from the record at AT, up to its end or to the first record in a sector not read,
  // whose place it gives (BLOCK_SIZE when it met none).
  const auto follow = [&](std::uint32_t at) {
    for (; at + kDirEntryHeader <= blockSize;) {
      if (!sectors.Holds(at, at + kDirEntryHeader)) return at;
      place.chain.push_back(at);
      const std::uint16_t length = rec.Le16(at + kDeRecLen);
      if (length < kDirEntryHeader || length > blockSize - at) break;
      at += length;
    }
    return blockSize;
  };
  std::uint32_t lost = blockSize;
  if (fromFirst) {
    lost = follow(0);
  } else if (!sectors.Whole()) {
    // No chain leads here: the records behind each unreadable sector after OFFSET start one.
    const auto bad = std::lower_bound(sectors.bad.begin(), sectors.bad.end(), offset / kSectorSize);
    if (bad != sectors.bad.end()) lost = std::max(offset, *bad * kSectorSize);
  }
  while (lost < blockSize) {
    const std::uint32_t at = FindRecordBehind(rec, lost, blockSize, sectors, maxInode);
    lost = at < blockSize ? follow(at) : blockSize;
  }
}

bool ChainReachesBlockEnd(std::span<const std::uint8_t> bytes, std::uint32_t blockSize) {
  const platform::ByteReader rec(bytes);
  std::uint32_t at = 0;
  while (at + kDirEntryHeader <= blockSize && rec.Has(at + kDeRecLen, 2)) {
    const std::uint16_t length = rec.Le16(at + kDeRecLen);
    if (length < kDirEntryHeader || length > blockSize - at) return false;
    at += length;
  }
  return at == blockSize;
}

BlockWalkEnd WalkDirectoryBlock(std::span<const std::uint8_t> bytes, std::uint32_t blockSize,
                                DirectoryBlockPlace& place, const DirectoryRecordVisitor& visitor) {
  const platform::ByteReader rec(bytes);
  std::uint32_t& d = place.offset;
  // Where a record ends the block, the walk goes on at the next record of the chain.
  const auto skipToChain = [&] {
    d = NextOnChain(place.chain, d, blockSize);
    return d < blockSize;
  };
  while (d < blockSize) {
    if (visitor.stopped()) return BlockWalkEnd::Stopped;
    const std::uint32_t entryInode = rec.Le32(d + kDeInode);
    const std::uint16_t recLen = rec.Le16(d + kDeRecLen);
    const std::uint8_t nameLen = rec.U8(d + kDeNameLen);
    const std::uint8_t fileType = rec.U8(d + kDeFileType);
    if (!place.sectors.Holds(d, d + kDirEntryHeader + nameLen)) {
      if (!skipToChain()) break;
      continue;
    }
    // The next record: the record length on, but never past a record of the chain (a record in
    // the slack behind a long one may claim more than it still holds).
    const auto advance = [&] {
      const std::uint32_t onChain = NextOnChain(place.chain, d, blockSize);
      d = onChain < blockSize ? std::min<std::uint32_t>(d + recLen, onChain) : d + recLen;
    };
    if (recLen == 0 && nameLen == 0 && fileType == 0) {
      if (!skipToChain()) break;
      continue;
    }
    if (entryInode == 0) {
      if (recLen == 0) {
        if (!skipToChain()) break;
        continue;
      }
      advance();
      continue;
    }
    if (!visitor.readInode(entryInode)) {
      if (recLen == 0 || recLen == blockSize) {
        if (!skipToChain()) break;
        continue;
      }
      advance();
      continue;
    }
    if (recLen == 0 || nameLen == 0) {
      if (!skipToChain()) break;
      continue;
    }
    DirectoryRecord record;
    record.inode = entryInode;
    record.fileType = fileType;
    if (rec.Has(d + kDeName, nameLen)) {
      const auto* name = reinterpret_cast<const char*>(rec.data() + d + kDeName);
      record.name.assign(name, std::find(name, name + nameLen, '\0'));
    }
    const bool pause = visitor.take(record);
    advance();
    if (pause) return BlockWalkEnd::Paused;
  }
  return BlockWalkEnd::BlockDone;
}

}  // namespace ext2
