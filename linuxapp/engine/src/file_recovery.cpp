// Recovery of one file: the checks that decide whether it is written, the name it is written
// under, its bytes from its data blocks, its size and times, and its rows. The source is only read.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "ext2engine/allocation_maps.h"
#include "ext2engine/app_state.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/entry_list.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace ext2 {

namespace {

constexpr std::size_t kWriteChunk = 1 << 20;

// Why the inode INODE, read whole, holds no live file: empty (no kind of file: zeroed, or never
// used) or free (no link counts it); null when it is in use.
const char* NotInUse(const InodeCopy& inode) {
  if ((inode.mode & kModeTypeMask) == 0) return "empty";
  if (platform::ByteReader(inode.raw, sizeof inode.raw).Le16(kInoLinksCount) == 0) return "free";
  return nullptr;
}

}  // namespace

// One file of a recovery, from its checks to its rows.
class CLinuxDrive::FileRecovery {
 public:
  FileRecovery(CLinuxDrive& drive, ListedEntry& entry, std::uint8_t type, std::uint32_t folderDeleted, int dirFd,
               const std::string& dirPath)
      : d_(drive),
        app_(App()),
        entry_(entry),
        type_(type),
        folderDeleted_(folderDeleted),
        dirFd_(dirFd),
        dirPath_(dirPath),
        target_(SafeRecoveredName(entry.name, entry.inode)),
        size_(entry.size),
        blockSize_(drive.BlockSize()) {}

  // 1 when the file was written or skipped.
  int Run();

 private:
  // How the file ends: written whole, skipped at a name clash, written with unreadable parts as
  // zeros, or not recovered (nothing of it is left on the destination, and it keeps its mark; the
  // counter says why for the end rows).
  enum class Outcome { kCompleted, kSkipped, kIncomplete, kNotRecovered };
  // What the inode says of the file: its data can be read, it cannot (its rows are logged), or
  // a deleted file's data blocks are no longer recorded.
  enum class InodeVerdict { kUsable, kRefused, kDataGone };

  // The file's first row, naming its target.
  void Started();
  // A deleted file: leaves out of the runs the blocks that the block bitmap gives to other files now,
  // counting them, and counts those it could not check.
  void LeaveOutTakenBlocks();
  // A deleted file all of whose blocks belong to other files now: nothing of it is written.
  int AllTaken();
  // The rows, before the bytes, of a deleted file written without the blocks other files hold now,
  // or with blocks the bitmap could not tell of.
  void TakenRows();
  // The rows and counters of the outcome.
  int Finish();
  // A deleted file whose inode no longer records its data blocks: nothing can be written, and
  // the end rows count such files in one row instead of one row each.
  int DataGone();
  // What the inode holds, before anything is made on the destination.
  InodeVerdict ReadInode();
  // Creates the file under its target name; false when it is skipped at a name clash or cannot be
  // created.
  bool CreateTarget();
  // Copies the data blocks into the file; false when Stop came before the last block was read.
  bool CopyBlocks();
  // Copies from block K of RUN, which lies at file offset AT; the number of blocks it took.
  std::uint32_t CopyFromBlock(const FileRun& run, std::uint32_t k, std::uint64_t at);
  // Appends N bytes to the pending ones from SECTORS sectors from SECTOR on, read in one request.
  // What a read does not deliver is written as zeros, never as bytes read before; a failed read is
  // logged as one of UNIT ("sector" or "block").
  void Put(std::uint32_t n, std::uint64_t sector, std::uint32_t sectors, const char* unit);
  // Sector mode: N bytes of blocks that follow each other on the drive from SECTOR on, in one
  // attempt. Only when that attempt fails or comes short are they read again a sector at a time,
  // each with the retries: a bad sector costs its own reads, and the good sectors around it are kept.
  void PutSectors(std::uint32_t n, std::uint64_t sector);
  // Writes the pending bytes at their place in the file.
  void Flush();
  // The end of a file whose blocks were all copied: its size, its times, and the file kept.
  int Close();
  void ReadError(const char* unit, std::uint64_t sector);
  // The inode counts blocks that its map no longer names: they are written as the holes they read as.
  void MapLost();
  void WriteError();
  void Log(const char* activity, const char* text, const char* status, LogIcon icon) {
    d_.Log(activity, text, status, icon);
  }
  void StepProgress() {
    if (d_.frame != nullptr) d_.frame->StepProgress(static_cast<int>(d_.recoveredFileCount));
  }

