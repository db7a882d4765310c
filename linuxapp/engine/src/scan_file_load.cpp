// Reading a scan-information file into a fresh drive, and the Open Using Scan Information command.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/entry_list.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/logical_drives.h"
#include "ext2engine/scan_file.h"

namespace ext2 {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr const char* kScanCaption = "Quarvel Velnora NTFS";

bool ReadExactly(std::FILE* f, void* buffer, std::size_t n) { return n == 0 || std::fread(buffer, 1, n, f) == n; }

// The bytes from the read position to the end of the file (0 when that cannot be told).
std::size_t BytesLeft(std::FILE* f) {
  const long at = std::ftell(f);
  if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  if (std::fseek(f, at, SEEK_SET) != 0 || end < at) return 0;
  return static_cast<std::size_t>(end - at);
}

// An inode size the drive can work with: a power of two from 128 bytes up to the largest block.
bool UsableInodeSize(std::uint32_t size) { return size >= 128 && size <= 4096 && (size & (size - 1)) == 0; }

// The header of the scan file F, and into RECORDS the descriptor and logical-drive records it
// announces; nothing when they do not all lie in the file.
std::optional<ScanFileHeader> ReadHeaderAndRecords(std::FILE* f, std::vector<std::uint8_t>& records) {
  std::vector<std::uint8_t> head(kScanHeaderSize, 0);
  if (!ReadExactly(f, head.data(), head.size())) return std::nullopt;
  const std::optional<ScanFileHeader> header = DecodeScanHeader(head);
  if (!header || !UsableInodeSize(header->inodeSize)) return std::nullopt;
  // Checked against the file before the buffer is made: a short file must not get one as large
  // as its header claims.
  const std::size_t size = header->groupCount * kScanDescriptorSize + header->driveRecords * kScanDriveRecordSize;
  if (size > BytesLeft(f)) return std::nullopt;
  records.resize(size);
  if (!ReadExactly(f, records.data(), records.size())) return std::nullopt;
  return header;
}

}  // namespace

// The reading of one scan-information file into a fresh drive.
class CLinuxDrive::ScanFileLoad {
 public:
  ScanFileLoad(CLinuxDrive& drive, const std::string& path) : d_(drive), app_(App()), path_(path) {}

  // Fills the drive from the file, and checks the disk for it; as LoadScanInfo.
  void Run();

 private:
  // Opens the file; false, with a row and a message box, when it cannot be opened.
  bool Open();
  // The header and the records it announces; false, with a row and a message box, when the file
  // holds no scan information.
  bool ReadHead();
  // The drive's geometry, its descriptors and the logical-drive list, from the header and records.
  void TakeDrive();
  // The tree's entries, with the rows of its start and of how it ended.
  void ReadTree();
  // Entries to the end of the file; one cut short ends the reading, and those read so far stay.
  // True when Stop ended it.
  bool ReadEntries();
  // Lists ENTRY, named NAME, as the scan did; true when Stop came.
  bool ListEntry(const EntryNode& entry, const char* name);
  // The tree is read whole: the views show it, and the end row says whether the file held every
  // entry its header counts.
  void EndTree();
  // Disk numbers follow the order of the disk list, which changes when a disk is attached: the
  // file's disk may now be another one, whose sectors would be recovered as this drive's files.
  // The drive stays open (its super block may have died since the scan), but the user is told.
  void CheckDiskHoldsDrive();
  void Log(const char* activity, const char* text, const char* status, LogIcon icon) {
    d_.Log(activity, text, status, icon);
  }

  CLinuxDrive& d_;
  AppState& app_;
  const std::string& path_;
  File file_;
  ScanFileHeader header_;
  std::vector<std::uint8_t> records_;
};

void CLinuxDrive::LoadScanInfo(const std::string& path) { ScanFileLoad(*this, path).Run(); }

void CLinuxDrive::ScanFileLoad::Run() {
  Log("Opening drive using saved scan Information", path_.c_str(), ("Started on " + CTimeNow()).c_str(), kIconStarted);
  app_.logHasRows = 1;
  if (!Open() || !ReadHead()) return;
  TakeDrive();
  ReadTree();
  CheckDiskHoldsDrive();
}

