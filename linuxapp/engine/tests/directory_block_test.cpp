// The record walk of one directory block over crafted bytes: what it hands on, where it pauses,
// and how damaged record lengths and names are taken.
#include "ext2engine/directory_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace ext2;

namespace {

constexpr std::uint32_t kBlock = 1024;

// A block of 1024 bytes and the 512 of the next block's first sector behind it.
struct Block {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kBlock + 512, 0);
  void Record(std::uint32_t at, std::uint32_t inode, std::uint16_t length, const std::string& name,
              std::uint8_t type = 1, int nameLength = -1) {
    auto put = [&](std::uint32_t o, std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(at, inode, 4);
    put(at + 4, length, 2);
    bytes[at + 6] = static_cast<std::uint8_t>(nameLength < 0 ? name.size() : nameLength);
    bytes[at + 7] = type;
    std::memcpy(bytes.data() + at + 8, name.data(), std::min<std::size_t>(name.size(), bytes.size() - at - 8));
  }
};

// Walks BLOCK from OFFSET (the chain from offset 0) and lists "name@inode" of the records taken;
// inodes in UNREADABLE cannot be read, and the walk pauses behind inodes in PAUSE and resumes.
// SECTORS: which sectors of the block were read; the inodes of the drive are 1 to MAX_INODE.
// CLAIMS: the check of the records found behind a lost sector (none: the chain ends there).
std::vector<std::string> Walk(const Block& block, std::uint32_t offset, std::set<std::uint32_t> unreadable = {},
                              std::set<std::uint32_t> pause = {}, int* pauses = nullptr,
                              const BlockSectors& sectors = {}, std::uint32_t maxInode = UINT32_MAX,
                              bool fromFirst = true, const ClaimCheck* claims = nullptr) {
  std::vector<std::string> taken;
  DirectoryRecordVisitor visitor;
  visitor.stopped = [] { return false; };
  visitor.readInode = [&](std::uint32_t inode) { return unreadable.count(inode) == 0; };
  visitor.take = [&](const DirectoryRecord& r) {
    taken.push_back(r.name + "@" + std::to_string(r.inode) + (r.fileType == 2 ? "/" : ""));
    return pause.count(r.inode) != 0;
  };
  DirectoryBlockPlace place;
  StartDirectoryBlock(block.bytes, kBlock, offset, fromFirst, place, sectors, maxInode, claims);
  while (WalkDirectoryBlock(block.bytes, kBlock, place, visitor) == BlockWalkEnd::Paused) {
    if (pauses != nullptr) ++*pauses;
  }
  return taken;
}

TEST(DirectoryBlock, RecordsAreHandedOnInOrderAndThePauseResumesBehindTheRecord) {
  Block b;
  b.Record(0, 11, 12, "a");
  b.Record(12, 12, 16, "sub", 2);
  b.Record(28, 0, 12, "gone");  // unused
  b.Record(40, 13, kBlock - 40, "b");
  int pauses = 0;
  EXPECT_EQ(Walk(b, 0, {}, {12}, &pauses), (std::vector<std::string>{"a@11", "sub@12/", "b@13"}));
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(Walk(b, 12), (std::vector<std::string>{"sub@12/", "b@13"}));
  // A walk asked to start off the chain starts at its next record.
  EXPECT_EQ(Walk(b, 16), (std::vector<std::string>{"b@13"}));
}

// A record that cannot be breaks the chain: the records before it are taken, and nothing from
// its first faulty byte on, to the end of its sector; PLACE names the sector, and the sectors of
// zeros behind it. Nothing in the slack of a record is taken.
TEST(DirectoryBlock, ARecordThatCannotBeBreaksTheChainInItsSector) {
  struct Case {
    const char* what;
    std::uint32_t from;  // where the walk starts; the chain runs from offset 0
    void (*damage)(Block&);
    std::vector<std::string> taken;
    std::vector<std::uint32_t> broken;
  } cases[] = {
      {"a walk from the slack of a record starts at the chain's next record",
       12,
       [](Block& b) {
         b.Record(0, 11, 24, "a");
         b.Record(12, 12, 0, "zero");  // in the slack of "a", off the chain
         b.Record(24, 13, kBlock - 24, "c");
       },
       {"c@13"},
       {}},
      {"a record in the slack is not taken",
       0,
       [](Block& b) {
         b.Record(0, 11, 24, "a");
         b.Record(12, 12, 100, "sl");  // claims more than the slack holds
         b.Record(24, 13, kBlock - 24, "c");
       },
       {"a@11", "c@13"},
       {}},
      {"an unreadable inode is passed over by its length",
       0,
       [](Block& b) {
         b.Record(0, 99, 12, "x");
         b.Record(12, 12, kBlock - 12, "b");
       },
       {"b@12"},
       {}},
      {"an unused record keeps the chain",
       0,
       [](Block& b) {
         b.Record(0, 0, 12, "", 0, 0);
         b.Record(12, 12, kBlock - 12, "b");
       },
       {"b@12"},
       {}},
      {"a name of no bytes",
       0,
       [](Block& b) {
         b.Record(0, 11, 12, "a");
         b.Record(12, 12, 12, "", 1, 0);
         b.Record(24, 13, kBlock - 24, "c");
       },
       {"a@11"},
       {0, 1}},
      {"a length past the block",
       0,
       [](Block& b) {
         b.Record(0, 11, 12, "a");
         b.Record(12, 12, 65535, "huge");
       },
       {"a@11"},
       {0, 1}},
      {"a length of 0",
       0,
       [](Block& b) {
         b.Record(0, 11, 12, "a");
         b.Record(12, 12, 0, "zero");
       },
       {"a@11"},
       {0, 1}},
      {"a name longer than its record",
       0,
       [](Block& b) {
         b.Record(0, 11, kBlock - 12, "a");
         b.Record(kBlock - 12, 12, 12, "abcdefghijklmnop");
       },
       {"a@11"},
       {1}},
      {"a zero byte in a name: the fault is in the sector that holds it",
       0,
       [](Block& b) {
         b.Record(0, 11, 504, "a");
         b.Record(504, 12, 24, std::string("abcdef\0h", 8));
         b.Record(528, 13, kBlock - 528, "c");
       },
       {"a@11"},
       {1}},
      {"a length into a sector of zeros: that sector is lost",
       0,
       [](Block& b) {
         b.Record(0, 11, 12, "a");
         b.Record(12, 12, 500, "b");
       },
       {"a@11", "b@12"},
       {1}},
  };
  for (const auto& c : cases) {
    Block b;
    c.damage(b);
    EXPECT_EQ(Walk(b, c.from, {99}), c.taken) << c.what;
    DirectoryBlockPlace place;
    StartDirectoryBlock(b.bytes, kBlock, c.from, true, place);
    EXPECT_EQ(place.broken, c.broken) << c.what;
  }
}

// Past a sector that could not be read, the walk goes on at the first place of the sectors behind
// it where a record can start (inode within the drive, length of at least 12, a multiple of 4
// inside the block, a name that fits, holds no zero byte or '/', and lies in sectors that were read)
// and the claim check takes what it leads to. A decoy of each fault at the first sector boundary is
// passed over; so is a sound one the check refuses. Without a check the chain ends at the sector.
TEST(DirectoryBlock, PastAnUnreadSectorTheWalkGoesOnAtTheNextRecordThatCanStartThere) {
  struct Case {
    const char* what;
    void (*decoy)(Block&);  // 16 bytes at offset 512
    std::vector<std::string> taken;
  } cases[] = {
      {"a sound record", [](Block& b) { b.Record(512, 9, 16, "sound"); }, {"sound@9", "real@7"}},
      {"an inode past the drive", [](Block& b) { b.Record(512, 101, 16, "far"); }, {"real@7"}},
      {"an unused record", [](Block& b) { b.Record(512, 0, 16, "gone"); }, {"real@7"}},
      {"a length below 12", [](Block& b) { b.Record(512, 9, 8, ""); }, {"real@7"}},
      {"a length not a multiple of 4", [](Block& b) { b.Record(512, 9, 14, "odd"); }, {"real@7"}},
      {"a length past the block", [](Block& b) { b.Record(512, 9, 516, "long"); }, {"real@7"}},
      {"a name longer than the record", [](Block& b) { b.Record(512, 9, 16, "too-long-a-name"); }, {"real@7"}},
      {"a name with a slash", [](Block& b) { b.Record(512, 9, 16, "a/b"); }, {"real@7"}},
      {"a name with a zero byte", [](Block& b) { b.Record(512, 9, 16, std::string("a\0b", 3)); }, {"real@7"}},
  };
  const ClaimCheck all = [](const std::vector<DirectoryRecord>&) { return true; };
  const ClaimCheck notNine = [](const std::vector<DirectoryRecord>& segment) {
    return std::none_of(segment.begin(), segment.end(), [](const DirectoryRecord& r) { return r.inode == 9; });
  };
  BlockSectors firstUnread;
  firstUnread.sectors = 2;
  firstUnread.bad = {0};
  for (const auto& c : cases) {
    Block b;
    b.Record(0, 11, 12, "a");  // unread: the block's first sector is zeros
    b.Record(12, 12, 512 - 12, "b");
    std::fill_n(b.bytes.begin(), 512, 0);
    c.decoy(b);
    b.Record(528, 7, kBlock - 528, "real");
    EXPECT_EQ(Walk(b, 24, {}, {}, nullptr, firstUnread, 100, true, &all), c.taken) << c.what;
    EXPECT_EQ(Walk(b, 100, {}, {}, nullptr, firstUnread, 100, false, &all), c.taken) << c.what << ", carried over";
    EXPECT_EQ(Walk(b, 24, {}, {}, nullptr, firstUnread, 100, true, &notNine), (std::vector<std::string>{"real@7"}))
        << c.what << ", inode 9 refused";
    EXPECT_EQ(Walk(b, 24, {}, {}, nullptr, firstUnread, 100), std::vector<std::string>{}) << c.what << ", no check";
  }
  // A record whose name runs into a sector that was not read is not taken; one before it is.
  BlockSectors lastUnread;
  lastUnread.sectors = 2;
  lastUnread.bad = {1};
  Block b;
  b.Record(0, 11, 12, "a");
  b.Record(12, 12, 488, "b");
  b.Record(500, 13, 524, "crosses-the-sector");
  EXPECT_EQ(Walk(b, 0, {}, {}, nullptr, lastUnread, 100), (std::vector<std::string>{"a@11", "b@12"}));
  // A length that is no multiple of 4 breaks the chain where it stands.
  b.Record(12, 12, 498, "b");
  b.Record(510, 13, 514, "c");
  EXPECT_EQ(Walk(b, 0, {}, {}, nullptr, lastUnread, 100), (std::vector<std::string>{"a@11"}));
}

TEST(DirectoryBlock, StopEndsTheWalkBeforeTheNextRecord) {
  Block b;
  b.Record(0, 11, kBlock, "a");
  DirectoryRecordVisitor visitor;
  int taken = 0;
  visitor.stopped = [] { return true; };
  visitor.readInode = [](std::uint32_t) { return true; };
  visitor.take = [&](const DirectoryRecord&) { return ++taken, false; };
  DirectoryBlockPlace place;
  StartDirectoryBlock(b.bytes, kBlock, 0, true, place);
  EXPECT_EQ(WalkDirectoryBlock(b.bytes, kBlock, place, visitor), BlockWalkEnd::Stopped);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(place.offset, 0u);
}

}  // namespace
