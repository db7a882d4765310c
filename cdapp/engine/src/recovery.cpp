// Recovery of marked, all or deleted CD files: the writer the tree view's walk hands its folders
// to. Each destination folder is opened below its parent (a bounded number of them held open at
// any depth), so paths of any length are written, nothing is written outside the destination and
// no link is followed.
#include "cdengine/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/open_folders.h"
#include "platform/output_file.h"
#include "platform/output_tree.h"

namespace cd {

namespace {

// A file is read and written in runs of up to 1 MiB: one read and one write for most files, and
// the window is let in between runs, so that Stop still acts within a run's time.
constexpr std::uint32_t kRunBytes = 1 << 20;

// Writes N bytes of DATA to FD; false when the destination takes fewer (full, a size limit).
bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The extents of NODE in file order: its sections, or the one extent of a usual file.
std::vector<FileSection> ExtentsOf(const TreeItemNode& node) {
  if (!node.sections.empty()) return {node.sections.begin(), node.sections.end()};
  return {{node.key, static_cast<std::uint32_t>(std::min<std::uint64_t>(node.size, 0xFFFFFFFFu))}};
}

// Why the folder NAME below DIR_FD could not be made or opened, ERROR being the failure's errno.
std::string WhyNoFolder(int dirFd, const std::string& name, int error) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return "Name Taken by a Link";
    if (!S_ISDIR(st.st_mode)) return "Name Taken by a File";
  }
  return std::strerror(error);
}

class Recovery final : public CdRecoveryWriter {
 public:
  Recovery(CCDReader& reader, const std::string& destination, int mode)
      : r_(reader),
        frame_(*reader.frame),
        app_(*reader.app),
        view_(*reader.treeView),
        list_(reader.listView),
        destination_(destination),
        mode_(mode) {}
  ~Recovery() override { Close(); }

  // Disables the commands, resets the counts, starts the bar over STEPS and makes the destination.
  void Start(std::size_t steps);
  // The end row: the files saved and the folders written into, and those not recovered whole and
  // not written, when there are any.
  void ReportStatus();
  // Leaves every folder, the destination too, and ends the bar.
  void Finish();

  RecoverMode Mode() const override { return static_cast<RecoverMode>(mode_); }
  bool StopEnds() const override { return frame_.stopFlag != 0; }
  bool StopAsked() const override { return app_.recoveryStop != 0; }
  CdFolderEntered EnterFolder(const std::string& name, std::uint32_t key, bool marked, bool isRoot) override;
  void LeaveFolder() override {
    const bool found = folders_.Pop();
    dirs_.pop_back();
    if (!found) FolderNotWritten(CurrentDirectory(), "Moved While Written");
  }
  void LeaveFolders() override {
    while (!dirs_.empty()) LeaveFolder();
  }
  void UpdateMarkedPane() override { frame_.UpdateMarkedPane(); }

 private:
  std::string CurrentDirectory() const {
    std::string path = destination_;
    for (const auto& d : dirs_) path += "/" + d;
    return path;
  }
  bool Admitted(const std::string& name) const {
    const int matched = MatchesFileFilter(r_, name);
    return (matched == 1 && frame_.filterMode == 1) || (matched == 0 && frame_.filterMode == 0);
  }
  // Writes the chosen files of the folder with KEY; false when Stop came among them.
  bool RecoverDirectoryFiles(std::uint32_t key, CdFolderEntered& entered);
  void SaveRecoveredFile(TreeItemNode& node);
  struct FolderNames;
  // The names this recovery has written in the destination folder DIR_FD; null when it cannot be told.
  FolderNames* NamesOf(int dirFd);
  // The name the entry NAME with KEY, a folder when FOLDER, is written under in the current
  // folder, whose names are NAMES: its own, or the first free name of the Copy series when its own
  // is taken: by a file this recovery wrote there (two entries of one folder named alike, on a
  // damaged or hostile disc) or by something of another kind (a file where a folder goes, a folder
  // or a link where a file goes), so that neither is written over. A file of the name that was
  // there before is written over, a folder of the name written into.
  std::string OutputName(const std::string& name, std::uint32_t key, bool folder, FolderNames* names);
  // The folder at PATH could not be made, or entered again, for the reason WHY: its row, and the
  // count of the end row.
  void FolderNotWritten(const std::string& path, const std::string& why);
  // Bytes of the extent at SECTOR of LENGTH bytes that the medium holds.
  std::uint64_t BytesOnMedium(std::uint32_t sector, std::uint64_t length) const;
  // Whether the disc bears out that the extent at SECTOR of LENGTH bytes runs past the medium's
  // end as far as it claims: it lies within the volume, the medium holds at least half the
  // volume, and no other extent the disc lists (a file's or a folder's) starts inside it.
  bool CutExtentBorneOut(std::uint32_t sector, std::uint64_t length);
  // Copies the file's bytes, each of its extents in turn, into FD; false when a write failed or
  // came short, or Stop came in the middle of the file.
  bool CopyFileSections(int fd, const TreeItemNode& node);
  // Copies the extent at the read offset of LENGTH recorded bytes. An extent the disc bears out
  // past the medium's end (CutExtentBorneOut) is written at its length, with 0xF6 for what the
  // medium does not hold (a cut disc); any other is written as far as the medium holds it.
  bool CopyFileExtent(int fd, std::uint64_t length);
  // Reads N bytes at OFFSET into the run buffer: in one attempt, and when that fails or comes
  // short, the rest sector by sector with the retries, so that a bad sector costs only its own
  // bytes (0xF6) and is counted in the file's row.
  void ReadRun(std::uint64_t offset, std::uint32_t n);
  void StepFiles() { frame_.StepProgress(r_.filesSaved, 0, nullptr, 0, 0, 0); }
  void Close() {
    LeaveFolders();
    folders_.Clear();
  }

