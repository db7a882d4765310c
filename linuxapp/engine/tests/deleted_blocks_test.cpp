// Recovery of deleted files whose blocks the drive has given to other files since: the block
// bitmap says which blocks are still free, and only those are written as the file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "destination_fixture.h"
#include "ext2engine/deleted_and_lost.h"
#include "ext2engine/recovery.h"
#include "lost_fixture.h"

using namespace ext2;
using namespace ext2::testing;

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kB = TinyExt2::kBlock;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string Pattern(std::size_t n, int seed) {
  std::string s(n, 0);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(((i * 31 + seed) & 0xFF) | 1);
  return s;
}

void Put(TinyExt2& fs, std::uint32_t block, const std::string& data) {
  std::copy(data.begin(), data.end(), fs.bytes.begin() + static_cast<std::ptrdiff_t>(block) * kB);
}

void MarkInUse(TinyExt2& fs, std::uint32_t bitmapBlock, std::uint32_t bit) {
  fs.bytes.at(std::size_t{bitmapBlock} * kB + bit / 8) |= static_cast<std::uint8_t>(1u << (bit % 8));
}

// The rows after the "Started" row of PATH, up to the next file's or the end rows.
std::vector<std::string> RowsOf(const std::vector<LogRow>& log, const std::string& path) {
  std::vector<std::string> out;
  auto row = std::find_if(log.begin(), log.end(), [&](const LogRow& r) { return r.text == path; });
  if (row == log.end()) return out;
  auto ends = [](const LogRow& r) {
    return r.status == "Started" || r.status.rfind("Completed on ", 0) == 0 || r.status.rfind("Aborted on ", 0) == 0;
  };
  for (++row; row < log.end() && !ends(*row); ++row) out.push_back(row->text + "|" + row->status);
  return out;
}

// Deleted inodes (under "Deleted Files"), each with the bytes it had in its blocks:
//   20 partly:   blocks 100-102, block 101 given to another file since
//   21 all:      blocks 110-111, both given away
//   22 indirect: 14 blocks, 120-131 direct; its indirect block 140 given away (it holds other bytes)
//   23 free:     block 150, still free
// Blocks 0-39 (super block, descriptors, bitmaps, inode table) are in use, as are the root's 40.
struct Drive {
  TinyExt2 fs{512};
  std::string partly = Pattern(3 * kB, 1), all = Pattern(2 * kB, 2), indirect = Pattern(14 * kB, 3),
              free = Pattern(700, 4);
  Drive() {
    fs.Dir(2, {40});
    fs.Dots(40, 2, 2);
    fs.Record(40, 24, 0, 1000, "", 0);
    auto deleted = [&](std::uint32_t inode, const std::string& data, std::vector<std::uint32_t> blocks) {
      fs.SetInode(inode, 0x81A4, static_cast<std::uint32_t>(data.size()), blocks, 1500000000);
      PutLe32(fs.bytes, fs.InodeAt(inode) + 20, 1500000100);  // i_dtime
      std::vector<std::uint32_t> data_blocks(blocks.begin(), blocks.begin() + std::min<std::size_t>(blocks.size(), 12));
      for (std::size_t k = 0; k < data_blocks.size(); ++k) Put(fs, data_blocks[k], data.substr(k * kB, kB));
    };
    deleted(20, partly, {100, 101, 102});
    deleted(21, all, {110, 111});
    std::vector<std::uint32_t> pointers;
    for (std::uint32_t k = 0; k < 12; ++k) pointers.push_back(120 + k);
    pointers.push_back(140);
    deleted(22, indirect, pointers);
    deleted(23, free, {150});
    // What the other files wrote since: over block 101, the pair 110-111 and the indirect block,
    // whose entries now name blocks of other bytes.
    for (std::uint32_t b : {101u, 110u, 111u, 140u}) Put(fs, b, Pattern(kB, 9));
    Put(fs, 132, indirect.substr(12 * kB, kB));
    Put(fs, 133, indirect.substr(13 * kB, kB));
    for (std::uint32_t b = 0; b <= 40; ++b) MarkInUse(fs, 3, b);
    for (std::uint32_t b : {101u, 110u, 111u, 140u}) MarkInUse(fs, 3, b);
    MarkInUse(fs, 4, 0);
    MarkInUse(fs, 4, 1);
  }
};

class DeletedBlocks : public DestinationTest {};

