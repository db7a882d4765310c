// Reading folders: their directory blocks walked in order, subfolders entered depth-first.
// The walk keeps its own stack of open folders, so no image can drive it past the program's stack.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/block_sectors.h"
#include "ext2engine/directory_block.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/record_evidence.h"
#include "platform/byte_reader.h"

namespace ext2 {

namespace {

// One folder being parsed: its blocks and where the parse stands.
struct OpenFolder {
  std::uint32_t inode = 0;
  std::string name;  // as its parent lists it; empty for the folder the walk starts from
  std::vector<std::uint32_t> blocks;
  bool indexed = false;
  bool directoryMode = false;  // its inode's mode says folder
  std::size_t k = 0;           // block index
  bool started = false;        // the walk of block k has been started
  DirectoryBlockPlace place;   // where the walk of block k stands
  // Block k when it was read only in part, kept while the walk is in the folders it lists, so that
  // coming back to it reads its bad sectors no more.
  std::vector<std::uint8_t> partlyRead;
  std::size_t end = SIZE_MAX;  // the walk of F ends before block END (a claim walks the block it lies in)
};

// A folder block whose chain of records was lost in a sector: the claims behind it wait until the
// intact chains of the whole drive are walked, so that the names those hold can be weighed.
struct PendingBlock {
  std::uint32_t inode = 0;
  std::string name;
  std::size_t k = 0;
  std::vector<std::uint32_t> blocks;  // block k of the folder, and the next one where there is one
  std::vector<std::uint8_t> bytes;
  BlockSectors sectors;
  std::uint32_t lost = 0;
  std::optional<HashRange> range;  // of an indexed folder's leaf, from its index
};
}  // namespace

void CLinuxDrive::FillEntryFromInode(EntryNode& entry, const InodeCopy& inode) const {
  entry.size = inode.size;
  entry.accessTime = inode.atime;
  entry.changeTime = inode.ctime;
  entry.modificationTime = inode.mtime;
  entry.deleted = 0;
  entry.lost = 0;
}

int CLinuxDrive::IsInodeListed(std::uint32_t inode, int list) const {
  return list == 0 ? (visitedSet.count(inode) != 0 ? 1 : 0) : (lostSet.count(inode) != 0 ? 1 : 0);
}

bool CLinuxDrive::FolderTestByFirstBlock(const InodeCopy& inode, const std::string& name, std::uint32_t number) {
  if (inode.block[0] == 0 || (inode.mode & kModeTypeMask) != kModeDirectory) return false;
  std::uint8_t sector[kSectorSize] = {};
  if (!ReadDriveSectors(static_cast<std::uint64_t>(inode.block[0]) * sectorsPerBlock, sector, kSectorSize)) {
    ReportFolderBlock(name, number, 0, inode.block[0], false);
  }
  return sector[kDotRecord + kDeName] == '.';
}

// The walk of one folder and the folders below it, depth first: the blocks of the top folder parsed
// in order, and a folder met for the first time entered before the rest of its parent's block.
class CLinuxDrive::DirectoryWalk {
 public:
  DirectoryWalk(CLinuxDrive& drive, std::uint32_t deleted);

  // Lists the folder INODE and the folders below it; as ReadDirectory.
  int Run(std::uint32_t inode);

 private:
  // How the walk of a block stood when it ended.
  enum class BlockEnd { kDone, kDescended, kStopped };

  // Opens a folder: its block list from its raw inode. False when it has no blocks, or when its
  // inode lies in no group of the descriptor table.
  bool Open(std::uint32_t folder, std::string name);
  // Reads block k of F (sector by sector where a whole read fails), and the first sector of the
  // next block behind it; false when no sector of block k can be read.
  bool Load(OpenFolder& f);
  // Starts the walk of block k of F, the top folder; false when there is nothing in it to walk (a
  // block parsed before, unreadable or damaged), and the walk has gone on to the next one.
  bool StartBlock(OpenFolder& f);
  // Walks the records of block k of F from where it stands.
  BlockEnd WalkBlock(OpenFolder& f);
  // F goes on with its next block.
  void NextBlock(OpenFolder& f);
  // Walks what the drive's evidence takes behind the lost sectors of the next pending block; false
  // when none is left.
  bool ResumePending();
  // Whether the first block of folder INODE names the folder of the claim being weighed as "..".
  bool ParentIsClaimFolder(std::uint32_t inode);
  // Lists the record of the top folder, when its inode is readable and it has a name; true when
  // it names a folder met for the first time, which the walk enters next.
  bool Take(const DirectoryRecord& record);
  int Result() const { return rootHasBlocks_ && d_.entries > 0 ? 1 : 0; }