  CCDReader& r_;
  CdFrame& frame_;
  CdAppState& app_;
  CdTreeViewPort& view_;
  CdListViewPort* list_;
  std::string destination_;
  int mode_;
  std::vector<std::string> dirs_;  // folders below the destination of the folder being written
  // The destination and each of dirs_; a level that could not be made has nothing made below it.
  platform::OpenFolders folders_;
  std::uint32_t foldersNotWritten_ = 0;
  // Files not recovered whole, for any reason: not written whole, or a read that failed or came short.
  std::uint32_t filesNotWhole_ = 0;
  bool stoppedInFile_ = false;     // Stop came while the file being saved was copied
  std::vector<std::uint8_t> run_;  // the run being copied; one buffer for the whole recovery
  std::uint64_t mediumBytes_ = 0;  // the medium's size, taken once at the start
  // The first sector of every extent the disc lists, in order; taken when a file first runs past
  // the medium's end.
  std::vector<std::uint32_t> extentStarts_;
  bool extentStartsTaken_ = false;
  // The names this recovery has written in each destination folder (by device and inode: two disc
  // folders of one name are one destination folder), and those of the folder being written. For
  // each extent and name given a Copy name, the next name of its series to try: a disc of many
  // entries of one name and extent costs one step per entry, not one per entry before it.
  struct FolderNames {
    std::unordered_set<std::string> written;
    std::unordered_map<std::string, unsigned> nextCopy;
  };
  std::map<std::pair<dev_t, ino_t>, FolderNames> namesWritten_;
  FolderNames* folderNames_ = nullptr;
  bool Writable() const { return folders_.Deepest() >= 0; }
  int CurrentFd() const { return folders_.Deepest(); }
};

CdFolderEntered Recovery::EnterFolder(const std::string& name, std::uint32_t key, bool marked, bool isRoot) {
  CdFolderEntered entered;
  if (frame_.stopFlag) {
    StepFiles();
    frame_.busy = 0;
    return entered;
  }
  entered.walkGoesOn = true;
  // The tree's root is the destination itself; a disc folder of any name, "Root" too, is a folder.
  if (!isRoot && ((mode_ == kRecoverMarked && marked) || mode_ == kRecoverAll)) {
    // Below a folder that could not be made nothing is made, and only that folder has a row.
    const int parent = CurrentFd();
    const std::string folder = OutputName(name, key, true, Writable() ? NamesOf(parent) : nullptr);
    const int fd = Writable() ? platform::OpenFolderBelow(parent, folder) : -1;
    const int error = errno;
    dirs_.push_back(folder);
    if (fd < 0 && parent >= 0) FolderNotWritten(CurrentDirectory(), WhyNoFolder(parent, folder, error));
    folders_.Push(fd);
    entered.opened = true;
  }
  if (((mode_ == kRecoverMarked && marked) || mode_ != kRecoverMarked) && !frame_.stopFlag) {
    entered.filesDone = RecoverDirectoryFiles(key, entered);
  }
  return entered;
}