  CLinuxDrive& d_;
  AppState& app_;
  ListedEntry& entry_;
  const std::uint8_t type_;
  const std::uint32_t folderDeleted_;
  const int dirFd_;
  const std::string& dirPath_;
  std::string target_;
  const std::uint64_t size_;
  const std::uint32_t blockSize_;

  Outcome outcome_ = Outcome::kCompleted;
  std::uint32_t* notRecovered_ = &d_.unwrittenFiles;
  bool written_ = false;  // the file is on the destination, whole or with zeros for what was unreadable
  InodeCopy record_;
  bool fastLink_ = false;
  FileBlocks blocks_;
  platform::OutputFile file_;
  bool writeFailed_ = false;
  bool readFailed_ = false;
  bool deleted_ = false;  // the entry, its folder or the inode says the file is deleted
  // Of a deleted file: its blocks (places inside the size the map yields or that lie under a taken
  // indirect block), those other files hold now, and those the bitmap could not tell of.
  std::uint64_t knownBlocks_ = 0;
  std::uint64_t takenBlocks_ = 0;
  std::uint64_t uncheckedBlocks_ = 0;
  // The bytes go out in writes of up to kWriteChunk at their place in the file: one write for most
  // files, whatever the read mode. Holes are left unwritten (they read as zeros), and the file is
  // set to its size at the end. Reads land in the pending bytes directly.
  std::vector<std::uint8_t> pending_;
  std::uint64_t pendingAt_ = 0;  // the file offset of pending_[0]
};

int CLinuxDrive::RecoverFile(ListedEntry& entry, std::uint8_t type, std::uint32_t folderDeleted, int dirFd,
                             const std::string& dirPath) {
  return FileRecovery(*this, entry, type, folderDeleted, dirFd, dirPath).Run();
}

int CLinuxDrive::FileRecovery::Run() {
  if (app_.stopRequested) return Finish();
  const bool keptByFilters = MatchFilterList(entry_.name, d_.filters, d_.filterMode) != 0;
  if (entry_.inode < 2 || !keptByFilters) {
    StepProgress();
    // The filters decide this recovery only: a file they leave out keeps its mark for the next one.
    if (keptByFilters) d_.MarkHandled(entry_, type_);
    return 0;
  }
  if (!d_.HasDataToWrite(entry_, folderDeleted_)) return DataGone();  // a deleted entry of 0 bytes
  if (type_ == kRecoverExisting && entry_.deleted != 0) return Finish();
  switch (ReadInode()) {
    case InodeVerdict::kUsable:
      break;
    case InodeVerdict::kRefused:
      return Finish();
    case InodeVerdict::kDataGone:
      return DataGone();
  }
  if (deleted_) LeaveOutTakenBlocks();
  if (takenBlocks_ != 0 && blocks_.runs.empty()) return AllTaken();
  if (!CreateTarget()) return Finish();
  TakenRows();
  for (std::uint32_t block : blocks_.unreadIndirect) ReadError("block", std::uint64_t{block} * d_.sectorsPerBlock);
  for (std::uint64_t sector : blocks_.unreadMapSectors) ReadError("sector", sector);
  if (blocks_.missing != 0) MapLost();
  const bool whole = CopyBlocks();
  Flush();
  if (!whole) {
    // Stopped within this file: the part written is not the file, and does not stay.
    file_.Discard();
    Log(nullptr, nullptr, "Stopped", kIconNone);
    return 0;
  }
  return Close();
}

void CLinuxDrive::FileRecovery::Started() {
  app_.rowActivity[0] = app_.rowText[0] = app_.rowStatus[0] = 0;
  Log(nullptr, (dirPath_ + "/" + target_).c_str(), "Started", kIconNone);
}