bool CLinuxDrive::ScanFileLoad::Open() {
  file_.reset(std::fopen(path_.c_str(), "rb"));
  if (file_) return true;
  Log("Unable to open file containing scan information", path_.c_str(), "Process failed", kIconQuestion);
  if (d_.frame != nullptr) {
    const std::string text = "Error opening file " + path_;
    d_.frame->GetPrompts().MessageBox(text.c_str(), kScanCaption, MessageButtons::Ok);
  }
  return false;
}

bool CLinuxDrive::ScanFileLoad::ReadHead() {
  // The header, and the records it announces, must lie in the file; anything else is no scan file.
  const std::optional<ScanFileHeader> header = ReadHeaderAndRecords(file_.get(), records_);
  if (header) {
    header_ = *header;
    return true;
  }
  const std::string text = path_ + ", does not contain scan information";
  Log("Not a valid file", text.c_str(), "Process failed", kIconQuestion);
  if (d_.frame != nullptr) d_.frame->GetPrompts().MessageBox("Not a valid scan file", kScanCaption, MessageButtons::Ok);
  return false;
}

void CLinuxDrive::ScanFileLoad::TakeDrive() {
  Log("Getting drive parameters", "Using scan file", "Started", kIconNone);
  d_.openedFromScanFile = true;
  d_.disk = header_.disk;
  d_.sectorsPerBlock = header_.sectorsPerBlock;
  d_.firstSector = header_.firstSector;
  d_.lastSector = header_.lastSector;
  d_.sectorCount = header_.sectorCount;
  d_.descriptorTableOffset = header_.descriptorTableOffset;
  d_.inodeSize = header_.inodeSize;
  d_.inodeTableSectorsPerGroup = header_.inodeTableSectorsPerGroup;
  d_.inodesPerGroup = header_.inodesPerGroup;
  d_.inodesCount = header_.inodesCount;
  d_.groupCount = header_.groupCount;
  std::copy(std::begin(header_.uuid), std::end(header_.uuid), d_.fsUuid);
  std::copy(std::begin(header_.volumeName), std::end(header_.volumeName), d_.volumeName);
  d_.superBlockSector = header_.superBlockSector;
  const std::span<const std::uint8_t> all(records_);
  d_.descriptors.clear();
  for (std::size_t g = 0; g < header_.groupCount; ++g) {
    d_.descriptors.push_back(DecodeDescriptorRecord(all.subspan(g * kScanDescriptorSize, kScanDescriptorSize)));
  }
  const std::size_t drivesAt = header_.groupCount * kScanDescriptorSize;
  std::vector<LogicalDriveNode> drives;
  for (std::size_t d = 0; d < header_.driveRecords; ++d) {
    drives.push_back(DecodeDriveRecord(all.subspan(drivesAt + d * kScanDriveRecordSize, kScanDriveRecordSize)));
  }
  LogicalDrives().Drives() = std::move(drives);
  Log(nullptr, nullptr, "Done", kIconAborted);
}

void CLinuxDrive::ScanFileLoad::ReadTree() {
  d_.entries = 0;
  d_.folders = 0;
  d_.files = 0;
  d_.totalBytes = 0;
  Log("Creating directory tree from scan file", "Process started", ("Started on " + CTimeNow()).c_str(), kIconStarted);
  const bool stopped = ReadEntries();
  if (d_.entries > 0) app_.scanned = 1;
  if (stopped) {
    Log(nullptr, "Process aborted, user intervention ", ("Aborted on " + CTimeNow()).c_str(), kIconAborted);
  } else {
    EndTree();
  }
}

bool CLinuxDrive::ScanFileLoad::ReadEntries() {
  for (;;) {
    std::uint8_t nameLength = 0;
    std::uint8_t record[kScanEntryRecordSize];
    char name[kScanMaxNameLength + 1] = {};
    if (!ReadExactly(file_.get(), &nameLength, 1) || !ReadExactly(file_.get(), record, sizeof record) ||
        !ReadExactly(file_.get(), name, nameLength)) {
      return false;
    }
    if (ListEntry(DecodeEntryRecord(record), name)) return true;
  }
}

