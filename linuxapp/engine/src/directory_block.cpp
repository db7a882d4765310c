// The record walk of one directory block.
#include "ext2engine/directory_block.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// Where the record at AT (its header in sectors read) breaks the chain: the offset of its first
// byte that cannot be, or BLOCK_SIZE when it can be. A name's bytes in sectors not read are not
// judged. (A '/' in a name cannot be either, but it leaves the chain whole: such a name is listed,
// and made safe where it is written.)
std::uint32_t BreakAt(const platform::ByteReader& rec, std::uint32_t at, std::uint32_t blockSize,
                      const BlockSectors& sectors, std::uint32_t maxInode) {
  const std::uint32_t inode = rec.Le32(at + kDeInode);
  const std::uint16_t length = rec.Le16(at + kDeRecLen);
  const std::uint8_t nameLen = rec.U8(at + kDeNameLen);
  if (length < kSmallestRecord || length % 4 != 0 || length > blockSize - at || inode > maxInode) return at;
  if (inode == 0) return blockSize;  // an unused record: Linux clears all but its length
  if (nameLen == 0 || kDirEntryHeader + nameLen > length) return at;
  for (std::uint32_t i = at + kDeName; i < at + kDeName + nameLen && sectors.Holds(i, i + 1); ++i) {
    if (rec.U8(i) == 0) return i;
  }
  return blockSize;
}

bool ZeroSector(const platform::ByteReader& rec, std::uint32_t sector) {
  const std::uint32_t from = sector * kSectorSize;
  if (!rec.Has(from, kSectorSize)) return false;
  return std::all_of(rec.data() + from, rec.data() + from + kSectorSize, [](std::uint8_t b) { return b == 0; });
}

// The first sector read behind the lost sectors at or after the one that holds byte LOST.
std::uint32_t FirstReadBehind(std::uint32_t lost, const BlockSectors& sectors) {
  std::uint32_t sector = lost / kSectorSize;
  while (sector < sectors.sectors && sectors.Good(sector)) ++sector;
  while (sector < sectors.sectors && !sectors.Good(sector)) ++sector;
  return sector;
}

// Whether bytes FROM..TO of the block were read and lie before the fault of each broken sector.
bool Readable(const DirectoryBlockPlace& place, std::uint32_t from, std::uint32_t to) {
  if (!place.sectors.Holds(from, to)) return false;
  for (std::size_t i = 0; i < place.broken.size(); ++i) {
    const std::uint32_t start = place.broken[i] * kSectorSize;
    if (from < start + kSectorSize && to > place.brokenAt[i]) return false;
  }
  return true;
}

}  // namespace

void StartDirectoryBlock(std::span<const std::uint8_t> bytes, std::uint32_t blockSize, std::uint32_t offset,
                         bool fromFirst, DirectoryBlockPlace& place, const BlockSectors& sectors,
                         std::uint32_t maxInode, const ClaimCheck* claims) {
  place.offset = offset;
  place.chain.clear();
  place.broken.clear();
  place.brokenAt.clear();
  place.chained = fromFirst;
  place.sectors = sectors;
  if (place.sectors.sectors == 0) place.sectors.sectors = blockSize / kSectorSize;
  // The sectors read whose bytes keep the chain: a broken sector is searched for no record.
  BlockSectors held = place.sectors;
  const platform::ByteReader rec(bytes);
  // Sector S breaks the chain: it is lost, and so are the sectors of zeros behind it.
  const auto breakSector = [&](std::uint32_t s, std::uint32_t fault) {
    for (; s < held.sectors && held.Good(s); ++s) {
      held.bad.insert(std::upper_bound(held.bad.begin(), held.bad.end(), s), s);
      place.broken.push_back(s);
      place.brokenAt.push_back(std::max(fault, s * kSectorSize));
      if (s + 1 < held.sectors && !ZeroSector(rec, s + 1)) break;
    }
  };
  // The records of the chain from AT on, up to its end or to the first record it loses; PUSH each
  // on the chain. Gives where it lost one (BLOCK_SIZE when it met none) and the byte of the fault
  // that broke it (BLOCK_SIZE when none did).
  struct Run {
    std::uint32_t lost;
    std::uint32_t fault;
  };
  const auto run = [&](std::uint32_t at, const std::function<void(std::uint32_t)>& push) {
    for (; at + kDirEntryHeader <= blockSize;) {
      if (!held.Holds(at, at + kDirEntryHeader)) return Run{at, blockSize};
      const std::uint32_t fault = BreakAt(rec, at, blockSize, held, maxInode);
      if (fault < blockSize) return Run{at, fault};
      push(at);
      at += rec.Le16(at + kDeRecLen);
    }
    return Run{blockSize, blockSize};
  };
  const auto follow = [&](std::uint32_t at) {
    const Run r = run(at, [&](std::uint32_t on) { place.chain.push_back(on); });
    if (r.fault < blockSize) breakSector(r.fault / kSectorSize, r.fault);
    return r.lost;
  };
  // Whether the check takes the records the chain leads to from AT.
  const auto claimed = [&](std::uint32_t at) {
    std::vector<DirectoryRecord> segment;
    run(at, [&](std::uint32_t on) {
      const std::uint8_t nameLen = rec.U8(on + kDeNameLen);
      const std::uint32_t inode = rec.Le32(on + kDeInode);
      if (inode == 0 || !held.Holds(on, on + kDeName + nameLen)) return;
      const auto* name = reinterpret_cast<const char*>(rec.data() + on + kDeName);
      segment.push_back(DirectoryRecord{inode, rec.U8(on + kDeFileType), std::string(name, nameLen)});
    });
    return (*claims)(segment);
  };
  std::uint32_t lost = blockSize;
  if (fromFirst) {
    lost = follow(0);
  } else if (!held.Whole()) {
    // No chain leads here: what lies behind each unreadable sector after OFFSET is a claim.
    const auto bad = std::lower_bound(held.bad.begin(), held.bad.end(), offset / kSectorSize);
    if (bad != held.bad.end()) lost = std::max(offset, *bad * kSectorSize);
  }
  while (claims != nullptr && lost < blockSize) {
    std::uint32_t at = FirstReadBehind(lost, held) * kSectorSize;
    while (at + kSmallestRecord <= blockSize &&
           !(RecordCanStartAt(rec, at, blockSize, held, maxInode) && claimed(at))) {
      at += 4;
    }
    lost = at + kSmallestRecord <= blockSize ? follow(at) : blockSize;
  }
  place.lost = claims != nullptr ? blockSize : lost;
  if (fromFirst) {
    const auto first = std::lower_bound(place.chain.begin(), place.chain.end(), offset);
    place.offset = first == place.chain.end() ? blockSize : *first;
  }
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
    // With a chain from the block's first record, what lies off it is no longer the folder's.
    if (place.chained && !std::binary_search(place.chain.begin(), place.chain.end(), d)) {
      if (!skipToChain()) break;
      continue;
    }
    const std::uint32_t entryInode = rec.Le32(d + kDeInode);
    const std::uint16_t recLen = rec.Le16(d + kDeRecLen);
    const std::uint8_t nameLen = rec.U8(d + kDeNameLen);
    const std::uint8_t fileType = rec.U8(d + kDeFileType);
    if (!Readable(place, d, d + kDirEntryHeader + nameLen)) {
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