int CLinuxDrive::FileRecovery::Finish() {
  ++d_.recoveredFileCount;
  StepProgress();
  switch (outcome_) {
    case Outcome::kSkipped:
      d_.MarkHandled(entry_, type_);
      Started();
      Log(nullptr, nullptr, "Skipped", kIconNone);
      return 1;
    case Outcome::kCompleted:
      d_.MarkHandled(entry_, type_);
      d_.writtenFiles += written_ ? 1 : 0;
      Log(nullptr, nullptr, "Completed", kIconNone);
      return 1;
    case Outcome::kIncomplete: {
      // Data lost with its pointers, or held by other files now, does not come back with another
      // read: the file keeps its mark. So does one whose blocks could not be checked.
      if (blocks_.missing == 0 && takenBlocks_ == 0 && uncheckedBlocks_ == 0) d_.MarkHandled(entry_, type_);
      d_.writtenFiles += written_ ? 1 : 0;
      // Each cause is counted for its end row; the file's last row names the first of them.
      const bool unreadable = readFailed_ || blocks_.cut || blocks_.missing != 0;
      d_.incompleteFiles += unreadable ? 1 : 0;
      d_.partlyTakenFiles += takenBlocks_ != 0 ? 1 : 0;
      d_.uncheckedFiles += uncheckedBlocks_ != 0 ? 1 : 0;
      const char* why = "Blocks the block bitmap could not tell of written as found";
      if (takenBlocks_ != 0) why = "Blocks of other files left out, written as zeros";
      if (unreadable) why = "Unreadable data written as zeros";
      Log(nullptr, why, "Incomplete", kIconEvent);
      return 1;
    }
    case Outcome::kNotRecovered:
      break;
  }
  ++*notRecovered_;
  Log(nullptr, "File not recovered", "Not recovered", kIconAborted);
  return 0;
}

int CLinuxDrive::FileRecovery::DataGone() {
  ++d_.dataGoneFiles;
  StepProgress();
  d_.MarkHandled(entry_, type_);
  return 0;
}

void CLinuxDrive::FileRecovery::LeaveOutTakenBlocks() {
  // A block the bitmap marks in use belongs to a file that was given it after this one was deleted.
  std::vector<FileRun> kept;
  for (const FileRun& run : blocks_.runs) {
    for (std::uint32_t k = 0; k < run.count; ++k) {
      const std::uint32_t block = run.block + k;
      const Allocation state = d_.allocation.Block(d_, block);
      if (state == Allocation::kInUse) {
        ++takenBlocks_;
        continue;
      }
      if (state == Allocation::kUnknown) ++uncheckedBlocks_;
      const std::uint64_t position = run.position + k;
      if (!kept.empty() && kept.back().position + kept.back().count == position &&
          kept.back().block + kept.back().count == block) {
        ++kept.back().count;
      } else {
        kept.push_back({position, block, 1});
      }
    }
  }
  knownBlocks_ = takenBlocks_ + blocks_.takenPlaces;
  for (const FileRun& run : kept) knownBlocks_ += run.count;
  takenBlocks_ += blocks_.takenPlaces;
  uncheckedBlocks_ += blocks_.uncheckedIndirect;
  blocks_.runs = std::move(kept);
}

int CLinuxDrive::FileRecovery::AllTaken() {
  Started();
  char text[160];
  std::snprintf(text, sizeof text, "All %llu block(s) of this deleted file belong to other files now",
                static_cast<unsigned long long>(takenBlocks_));
  Log(nullptr, text, "Blocks taken", kIconEvent);
  outcome_ = Outcome::kNotRecovered;
  notRecovered_ = &d_.takenFiles;
  return Finish();
}