  CLinuxDrive& d_;
  const std::uint32_t deleted_;
  const std::uint32_t blockSize_;
  // One block and the first sector of the next, so that a record near the end reads whole.
  std::vector<std::uint8_t> buffer_;
  std::vector<OpenFolder> stack_;
  // Folders never share blocks; a block listed again (by another folder, or twice in one list) is
  // damaged data and is parsed only the first time, which keeps the walk linear in the drive's size.
  std::unordered_set<std::uint32_t> blocksParsed_;
  std::vector<std::uint32_t> unreadIndirect_;
  std::vector<std::uint64_t> unreadIndirectSectors_;
  bool rootHasBlocks_ = false;
  bool loaded_ = false;   // the buffer holds the top folder's block k
  bool readable_ = true;  // and some of it was read
  BlockSectors sectors_;  // which sectors of it were read
  DirectoryRecordVisitor visitor_;
  std::vector<PendingBlock> pending_;
  std::size_t nextPending_ = 0;
  RecordEvidence evidence_;
  RecordEvidence::Drive evidenceDrive_;
  ClaimCheck claimCheck_;
  std::uint32_t claimFolder_ = 0;        // the folder whose claims are being weighed
  std::optional<HashRange> claimRange_;  // the hashes its block holds, where it is indexed
  std::unique_ptr<InodeCopy> node_;      // the inode of the record being taken
  std::uint32_t pendingFolder_ = 0;      // the folder the record taken last names, to enter
  std::string pendingName_;
};

int CLinuxDrive::ReadDirectory(std::uint32_t inode, std::uint32_t deleted) {
  if (BlockSize() == 0) return 0;
  InodeRunScope inodeRuns(inodeRun_);  // for the length of the walk only
  return DirectoryWalk(*this, deleted).Run(inode);
}

CLinuxDrive::DirectoryWalk::DirectoryWalk(CLinuxDrive& drive, std::uint32_t deleted)
    : d_(drive), deleted_(deleted), blockSize_(drive.BlockSize()), buffer_(blockSize_ + kSectorSize, 0) {
  visitor_.stopped = [this] { return d_.frame != nullptr && d_.frame->abortFlag; };
  visitor_.readInode = [this](std::uint32_t entryInode) {
    node_ = d_.ReadInode(entryInode);
    return node_ != nullptr;
  };
  visitor_.take = [this](const DirectoryRecord& record) { return Take(record); };
  evidenceDrive_.inode = [this](std::uint32_t inode) { return FactsOf(d_.ReadInode(inode).get()); };
  evidenceDrive_.parentIsHere = [this](std::uint32_t inode) { return ParentIsClaimFolder(inode); };
  evidenceDrive_.hashFits = [this](const DirectoryRecord& record) {
    if (!claimRange_) return true;
    const std::optional<std::uint32_t> hash = NameHash(record.name, claimRange_->version, d_.nameHashing);
    return hash && *hash >= claimRange_->low && *hash <= claimRange_->high;
  };
  claimCheck_ = [this](const std::vector<DirectoryRecord>& segment) {
    if (!evidence_.Holds(segment, evidenceDrive_)) return false;
    for (const DirectoryRecord& record : segment) evidence_.Count(record.inode);
    return true;
  };
}

int CLinuxDrive::DirectoryWalk::Run(std::uint32_t inode) {
  rootHasBlocks_ = Open(inode, inode == kRootInode ? "Root" : "");
  while (!stack_.empty() || ResumePending()) {
    OpenFolder& f = stack_.back();
    if (f.k >= f.blocks.size() || f.k >= f.end) {
      stack_.pop_back();
      loaded_ = false;
      continue;
    }
    if (!loaded_) {
      readable_ = Load(f);
      loaded_ = true;
    }
    if (!f.started && !StartBlock(f)) continue;
    switch (WalkBlock(f)) {
      case BlockEnd::kStopped:
        d_.frame->EndProgress();
        App().logHasRows = 1;
        return Result();
      case BlockEnd::kDescended:
        break;
      case BlockEnd::kDone:
        NextBlock(stack_.back());
        break;
    }
  }
  return Result();
}

bool CLinuxDrive::DirectoryWalk::Open(std::uint32_t folder, std::string name) {
  InodeCopy raw;
  if (!d_.ReadInodeRecord(folder, raw)) return false;
  OpenFolder f;
  f.inode = folder;
  f.name = std::move(name);
  unreadIndirect_.clear();
  unreadIndirectSectors_.clear();
  f.blocks = d_.GetBlockList(raw, &unreadIndirect_, &unreadIndirectSectors_);
  for (const std::uint32_t block : unreadIndirect_) d_.ReportIndirectBlock(f.name, folder, block);
  for (const std::uint64_t sector : unreadIndirectSectors_) {
    d_.ReportIndirectSector(f.name, folder, static_cast<std::uint32_t>(sector / d_.sectorsPerBlock), sector);
  }
  f.indexed = (raw.flags & kInodeIndexFlag) != 0;
  f.directoryMode = (raw.mode & kModeTypeMask) == kModeDirectory;
  // A folder's size is its blocks: a list that ends before it (a zeroed indirect block, a
  // pointer cleared) leaves the entries of the rest unseen. An indirect block that could not be
  // read has its own row.
  const std::uint64_t sized = raw.size / blockSize_ + (raw.size % blockSize_ != 0 ? 1 : 0);
  if (f.directoryMode && unreadIndirect_.empty() && unreadIndirectSectors_.empty() && f.blocks.size() < sized) {
    d_.ReportShortBlockList(f.name, folder, raw, f.blocks.size(), sized);
  }
  if (f.blocks.empty()) return false;
  stack_.push_back(std::move(f));
  return true;
}

bool CLinuxDrive::DirectoryWalk::Load(OpenFolder& f) {
  std::fill(buffer_.begin(), buffer_.end(), 0);
  if (!f.partlyRead.empty()) {
    std::copy(f.partlyRead.begin(), f.partlyRead.end(), buffer_.begin());
    sectors_ = f.place.sectors;
  } else {
    sectors_ = ReadBlockSectors(d_, static_cast<std::uint64_t>(f.blocks[f.k]) * d_.sectorsPerBlock, d_.sectorsPerBlock,
                                buffer_.data());
    if (!sectors_.Whole() && !sectors_.Unread()) f.partlyRead.assign(buffer_.begin(), buffer_.begin() + blockSize_);
  }
  const bool read = !sectors_.Unread();
  if (f.k + 1 < f.blocks.size()) {
    d_.ReadDriveSectors(static_cast<std::uint64_t>(f.blocks[f.k + 1]) * d_.sectorsPerBlock, buffer_.data() + blockSize_,
                        kSectorSize);
  }
  return read;
}

bool CLinuxDrive::DirectoryWalk::StartBlock(OpenFolder& f) {
  f.started = true;
  if (!blocksParsed_.insert(f.blocks[f.k]).second) {
    NextBlock(f);
    return false;
  }
  // A block that cannot be read, or a block 0 without "." and "..", holds nothing to list: the
  // folder goes on with its next block, unless it is block 0 of an inode whose mode is not a
  // folder's (then nothing of it is read). A folder whose "." and ".." cannot be read is read on.
  const bool dots = buffer_[kDotRecord + kDeName] == '.' && buffer_[kDotDotRecord + kDeName] == '.' &&
                    buffer_[kDotDotRecord + kDeName + 1] == '.';
  // "." and ".." in a sector that was not read, or that was zeroed, leave the rest to read.
  const bool dotsLost = f.directoryMode && (!sectors_.Holds(kDotRecord, kFirstEntryAfterDots) ||
                                            std::all_of(buffer_.begin(), buffer_.begin() + kFirstEntryAfterDots,
                                                        [](std::uint8_t b) { return b == 0; }));
  if (!readable_ || (f.k == 0 && !dots && !dotsLost)) {
    const bool damaged = readable_;
    d_.ReportFolderBlock(f.name, f.inode, f.k, f.blocks[f.k], damaged);
    if (f.k == 0 && !f.directoryMode) {
      stack_.pop_back();
      loaded_ = false;
    } else {
      NextBlock(f);
    }
    return false;
  }
  // The walk follows the chain of records from the block's first on (in block 0 from the record
  // ".." leads to; an indexed folder keeps its hash index behind ".." and its entries start in
  // block 1). No record runs over into the next block: one whose length would breaks the chain.
  const std::uint32_t from = f.k != 0 ? 0 : f.indexed ? blockSize_ : kFirstEntryAfterDots;
  StartDirectoryBlock(buffer_, blockSize_, from, true, f.place, sectors_, d_.inodesCount);
  // Each sector of the block that cannot be read, or whose bytes break the chain, has its row; a
  // block none of whose sectors holds a record is not a folder block.
  const std::uint64_t firstSector = static_cast<std::uint64_t>(f.blocks[f.k]) * d_.sectorsPerBlock;
  if (f.place.broken.size() == d_.sectorsPerBlock) {
    d_.ReportFolderBlock(f.name, f.inode, f.k, f.blocks[f.k], true);
  } else {
    for (const std::uint32_t sector : f.place.sectors.bad) {
      d_.ReportFolderSector(f.name, f.inode, f.k, f.blocks[f.k], firstSector + sector);
    }
    for (const std::uint32_t sector : f.place.broken) {
      d_.ReportFolderSector(f.name, f.inode, f.k, f.blocks[f.k], firstSector + sector, true);
    }
  }
  // Behind a lost sector the records found are weighed once the intact chains of the whole drive
  // are walked.
  const bool allLost = f.place.broken.size() + f.place.sectors.bad.size() >= d_.sectorsPerBlock;
  if (f.place.lost < blockSize_ && !allLost) {
    const auto next = f.blocks.begin() + static_cast<std::ptrdiff_t>(std::min(f.k + 2, f.blocks.size()));
    pending_.push_back(PendingBlock{f.inode,
                                    f.name,
                                    f.k,
                                    {f.blocks.begin() + static_cast<std::ptrdiff_t>(f.k), next},
                                    std::vector<std::uint8_t>(buffer_.begin(), buffer_.begin() + blockSize_),
                                    f.place.sectors,
                                    f.place.lost,
                                    std::nullopt});
    if (f.indexed && f.k != 0) {
      // Only the names the index sends to this block belong in it.
      pending_.back().range = LeafHashRange(
          static_cast<std::uint32_t>(f.k), blockSize_, [&](std::uint32_t k, std::vector<std::uint8_t>& bytes) {
            return k < f.blocks.size() &&
                   d_.ReadDriveSectors(static_cast<std::uint64_t>(f.blocks[k]) * d_.sectorsPerBlock, bytes.data(),
                                       bytes.size());
          });
    }
  }
  return true;
}

CLinuxDrive::DirectoryWalk::BlockEnd CLinuxDrive::DirectoryWalk::WalkBlock(OpenFolder& f) {
  for (;;) {
    const BlockWalkEnd end = WalkDirectoryBlock(buffer_, blockSize_, f.place, visitor_);
    if (end == BlockWalkEnd::Stopped) return BlockEnd::kStopped;
    if (end == BlockWalkEnd::BlockDone) return BlockEnd::kDone;
    // The record taken last names a folder to enter; the walk of this block resumes behind it
    // when its folder cannot be opened. (Once it is open, F is no longer the top folder.)
    if (Open(pendingFolder_, pendingName_)) {
      loaded_ = false;  // the child's blocks take the buffer
      return BlockEnd::kDescended;
    }
  }
}

bool CLinuxDrive::DirectoryWalk::ResumePending() {
  while (nextPending_ < pending_.size()) {
    PendingBlock p = std::move(pending_[nextPending_++]);
    OpenFolder f;
    f.inode = p.inode;
    f.name = std::move(p.name);
    f.blocks = std::move(p.blocks);  // the walk of block 0 of these is that of block K of the folder
    f.end = 1;
    f.started = true;
    claimFolder_ = p.inode;
    claimRange_ = p.range;
    StartDirectoryBlock(p.bytes, blockSize_, p.lost, true, f.place, p.sectors, d_.inodesCount, &claimCheck_);
    // A claim's chain may meet a sector of the block that breaks it, not named yet.
    const std::uint64_t firstSector = static_cast<std::uint64_t>(f.blocks[0]) * d_.sectorsPerBlock;
    for (const std::uint32_t sector : f.place.broken) {
      d_.ReportFolderSector(f.name, f.inode, p.k, f.blocks[0], firstSector + sector, true);
    }
    if (f.place.offset >= blockSize_) continue;  // no claim holds: the rest of the block is lost
    f.partlyRead = std::move(p.bytes);
    stack_.push_back(std::move(f));
    loaded_ = false;
    return true;
  }
  return false;
}

bool CLinuxDrive::DirectoryWalk::ParentIsClaimFolder(std::uint32_t inode) {
  const std::unique_ptr<InodeCopy> node = d_.ReadInode(inode);
  if (node == nullptr || node->block[0] == 0) return false;
  std::uint8_t sector[kSectorSize] = {};
  if (!d_.ReadDriveSectors(static_cast<std::uint64_t>(node->block[0]) * d_.sectorsPerBlock, sector, kSectorSize)) {
    return false;
  }
  const platform::ByteReader rec(sector, sizeof sector);
  return rec.Le32(kDotDotRecord + kDeInode) == claimFolder_ && rec.U8(kDotDotRecord + kDeNameLen) == 2 &&
         rec.U8(kDotDotRecord + kDeName) == '.' && rec.U8(kDotDotRecord + kDeName + 1) == '.';
}

void CLinuxDrive::DirectoryWalk::NextBlock(OpenFolder& f) {
  ++f.k;
  f.partlyRead.clear();
  f.started = false;
  loaded_ = false;
}

bool CLinuxDrive::DirectoryWalk::Take(const DirectoryRecord& record) {
  const std::uint32_t entryInode = record.inode;
  const OpenFolder& folder = stack_.back();
  // The names of intact chains are the evidence claims are weighed against; a claim's are counted
  // when it is taken.
  if (folder.end == SIZE_MAX) evidence_.Count(entryInode);
  EntryNode entry;
  entry.parentInode = folder.inode;
  entry.inode = entryInode;
  d_.FillEntryFromInode(entry, *node_);
  entry.deleted = deleted_;

  // A live entry whose inode is all zeros (the table block was wiped) is listed as found, but
  // nothing of the file is known: no size, no times, no blocks.
  static const std::uint8_t kZeros[kInodeCopySize] = {};
  if (std::equal(std::begin(kZeros), std::end(kZeros), node_->raw) && entryInode <= d_.inodesCount) {
    d_.ReportEmptyInode(folder.name, folder.inode, record.name, entryInode);
  }
  bool isFolder = record.fileType == kFileTypeDirectory;
  if (record.fileType == kFileTypeUnknown) isFolder = d_.FolderTestByFirstBlock(*node_, record.name, entryInode);
  bool enter = false;
  bool add = true;
  if (isFolder) {
    entry.kind = kKindFolder;
    entry.size = 0;
    if (d_.IsInodeListed(entryInode, 0)) {
      add = false;  // met before: a hard link or a loop
    } else {
      d_.RemoveLostFolder(entryInode);
      ++d_.folders;
      if (entryInode != kRootInode) {
        d_.visited.push_back(entryInode);
        d_.visitedSet.insert(entryInode);
      }
      enter = true;
    }
  } else {
    entry.kind = kKindFile;
    ++d_.files;
    d_.totalBytes += entry.size;
  }
  const bool listable = entryInode != kRootInode && entryInode <= d_.inodesCount;
  if (add && listable) {
    FrameServices* frame = d_.frame;
    if (d_.entries == 0) {
      ++d_.folders;  // the Root
      if (frame != nullptr) {
        frame->StartProgress(static_cast<int>(d_.inodesCount));
        frame->InsertRootItem();
      }
    }
    ++d_.entries;
    if (frame != nullptr) {
      frame->AddTreeEntry(entry, record.name.c_str());
      frame->StepProgress(static_cast<int>(d_.entries));
    }
  }
  if (!enter || !listable) return false;
  pendingFolder_ = entryInode;
  pendingName_ = record.name;
  return true;
}

}  // namespace ext2