bool Recovery::RecoverDirectoryFiles(std::uint32_t key, CdFolderEntered& entered) {
  // Only a folder that is there to write into is counted.
  if (Writable()) ++r_.foldersSaved;
  folderNames_ = Writable() ? NamesOf(CurrentFd()) : nullptr;
  const std::vector<std::uint32_t> children = view_.ChildrenOf(key);
  auto& nodes = view_.Nodes();
  for (std::uint32_t i : children) {
    TreeItemNode& node = nodes[i];
    if (node.type != 1) continue;
    if (mode_ == kRecoverMarked && node.mark != marks::Mark::Marked) continue;
    if (mode_ == kRecoverDeleted && node.existence != 1) continue;
    if (app_.recoveryStop) return false;
    if (Admitted(node.name)) {
      SaveRecoveredFile(node);
      ++r_.filesSaved;
    }
  }
  entered.markedLeft = std::any_of(children.begin(), children.end(), [&](std::uint32_t i) {
    return nodes[i].type == 1 && nodes[i].mark == marks::Mark::Marked;
  });
  return true;
}

Recovery::FolderNames* Recovery::NamesOf(int dirFd) {
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0) return nullptr;
  return &namesWritten_[{folder.st_dev, folder.st_ino}];
}

void Recovery::FolderNotWritten(const std::string& path, const std::string& why) {
  ++foldersNotWritten_;
  frame_.AddLogEntry("Recovering folder", path.c_str(), ("Folder Not Written, " + why).c_str(), kCdIconError);
  app_.logHasRows = 1;
}

std::uint64_t Recovery::BytesOnMedium(std::uint32_t sector, std::uint64_t length) const {
  const std::uint64_t at = static_cast<std::uint64_t>(sector) * kSectorSize;
  return at < mediumBytes_ ? std::min(length, mediumBytes_ - at) : 0;
}

bool Recovery::CutExtentBorneOut(std::uint32_t sector, std::uint64_t length) {
  // A volume size is only a claim too: a disc cut short may have lost as much as it holds, not
  // more, so that a forged size never has a small disc write gigabytes of 0xF6.
  const std::uint64_t volumeBytes = static_cast<std::uint64_t>(r_.volumeSpaceSize) * kSectorSize;
  const std::uint64_t at = static_cast<std::uint64_t>(sector) * kSectorSize;
  if (at > volumeBytes || length > volumeBytes - at || volumeBytes / 2 > mediumBytes_) return false;
  if (!extentStartsTaken_) {
    for (const TreeItemNode& node : view_.Nodes()) {
      if (node.type == 1) {
        for (const FileSection& section : ExtentsOf(node)) extentStarts_.push_back(section.extent);
      } else {
        extentStarts_.push_back(node.key);
      }
    }
    std::sort(extentStarts_.begin(), extentStarts_.end());
    extentStartsTaken_ = true;
  }
  const std::uint64_t end = sector + (length + kSectorSize - 1) / kSectorSize;
  const auto next = std::upper_bound(extentStarts_.begin(), extentStarts_.end(), sector);
  return next == extentStarts_.end() || *next >= end;
}

bool Recovery::CopyFileSections(int fd, const TreeItemNode& node) {
  for (const FileSection& section : ExtentsOf(node)) {
    r_.readOffset = static_cast<std::uint64_t>(section.extent) * kSectorSize;
    if (!CopyFileExtent(fd, section.length)) return false;
  }
  return true;
}

bool Recovery::CopyFileExtent(int fd, std::uint64_t length) {
  // A recorded length is only a claim: the medium holds what it holds. Where the disc bears out
  // that the extent runs on past the medium's end, the medium was cut (a disc read short, an image
  // copied short): the file keeps its length and the bytes past the end are written as 0xF6. Any
  // other claim is bounded by the medium. Either way a file cut there is not recovered whole
  // (nothing of the extent on the medium: failed; some of it: partial).
  const auto sector = static_cast<std::uint32_t>(r_.readOffset / kSectorSize);
  const std::uint64_t held = BytesOnMedium(sector, length);
  const std::uint64_t total = held == length || CutExtentBorneOut(sector, length) ? length : held;
  if (held < length) {
    if (held == 0) {
      if (r_.failedReads < 255) ++r_.failedReads;
    } else if (r_.shortReads < 255) {
      ++r_.shortReads;
    }
  }
  if (run_.size() < kRunBytes) run_.resize(kRunBytes);
  for (std::uint64_t done = 0; done < total;) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(total - done, kRunBytes));
    const auto readable = static_cast<std::uint32_t>(done < held ? std::min<std::uint64_t>(n, held - done) : 0);
    if (readable > 0) ReadRun(r_.readOffset, readable);
    if (stoppedInFile_) return false;  // Stop came while a damaged run was read
    std::fill(run_.begin() + readable, run_.begin() + n, kFillByte);
    // A full or failing destination: the rest of the file is not written either.
    if (!WriteAll(fd, run_.data(), n)) return false;
    r_.readOffset += n;
    done += n;
    // Stop ends the copy in the middle of a file: it is not recovered whole.
    if (r_.PumpWhileReading((n + kSectorSize - 1) / kSectorSize) && done < total && app_.recoveryStop) {
      stoppedInFile_ = true;
      return false;
    }
  }
  return true;
}