void CLinuxDrive::FileRecovery::TakenRows() {
  char text[200];
  if (takenBlocks_ != 0) {
    std::snprintf(text, sizeof text,
                  "%llu of the %llu block(s) of this deleted file belong to other files now: written as zeros",
                  static_cast<unsigned long long>(takenBlocks_), static_cast<unsigned long long>(knownBlocks_));
    Log(nullptr, text, "Blocks taken", kIconEvent);
  }
  if (uncheckedBlocks_ != 0) {
    std::snprintf(text, sizeof text,
                  "Block bitmap unreadable: %llu block(s) of this deleted file may belong to other files now",
                  static_cast<unsigned long long>(uncheckedBlocks_));
    Log(nullptr, text, "Bitmap unreadable", kIconEvent);
  }
}

CLinuxDrive::FileRecovery::InodeVerdict CLinuxDrive::FileRecovery::ReadInode() {
  // A live file of 0 bytes is written as an empty file with its times.
  bool inodeUnread = false;
  std::uint64_t unreadSector = 0;
  const bool haveRecord = d_.ReadInodeRecord(entry_.inode, record_, &inodeUnread, &unreadSector);
  // A live entry names a file only through an inode in use: an empty or free one tells nothing of
  // it (its size, times and blocks are not the file's, or not there).
  const char* notInUse =
      haveRecord && !inodeUnread && entry_.deleted == 0 && folderDeleted_ == 0 ? NotInUse(record_) : nullptr;
  fastLink_ = haveRecord && !inodeUnread && notInUse == nullptr && IsFastSymlink(record_);
  const bool extents = haveRecord && !inodeUnread && size_ != 0 && !fastLink_ && KeptInExtents(record_);
  // A size past what the block map addresses is no size of this drive (a damaged or forged inode).
  const bool beyondMap = !fastLink_ && size_ > d_.LargestMappedSize();
  const bool readBlocks = haveRecord && !inodeUnread && notInUse == nullptr && !fastLink_ && !extents && !beyondMap;
  deleted_ = entry_.deleted != 0 || folderDeleted_ != 0 || (haveRecord && record_.dtime != 0);
  if (readBlocks) blocks_ = d_.GetFileBlockList(record_, size_, deleted_);
  std::string refused;
  if (!haveRecord) {
    refused = "Inode lies outside the drive's inode tables, file not recovered";
  } else if (inodeUnread) {
    // The record would read as zeros: no size, no blocks, nothing that is the file.
    char text[128];
    std::snprintf(text, sizeof text, "Disk read error, inode %u cannot be read (sector %llu), file not recovered",
                  entry_.inode, static_cast<unsigned long long>(d_.firstSector + unreadSector));
    refused = text;
    notRecovered_ = &d_.unreadInodeFiles;
  } else if (notInUse != nullptr) {
    refused = "Inode " + std::to_string(entry_.inode) + " is " + notInUse +
              ", its size, times and data are not known: file not recovered";
    notRecovered_ = &d_.unknownInodeFiles;
  } else if (extents) {
    refused = "File kept in extents, which are not read: file not recovered";
    notRecovered_ = &d_.extentFiles;
  } else if (fastLink_ && size_ > kFastSymlinkMax) {
    // The link's text is the 60 bytes of the block pointers; a larger size names bytes it does not have.
    refused = "Link size exceeds the 60 bytes of its inode, link not recovered";
  } else if (beyondMap) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "File size %llu exceeds the %llu bytes this drive's block map can address, file not recovered",
                  static_cast<unsigned long long>(size_), static_cast<unsigned long long>(d_.LargestMappedSize()));
    refused = text;
  } else if (fastLink_ && deleted_ &&
             std::find(record_.raw + kInoBlock, record_.raw + kInoBlock + size_, 0) !=
                 record_.raw + kInoBlock + size_) {
    // A link's text holds no zero byte: a deleted link whose block area was cleared (as ext3 clears
    // it on delete) no longer records its target.
    return InodeVerdict::kDataGone;
  } else if (size_ != 0 && !fastLink_ && blocks_.runs.empty() && blocks_.unreadIndirect.empty() &&
             blocks_.unreadMapSectors.empty() && !blocks_.cut && blocks_.takenPlaces == 0 && deleted_) {
    // A deleted inode whose pointers were cleared: its size alone is no file.
    return InodeVerdict::kDataGone;
  }
  if (refused.empty()) return InodeVerdict::kUsable;
  Started();
  const std::string status = inodeUnread           ? "Error reading inode"
                             : notInUse != nullptr ? std::string("Inode ") + notInUse
                             : extents             ? "Not read"
                                                   : "Error reading file";
  Log(nullptr, refused.c_str(), status.c_str(), kIconEvent);
  outcome_ = Outcome::kNotRecovered;
  return InodeVerdict::kRefused;
}