bool CLinuxDrive::ScanFileLoad::ListEntry(const EntryNode& entry, const char* name) {
  if (entry.IsFolder()) {
    ++d_.folders;
  } else {
    ++d_.files;
    d_.totalBytes += entry.size;  // as the scan counts them: every file's bytes, the deleted inodes' too
  }
  FrameServices* frame = d_.frame;
  if (d_.entries == 0) {
    if (frame != nullptr) {
      frame->StartProgress(static_cast<int>(std::min<std::uint32_t>(header_.entries, INT_MAX)));
      frame->InsertRootItem();
    }
    ++d_.folders;
  }
  ++d_.entries;
  if (frame == nullptr) return false;
  frame->AddTreeEntry(entry, name);
  frame->StepProgress(static_cast<int>(d_.entries));
  TreeViewPort* tree = frame->GetLeftPane();
  if (tree != nullptr && entry.IsFolder() && entry.check != marks::Mark::Unmarked && !tree->Entries().empty()) {
    tree->SetItemMark(tree->Entries()[tree->Entries().size() - 1].treeItem, entry.check);
  }
  if (!frame->abortFlag) return false;
  frame->EndProgress();
  app_.logHasRows = 1;
  return true;
}

void CLinuxDrive::ScanFileLoad::EndTree() {
  if (d_.frame != nullptr) {
    d_.frame->EndProgress();
    if (d_.treeView != nullptr) {
      d_.treeView->CollapseChildren();
      d_.treeView->ExpandAndSelect(true);
    }
    d_.frame->UpdateMarkedPane(false, false, nullptr, false);
  }
  if (d_.entries < header_.entries) {
    // A file cut short (a copy that stopped, a full disk at the save) keeps what it holds, but
    // the tree is not the scanned one: the header counts the entries it was saved with.
    char text[160];
    std::snprintf(text, sizeof text, "Scan file ends early: %u of its %u entries read", d_.entries, header_.entries);
    Log(nullptr, text, ("Incomplete on " + CTimeNow()).c_str(), kIconAborted);
  } else {
    Log(nullptr, "Process completed successfully ", ("Completed on " + CTimeNow()).c_str(), kIconCompleted);
  }
}

void CLinuxDrive::ScanFileLoad::CheckDiskHoldsDrive() {
  if (d_.SuperBlockMatchesGeometry()) return;
  char text[160];
  std::snprintf(text, sizeof text, "No matching super block at sector %llu of HardDisk %d",
                static_cast<unsigned long long>(d_.firstSector) + d_.superBlockSector,
                d_.disk - kFirstPhysicalDisk + 1);
  Log("Disk does not hold the saved drive", text, "Process failed", kIconQuestion);
  if (d_.frame != nullptr) {
    const std::string message = std::string("The disk does not hold the logical drive saved in ") + path_ + ".\n" +
                                text + "; files recovered from it may not be this drive's.";
    d_.frame->GetPrompts().MessageBox(message.c_str(), "Quarvel Velnora Linux", MessageButtons::Ok);
  }
}

void OpenUsingScanInfo(FrameServices& frame, const std::string& path) {
  AppState& app = App();
  app.scanned = 0;
  frame.abortFlag = 0;
  frame.EnableToolbarButton(kCmdGoUp, false);
  frame.EnableToolbarButton(kCmdStop, true);
  for (ToolbarCommand command : {kCmdSelectPhysicalDisk, kCmdOpenDrive, kCmdFileMask, kCmdAddFileFilter, kCmdFind,
                                 kCmdRecoverAll, kCmdRecoverSelected, kCmdRecoverDeleted}) {
    frame.EnableToolbarButton(command, false);
  }
  LogicalDrives().Drives().clear();
  if (app.currentDrive) {
    app.currentDrive->ClearLists();
    frame.SetDrive(nullptr);
    app.currentDrive.reset();
  }
  app.currentDrive = std::make_unique<CLinuxDrive>();
  CLinuxDrive& drive = *app.currentDrive;
  frame.SetDrive(&drive);
  drive.AttachFrame(&frame);
  TreeViewPort* tree = frame.GetLeftPane();
  if (app.viewsFilled == 1) {
    if (tree != nullptr) tree->ClearTree();
    if (frame.GetRightPane() != nullptr) frame.GetRightPane()->ClearListView();
  }
  // The old drive's entries go with it, also when the file brings none.
  if (tree != nullptr) tree->FreeEntryLists();
  app.scanSaved = 1;
  drive.LoadScanInfo(path);
  frame.abortFlag = 1;
}

}  // namespace ext2