void Recovery::ReadRun(std::uint64_t offset, std::uint32_t n) {
  std::uint32_t got = 0;
  const bool read = r_.ReadBytesOnce(offset, n, std::span(run_.data(), n), got);
  if (read && got == n) return;
  // The whole sectors the attempt delivered stand; the rest is read a sector at a time.
  for (std::uint32_t at = read ? got / kSectorSize * kSectorSize : 0; at < n; at += kSectorSize) {
    if (app_.recoveryStop) {  // each failing sector takes seconds: Stop does not wait for the rest
      stoppedInFile_ = true;
      return;
    }
    const std::uint32_t m = std::min(n - at, kSectorSize);
    std::uint8_t* sector = run_.data() + at;
    std::uint32_t part = 0;
    if (!r_.ReadBytes(offset + at, m, 1, std::span(sector, m), part)) {
      part = 0;
      if (r_.failedReads < 255) ++r_.failedReads;
    } else if (part < m && r_.shortReads < 255) {
      ++r_.shortReads;
    }
    std::fill(sector + part, sector + m, kFillByte);
    r_.PumpWhileReading();  // a damaged run can take long: the window goes on repainting
  }
}

std::string Recovery::OutputName(const std::string& entryName, std::uint32_t key, bool folder, FolderNames* names) {
  const std::string name = platform::FitNameLength(SafeOutputName(entryName, key));
  if (names == nullptr) return name;
  const int dirFd = CurrentFd();
  const auto taken = [&](const std::string& n) {
    if (!folder && names->written.count(n) != 0) return true;
    struct stat st {};
    if (::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode);
  };
  if (!taken(name)) return name;
  unsigned& k = names->nextCopy[std::to_string(key) + "/" + name];
  std::string copy = platform::CopyName(k, key, name);
  while (taken(copy)) copy = platform::CopyName(++k, key, name);
  ++k;
  return copy;
}

void Recovery::SaveRecoveredFile(TreeItemNode& node) {
  r_.failedReads = r_.shortReads = 0;
  stoppedInFile_ = false;
  const std::string name = OutputName(node.name, node.key, false, folderNames_);
  const int dirFd = CurrentFd();
  // A file the medium holds nothing of (it lies wholly past the end of a cut disc) is not made:
  // no empty file is left as if it were the file.
  std::uint64_t held = 0;
  for (const FileSection& section : ExtentsOf(node)) held += BytesOnMedium(section.extent, section.length);
  const bool onMedium = node.size == 0 || held > 0;
  if (!onMedium && r_.failedReads < 255) ++r_.failedReads;
  platform::OutputFile file;
  const bool opened = Writable() && onMedium && file.Replace(dirFd, name);
  const bool written = opened && CopyFileSections(file.Fd(), node) && file.Commit();
  r_.recoveredFilePath = CurrentDirectory() + "/" + name;
  // A file not written whole (a full destination, a size limit, Stop) is not left behind as if it were.
  file.Discard();
  if (written && folderNames_ != nullptr) folderNames_->written.insert(name);
  if (!written || r_.failedReads || r_.shortReads) ++filesNotWhole_;
  // A marked file keeps its mark until it is written.
  if (node.mark == marks::Mark::Marked && written) {
    node.mark = marks::Mark::Unmarked;
    if (list_ != nullptr) list_->UncheckListItem(node.name, node.key);
    if (frame_.markedFiles > 0) --frame_.markedFiles;
    frame_.markedBytes = frame_.markedBytes >= node.size ? frame_.markedBytes - node.size : 0;
    frame_.UpdateMarkedPane();
  }
  const char* status = "File Recovered Successfully";
  CdLogIcon icon = kCdIconOk;
  if (!written) {
    status = "File Recovery Failed";  // not written whole: not a success, whatever the reads gave
    icon = kCdIconError;
  } else if (r_.failedReads || r_.shortReads) {
    status = r_.shortReads ? "File Recovered Partially" : "File Recovery Failed";
    icon = kCdIconError;
  }
  if (stoppedInFile_) status = "File Recovery Stopped";
  app_.rowActivity = "Recovering file";
  app_.rowText = r_.recoveredFilePath;
  app_.rowStatus = status;
  frame_.AddLogEntry("Recovering file", r_.recoveredFilePath.c_str(), status, icon);
  app_.logHasRows = 1;
  StepFiles();
}