bool CLinuxDrive::FileRecovery::CreateTarget() {
  // Most targets are new: creating the file exclusively is also the test of whether the name is
  // taken. Nothing that holds the name is opened: Overwrite replaces the name, and a renamed
  // target is created exclusively too.
  bool created = file_.CreateNew(dirFd_, target_);
  if (!created && errno == EEXIST) {
    switch (d_.SettleNameClash(dirFd_, dirPath_, entry_.inode, target_)) {
      case ClashAnswer::kSkip:
        outcome_ = Outcome::kSkipped;
        return false;
      case ClashAnswer::kRenamed:
        created = file_.CreateNew(dirFd_, target_);
        break;
      case ClashAnswer::kWriteOver:
        created = file_.Replace(dirFd_, target_);
        break;
    }
  }
  const int error = errno;
  Started();
  if (created) return true;
  if (error == EISDIR) {
    // A folder of the name, and what it holds, stay as they are.
    Log(nullptr, "Name taken by a folder, which is left as it is: file not recovered", "Name taken by a folder",
        kIconEvent);
  } else {
    Log(nullptr, "Disk write error, file could not be created", "Error creating file", kIconEvent);
  }
  outcome_ = Outcome::kNotRecovered;
  return false;
}

bool CLinuxDrive::FileRecovery::CopyBlocks() {
  const std::uint64_t wholeBlocks = blockSize_ == 0 ? size_ : (size_ + blockSize_ - 1) / blockSize_ * blockSize_;
  pending_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(wholeBlocks, kWriteChunk + blockSize_)));
  if (fastLink_) {
    pending_.assign(record_.raw + kInoBlock, record_.raw + kInoBlock + size_);  // the link's target text
  }
  for (const FileRun& run : blocks_.runs) {
    for (std::uint32_t k = 0; k < run.count && !writeFailed_;) {
      const std::uint64_t at = (run.position + k) * blockSize_;
      if (at >= size_) break;
      if (app_.stopRequested) return false;
      if (at != pendingAt_ + pending_.size()) {  // a hole before this block
        Flush();
        pendingAt_ = at;
      }
      k += CopyFromBlock(run, k, at);
    }
  }
  return !app_.stopRequested;  // Stop during the last reads: the file is not whole either
}

std::uint32_t CLinuxDrive::FileRecovery::CopyFromBlock(const FileRun& run, std::uint32_t k, std::uint64_t at) {
  const std::uint64_t blockSector = (std::uint64_t{run.block} + k) * d_.sectorsPerBlock;
  if (app_.readMode == 1) {
    // The rest of the run, up to the size and to the end of the pending chunk, so that chunks
    // are written (and Stop is seen) where a block at a time would have them.
    const std::uint64_t left = kWriteChunk - std::min(pending_.size(), kWriteChunk);
    const std::uint64_t room = std::max<std::uint64_t>(blockSize_, left / blockSize_ * blockSize_);
    const std::uint64_t span = std::min<std::uint64_t>(std::uint64_t{run.count - k} * blockSize_, room);
    PutSectors(static_cast<std::uint32_t>(std::min<std::uint64_t>(size_ - at, span)), blockSector);
    return static_cast<std::uint32_t>(span / blockSize_);
  }
  Put(static_cast<std::uint32_t>(std::min<std::uint64_t>(size_ - at, blockSize_)), blockSector, d_.sectorsPerBlock,
      "block");
  return 1;
}

