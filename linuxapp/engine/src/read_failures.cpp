// Rows of the metadata reads that failed: folder blocks, indirect blocks of folders, inode tables.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ext2engine/disk_access.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"

namespace ext2 {

namespace {
// Texts for the status column of the log rows written below.
constexpr const char* kReadError = "Disk read error";
constexpr const char* kEmptyInode = "Inode empty";
constexpr const char* kUnreadInode = "Error reading inode";
// Rows of single sectors are keyed apart from the block numbers.
constexpr std::uint64_t kSectorKey = std::uint64_t{1} << 63;

// "\"NAME\" (inode N)", or "inode N" when the name is not known.
std::string FolderLabel(const std::string& name, std::uint32_t folder) {
  // Folder 12 named "docs" gives "\"docs\" (inode 12)".
  const std::string inode = "inode " + std::to_string(folder);
  return name.empty() ? inode : "\"" + name + "\" (" + inode + ")";
}
}  // namespace

// Calls nest. Only the outermost start resets the three row collections and the set of unread
// inode sectors, and each start needs a matching FinishReadFailureRows.
void CLinuxDrive::StartReadFailureRows() {
  if (readFailureStarts_++ != 0) return;
  readFailures_.Start();
  emptyInodes_.Start();
  unreadInodes_.Start();
  unreadInodeSectors_.clear();
}

void CLinuxDrive::FinishReadFailureRows() {
  // A finish without a start does nothing, and an inner finish only lowers the count; the
  // summaries are written by the outermost one.
  if (readFailureStarts_ == 0 || --readFailureStarts_ != 0) return;
  // A nonzero count from Finish becomes one summary row; zero writes nothing.
  const std::size_t counted = readFailures_.Finish();
  if (counted != 0) {
    Log(nullptr, (std::to_string(counted) + " more metadata blocks cannot be read").c_str(), kReadError, kIconEvent);
  }
  const std::size_t unread = unreadInodes_.Finish();
  if (unread != 0) {
    Log(nullptr, (std::to_string(unread) + " more entries name an inode that cannot be read").c_str(), kUnreadInode,
        kIconEvent);
  }
  const std::size_t empty = emptyInodes_.Finish();
  if (empty != 0)
    Log(nullptr, (std::to_string(empty) + " more entries name an empty inode").c_str(), kEmptyInode, kIconEvent);
  // The sectors recorded as unread belong to this run only, so the next run cannot mistake them
  // for its own.
  unreadInodeSectors_.clear();
}

void CLinuxDrive::ReportFolderBlock(const std::string& name, std::uint32_t folder, std::size_t index,
                                    std::uint32_t block, bool damaged) {
  // When Take declines the block number, no row is written.
  if (!readFailures_.Take(block)) return;
  const std::string text = "Folder " + FolderLabel(name, folder) + ", block " + std::to_string(index) +
                           " at drive block " + std::to_string(block) +
                           (damaged ? ": not a folder block" : ": cannot be read");
  Log(nullptr, text.c_str(), damaged ? "Folder block damaged" : kReadError, kIconEvent);
}

void CLinuxDrive::ReportFolderSector(const std::string& name, std::uint32_t folder, std::size_t index,
                                     std::uint32_t block, std::uint64_t sector, bool damaged) {
  // The top bit keeps sector keys apart from block keys: sector 5 and block 5 are different keys.
  if (!readFailures_.Take(kSectorKey | sector)) return;
  const std::string text = "Folder " + FolderLabel(name, folder) + ", block " + std::to_string(index) +
                           " at drive block " + std::to_string(block) + ", sector " +
                           std::to_string(firstSector + sector) +
                           (damaged ? ": not folder records, its entries are lost" : ": cannot be read");
  Log(nullptr, text.c_str(), damaged ? "Folder block damaged" : kReadError, kIconEvent);
}

void CLinuxDrive::ReportIndirectSector(const std::string& name, std::uint32_t folder, std::uint32_t block,
                                       std::uint64_t sector) {
  if (!readFailures_.Take(kSectorKey | sector)) return;
  const std::string text = "Folder " + FolderLabel(name, folder) + ", indirect block " + std::to_string(block) +
                           ", sector " + std::to_string(firstSector + sector) + ": cannot be read";
  Log(nullptr, text.c_str(), kReadError, kIconEvent);
}

void CLinuxDrive::ReportIndirectBlock(const std::string& name, std::uint32_t folder, std::uint32_t block) {
  if (!readFailures_.Take(block)) return;
  const std::string text =
      "Folder " + FolderLabel(name, folder) + ", indirect block " + std::to_string(block) + ": cannot be read";
  Log(nullptr, text.c_str(), kReadError, kIconEvent);
}

void CLinuxDrive::ReportShortBlockList(const std::string& name, std::uint32_t folder, const InodeCopy& raw,
                                       std::size_t listed, std::uint64_t sized) {
  // The pointer that the first missing block lies under: the inode's own for a direct block, else
  // the top indirect block of its level.
  const std::uint64_t perBlock = BlockSize() / 4;
  // The levels are walked until the one covering the missing block. With perBlock 256 and listed =
  // kDirectBlocks + 300: level 1 covers 256 blocks, 300 is not below that, and first grows by 256;
  // at level 2, 300 is below 256 + 65536, so under is the double-indirect pointer. A listed value
  // below kDirectBlocks skips the loop and leaves under at 0.
  std::uint64_t first = kDirectBlocks;
  std::uint32_t under = 0;
  for (int level = 1; level <= 3 && listed >= first; ++level) {
    std::uint64_t covered = 1;
    for (int l = 0; l < level; ++l) covered *= perBlock;
    under = raw.block[kDirectBlocks - 1 + level];
    if (listed < first + covered) break;
    first += covered;
  }
  // Keyed apart from block numbers when no pointer block holds the gap.
  if (!readFailures_.Take(under != 0 ? under : (std::uint64_t{1} << 32) | folder)) return;
  std::string text = "Folder " + FolderLabel(name, folder) + ", block " + std::to_string(listed) + " of " +
                     std::to_string(sized) + ": not in the folder's block list";
  // under is 0 for a direct block, or when the inode's indirect pointer of that level is itself 0.
  text += under != 0 ? " (indirect block " + std::to_string(under) + " names no more)" : " (no pointer in its inode)";
  Log(nullptr, text.c_str(), "Folder block list damaged", kIconEvent);
}

void CLinuxDrive::ReportEmptyInode(const std::string& name, std::uint32_t folder, const std::string& entryName,
                                   std::uint32_t inode) {
  // A record read as zeros from a sector that could not be read is not known to be empty.
  std::uint16_t group = 0;
  std::uint32_t sectorInTable = 0;
  // The sector is found in the set only when ReadInodeRecord failed to read it while rows were
  // being gathered.
  const bool located = LocateInode(inode, &group, &sectorInTable) >= 0 && group < descriptors.size();
  const bool unread = located && unreadInodeSectors_.count(descriptors[group].inodeTableSector + sectorInTable) != 0;
  // The record goes to the unread or the empty collection, keyed by the inode number.
  if (!(unread ? unreadInodes_ : emptyInodes_).Take(inode)) return;
  const std::string text = "Entry \"" + entryName + "\" of folder " + FolderLabel(name, folder) + ": inode " +
                           std::to_string(inode) + (unread ? " cannot be read" : " is empty") +
                           ", its size, times and data are not known";
  Log(nullptr, text.c_str(), unread ? kUnreadInode : kEmptyInode, kIconEvent);
}

void CLinuxDrive::ReportInodeTableSector(std::uint32_t group, std::uint64_t relativeSector) {
  // Guards the divisions below and the lookup of the group's descriptor.
  if (sectorsPerBlock == 0 || inodeSize == 0 || group >= descriptors.size()) return;
  // The block of the failing sector: sectorsPerBlock 8 and sector 8003 give block 1000.
  const std::uint64_t block = relativeSector / sectorsPerBlock;
  if (!readFailures_.Take(block)) return;
  // The inodes of that block of the table.
  const std::uint64_t tableBlock = descriptors[group].inodeTableSector / sectorsPerBlock;
  const std::uint64_t perBlock = std::max<std::uint64_t>(BlockSize() / inodeSize, 1);
  const std::uint64_t groupFirst = static_cast<std::uint64_t>(group) * inodesPerGroup + 1;
  // The table's starting block is subtracted, with min keeping the difference from wrapping. Table
  // at block 1000, failing block 1002, 8 inodes a block, group 1 of 2048 inodes: the group starts
  // at 2049, so the first is 2049 + 2 * 8 = 2065.
  const std::uint64_t first = groupFirst + (block - std::min(block, tableBlock)) * perBlock;
  // Capped at the group's last inode, so a partly used last block names no inode of the next
  // group; in the example, 2072.
  const std::uint64_t last = std::min(first + perBlock - 1, groupFirst + inodesPerGroup - 1);
  char text[160];
  std::snprintf(text, sizeof text, "Inode table block %llu (inodes %llu to %llu): cannot be read",
                static_cast<unsigned long long>(block), static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
  Log(nullptr, text, kReadError, kIconEvent);
}

}  // namespace ext2