// A deleted file's block that the bitmap marks in use is another file's now: the file is written
// with zeros there, says how many of its blocks it lost and keeps its mark; a file that lost every
// block is not written; a taken indirect block is not followed. Where the bitmap cannot be read or
// is zeros, the blocks are written as found and the row says they could not be checked.
TEST_F(DeletedBlocks, BlocksOtherFilesHoldNowAreLeftOutAndSaidSo) {
  enum class Bitmap { kRead, kUnreadable, kZeroed };
  for (const Bitmap bitmap : {Bitmap::kRead, Bitmap::kUnreadable, Bitmap::kZeroed}) {
    SCOPED_TRACE(bitmap == Bitmap::kRead ? "bitmap read" : bitmap == Bitmap::kUnreadable ? "unreadable" : "zeroed");
    Drive drive;
    if (bitmap == Bitmap::kZeroed) std::fill_n(drive.fs.bytes.begin() + 3 * kB, kB, 0);
    CurrentDrive c(drive.fs.bytes);
    if (bitmap == Bitmap::kUnreadable) FailSector(*c.disk, 3 * 2);
    c.Open();
    SearchDeletedAndLost(c.host);
    const fs::path out = dest / std::to_string(static_cast<int>(bitmap));
    fs::create_directories(out);
    c.host.log.clear();
    RecoverFiles(c.host, c.drive(), kRecoverDeleted, out.string());
    const fs::path folder = out / "#Root/Deleted Files";
    const std::string at = folder.string() + "/Inode #";
    const std::string zeros(kB, '\0'), other = Pattern(kB, 9);
    if (bitmap == Bitmap::kRead) {
      EXPECT_TRUE(ReadFile(folder / "Inode #20") == drive.partly.substr(0, kB) + zeros + drive.partly.substr(2 * kB));
      EXPECT_EQ(RowsOf(c.host.log, at + "20"),
                (std::vector<std::string>{
                    "1 of the 3 block(s) of this deleted file belong to other files now: written as zeros|Blocks taken",
                    "Blocks of other files left out, written as zeros|Incomplete"}));
      EXPECT_FALSE(fs::exists(folder / "Inode #21"));
      EXPECT_EQ(RowsOf(c.host.log, at + "21"),
                (std::vector<std::string>{"All 2 block(s) of this deleted file belong to other files now|Blocks taken",
                                          "File not recovered|Not recovered"}));
      EXPECT_TRUE(ReadFile(folder / "Inode #22") == drive.indirect.substr(0, 12 * kB) + zeros + zeros);
      EXPECT_EQ(RowsOf(c.host.log, at + "22").at(0),
                "2 of the 14 block(s) of this deleted file belong to other files now: written as zeros|Blocks taken");
      EXPECT_EQ(RowsOf(c.host.log, at + "23"), (std::vector<std::string>{"|Completed"}));
      const auto& log = c.host.log;
      EXPECT_EQ(log[log.size() - 3].text,
                "Recovery incomplete, 1 deleted file(s) not recovered: all their blocks belong to other files now");
      EXPECT_EQ(log[log.size() - 2].text,
                "Recovery incomplete, 2 deleted file(s) written without the blocks that belong to other files now "
                "(written as zeros)");
      EXPECT_EQ(log.back().text, "Process completed, 3 file(s) recovered, 1 not recovered");
    } else {
      // Nothing tells the blocks apart: each is written as found, and no row pretends it is the file.
      EXPECT_TRUE(ReadFile(folder / "Inode #20") == drive.partly.substr(0, kB) + other + drive.partly.substr(2 * kB));
      EXPECT_TRUE(ReadFile(folder / "Inode #21") == other + other);
      for (const char* inode : {"20", "21", "23"}) {
        const auto rows = RowsOf(c.host.log, at + inode);
        ASSERT_EQ(rows.size(), 2u) << inode;
        EXPECT_EQ(rows[0].substr(0, rows[0].find(':')), "Block bitmap unreadable") << inode;
        EXPECT_EQ(rows[1], "Blocks the block bitmap could not tell of written as found|Incomplete") << inode;
      }
      EXPECT_EQ(c.host.log.back().text, "Process completed, 4 file(s) recovered, 0 not recovered");
      EXPECT_NE(c.host.log.back().icon, kIconCompleted);
    }
  }
}

// Marked, the files that lost blocks to other files keep their marks for a later look; the one
// written whole is unmarked.
TEST_F(DeletedBlocks, FilesThatLostBlocksKeepTheirMarks) {
  Drive drive;
  CurrentDrive c(drive.fs.bytes);
  c.Open();
  SearchDeletedAndLost(c.host);
  for (auto& e : c.host.entries) {
    if (e.inode == kRootInode || e.inode == 0x0FFFFFFF) e.check = marks::Mark::Partly;
    if (e.inode >= 20 && e.inode <= 23) e.check = marks::Mark::Marked;
  }
  RecoverFiles(c.host, c.drive(), kRecoverMarked, dest.string());
  EXPECT_TRUE(fs::exists(dest / "#Root/Deleted Files/Inode #20"));
  for (const auto& e : c.host.entries) {
    if (e.inode >= 20 && e.inode <= 23) {
      EXPECT_EQ(e.check, e.inode == 23 ? marks::Mark::Unmarked : marks::Mark::Marked) << e.inode;
    }
  }
}

}  // namespace