void CLinuxDrive::FileRecovery::Put(std::uint32_t n, std::uint64_t sector, std::uint32_t sectors, const char* unit) {
  const std::size_t at = pending_.size();
  pending_.resize(at + std::max<std::size_t>(n, std::size_t{sectors} * kSectorSize));  // zeros
  std::uint32_t delivered = 0;
  if (!d_.ReadDriveSectors(sector, pending_.data() + at, sectors * kSectorSize, &delivered)) {
    std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(at + std::min<std::size_t>(delivered, n)), pending_.end(),
              0);
    // A read that Stop ended is no read error: the file is not kept.
    if (!app_.stopRequested) ReadError(unit, sector);
  }
  pending_.resize(at + n);
  if (pending_.size() >= kWriteChunk) Flush();
}

void CLinuxDrive::FileRecovery::PutSectors(std::uint32_t n, std::uint64_t sector) {
  const std::size_t at = pending_.size();
  const std::uint32_t sectors = n / kSectorSize + (n % kSectorSize != 0 ? 1 : 0);
  pending_.resize(at + std::size_t{sectors} * kSectorSize);
  std::uint32_t delivered = 0;
  if (d_.ReadDriveSectorsOnce(sector, pending_.data() + at, sectors * kSectorSize, &delivered)) {
    pending_.resize(at + n);
    if (pending_.size() >= kWriteChunk) Flush();
    return;
  }
  // The whole sectors the attempt delivered stand; the rest is read a sector at a time, each with
  // its attempts, until Stop.
  const std::uint32_t good = std::min(delivered / kSectorSize, n / kSectorSize);
  pending_.resize(at + std::size_t{good} * kSectorSize);
  std::uint32_t done = good * kSectorSize;
  for (std::uint32_t i = good; done < n && !app_.stopRequested; ++i, done += kSectorSize) {
    Put(std::min<std::uint32_t>(n - done, kSectorSize), sector + i, 1, "sector");
  }
  if (done < n) pending_.resize(pending_.size() + (n - done));  // what Stop left unread, as zeros
}

void CLinuxDrive::FileRecovery::Flush() {
  if (!writeFailed_ && !pending_.empty() && !file_.WriteAt(pending_.data(), pending_.size(), pendingAt_)) WriteError();
  pendingAt_ += pending_.size();
  pending_.clear();
  // A large file lets the window in between its chunks, so that it repaints and Stop arrives.
  if (d_.frame != nullptr) d_.frame->PumpMessages();
}

int CLinuxDrive::FileRecovery::Close() {
  // A hole at the end: the file still ends at its size.
  if (!writeFailed_ && pendingAt_ < size_ && !file_.Resize(size_)) WriteError();
  if (!writeFailed_) {
    // Access and modification times as stored; Linux has no settable creation time.
    file_.SetTimes(entry_.accessTime, entry_.modificationTime);
    if (!file_.Commit()) WriteError();  // the close failed: its last bytes may not be on the disk
  }
  if (writeFailed_) {
    // A cut file never poses as the file: it goes, and a later recovery writes it whole.
    file_.Discard();
    outcome_ = Outcome::kNotRecovered;
    return Finish();
  }
  written_ = true;
  if (readFailed_ || blocks_.cut || blocks_.missing != 0 || takenBlocks_ != 0 || uncheckedBlocks_ != 0) {
    outcome_ = Outcome::kIncomplete;
  }
  return Finish();
}

void CLinuxDrive::FileRecovery::ReadError(const char* unit, std::uint64_t sector) {
  readFailed_ = true;
  char status[64];
  std::snprintf(status, sizeof status, "Error reading %s %llu", unit,
                static_cast<unsigned long long>(d_.firstSector + sector));
  Log(nullptr, "Disk read error, file may not be completely recovered", status, kIconEvent);
}

void CLinuxDrive::FileRecovery::MapLost() {
  char text[160];
  std::snprintf(text, sizeof text, "Block map damaged, %llu block(s) the inode counts are not in it: written as zeros",
                static_cast<unsigned long long>(blocks_.missing));
  Log(nullptr, text, "Block map damaged", kIconEvent);
}

void CLinuxDrive::FileRecovery::WriteError() {
  writeFailed_ = true;
  Log(nullptr, "Disk write error, file may not be completely recovered", "Error writing file", kIconEvent);
}

}  // namespace ext2