void Recovery::Start(std::size_t steps) {
  for (int cmd : {kCdCmdFileMask, kCdCmdOpenDrive, kCdCmdAddFileFilter, kCdCmdFind, kCdCmdRecoverAll,
                  kCdCmdRecoverSelected, kCdCmdRecoverDeleted}) {
    frame_.EnableToolbarButton(cmd, false);
  }
  app_.recoveryStop = 0;
  r_.foldersSaved = 0;
  frame_.stopFlag = 0;
  frame_.stepsAfterStop = 0;
  r_.filesSaved = 0;
  frame_.busy = 1;
  frame_.StartProgressRange(static_cast<std::uint32_t>(steps));
  platform::IgnoreFileSizeSignal();
  mediumBytes_ = r_.MediumSectors() * kSectorSize;
  const int fd = platform::OpenFolderBelow(AT_FDCWD, destination_);
  if (fd < 0) FolderNotWritten(destination_, WhyNoFolder(AT_FDCWD, destination_, errno));
  folders_.Push(fd);
}

void Recovery::ReportStatus() {
  // Files not recovered whole are not counted as saved, and the status says how many.
  // So are folders that could not be made: the end row is then not a success either.
  const bool stopped = app_.recoveryStop != 0;
  char text[96];
  std::snprintf(text, sizeof text, "Saved %ld Files in %ld Dirs", static_cast<long>(r_.filesSaved - filesNotWhole_),
                static_cast<long>(r_.foldersSaved));
  std::string status = stopped ? "Process Stopped" : "Process Completed";
  if (filesNotWhole_) status += ", " + std::to_string(filesNotWhole_) + " Files Not Recovered Whole";
  if (foldersNotWritten_) status += ", " + std::to_string(foldersNotWritten_) + " Folders Not Written";
  const CdLogIcon icon = filesNotWhole_ || foldersNotWritten_ ? kCdIconError : kCdIconOk;
  frame_.AddLogEntry("Recovery Status", text, status.c_str(), icon);
  app_.logHasRows = 1;
}

void Recovery::Finish() {
  Close();
  frame_.stopFlag = 1;
  StepFiles();
  frame_.busy = 0;
}

}  // namespace

std::string SafeOutputName(const std::string& name, std::uint32_t key) {
  if (name.empty() || name == "." || name == "..") return "Extent #" + std::to_string(key);
  std::string safe = name;
  for (char& c : safe) {
    if (c == '/' || c == 0) c = '_';
  }
  return safe;
}

int ComparePattern(const CCDReader& reader, const std::string& extensionPattern, const std::string& name) {
  for (const auto& p : reader.filterPatterns) {
    if (p == extensionPattern) return 1;
  }
  for (const auto& p : reader.filterPatterns) {
    if (p == name) return 1;
  }
  return 0;
}

int MatchesFileFilter(const CCDReader& reader, const std::string& name) {
  if (reader.filterPatterns.empty()) return 0;
  const std::size_t dot = name.find('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  return ComparePattern(reader, "*." + extension, name);
}

bool AddFilterPattern(CCDReader& reader, const std::string& pattern) {
  const std::string text = pattern.substr(0, 255);
  if (std::find(reader.filterPatterns.begin(), reader.filterPatterns.end(), text) != reader.filterPatterns.end()) {
    return false;
  }
  reader.filterPatterns.push_back(text);
  return true;
}

void RecoverItems(CCDReader& reader, const std::string& destination, int mode) {
  CdTreeViewPort* view = reader.treeView;
  if (view == nullptr) return;
  Recovery recovery(reader, destination, mode);
  recovery.Start(mode == kRecoverAll ? view->ShownFolders() : static_cast<std::size_t>(view->CountFiles(mode)));
  if (view->WalkRecovery(recovery)) recovery.ReportStatus();
  recovery.Finish();
  view->CountMarked(nullptr, nullptr);
}

}  // namespace cd
