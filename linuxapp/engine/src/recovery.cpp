// Recovery of marked, all, existing or deleted entries: folders made below the destination, and in
// each the files it takes (file_recovery.cpp writes them). The source is only read. Folders are
// walked with an explicit stack, and every name is made safe before it is used on the destination.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/entry_list.h"
#include "ext2engine/ext2_layout.h"
#include "ext2engine/linux_drive.h"
#include "platform/open_folders.h"
#include "platform/output_tree.h"

namespace ext2 {

namespace {

bool Exists(const std::string& directory, const std::string& name) {
  struct stat st {};
  return ::lstat((directory + "/" + name).c_str(), &st) == 0;
}

// Whether NAME in the folder DIR_FD is something other than a folder: a file, a link, a device.
bool TakenByNonFolder(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode);
}

// A + B, or the largest amount when that does not fit.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// Whether a recovery of TYPE takes the file CHILD of a folder whose deleted flag is FOLDER_DELETED.
bool TakesFile(const ListedEntry& child, std::uint8_t type, std::uint32_t folderDeleted) {
  switch (type) {
    case kRecoverAll:
      return true;
    case kRecoverDeleted:
      return child.deleted == 1 || folderDeleted == 1;
    case kRecoverMarked:
      return child.check == marks::Mark::Marked;
    case kRecoverExisting:
      return !(child.deleted != 0 && folderDeleted != 0);
    default:
      return false;
  }
}

// Whether a recovery of TYPE walks into CHILD at all: a marked recovery only into marked entries
// and partly marked folders.
bool InRecovery(const ListedEntry& child, std::uint8_t type) {
  return type != kRecoverMarked || marks::IsMarked(child.check);
}

// Whether one of ENTRIES is marked or partly marked.
bool HoldsMarks(const std::vector<ListedEntry*>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const ListedEntry* c) { return marks::IsMarked(c->check); });
}

}  // namespace

std::string SafeRecoveredName(const std::string& name, std::uint32_t inode) {
  if (name.empty() || name == "." || name == "..") return "Inode #" + std::to_string(inode);
  std::string safe = name;
  std::replace(safe.begin(), safe.end(), '/', '_');
  return safe;
}

std::string ProposeCopyName(const std::string& directory, std::uint32_t inode, const std::string& name) {
  return platform::ProposeCopyName(inode, name, [&directory](const std::string& c) { return Exists(directory, c); });
}

std::uint32_t CLinuxDrive::CountCheckedEntries() const {
  if (treeView == nullptr) return 0;
  std::uint32_t n = 0;
  for (const auto& e : treeView->Entries()) n += e.check == marks::Mark::Marked ? 1 : 0;
  return n;
}

bool CLinuxDrive::HasDataToWrite(const ListedEntry& entry, std::uint32_t folderDeleted) const {
  if (entry.size == 0 && (entry.deleted != 0 || folderDeleted != 0)) return false;
  return entry.inode >= 2 && MatchFilterList(entry.name, filters, filterMode) != 0;
}

std::uint64_t CLinuxDrive::BytesToRecover(std::uint8_t type) const {
  if (treeView == nullptr) return 0;
  std::unordered_map<std::uint32_t, std::vector<const ListedEntry*>> children;
  for (const auto& e : treeView->Entries()) {
    if (e.inode == kRootInode && e.parentInode == kNoParent) continue;
    children[e.parentInode].push_back(&e);
  }
  // The folders as the recovery walks them: each once, from Root.
  std::uint64_t bytes = 0;
  std::unordered_set<std::uint32_t> done{kRootInode};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{kRootInode, 0}};  // inode, deleted flag
  while (!pending.empty()) {
    const auto [folder, folderDeleted] = pending.back();
    pending.pop_back();
    const auto it = children.find(folder);
    if (it == children.end()) continue;
    for (const ListedEntry* c : it->second) {
      if (!InRecovery(*c, type)) continue;
      if (c->IsFolder()) {
        if (done.insert(c->inode).second) pending.emplace_back(c->inode, c->deleted);
      } else if (WritesFile(*c, type, folderDeleted) && c->size <= LargestMappedSize()) {
        // A larger size is no file this drive holds: it is refused when its turn comes, and
        // counts nothing here.
        bytes = SaturatingSum(bytes, c->size);
      }
    }
  }
  return bytes;
}

bool CLinuxDrive::WritesFile(const ListedEntry& file, std::uint8_t type, std::uint32_t folderDeleted) const {
  return TakesFile(file, type, folderDeleted) && HasDataToWrite(file, folderDeleted) &&
         !(type == kRecoverExisting && file.deleted != 0);
}

void CLinuxDrive::MarkHandled(ListedEntry& entry, std::uint8_t type) {
  if (type != kRecoverMarked) return;
  if (listView != nullptr) listView->UpdateItemCheck(entry.name, entry.inode, entry.treeItem, Uncheck::Fully);
  entry.check = marks::Mark::Unmarked;
  if (frame != nullptr) {
    frame->markedBytes -= std::min<std::uint64_t>(frame->markedBytes, entry.size);
    if (frame->markedFiles > 0) --frame->markedFiles;
    frame->UpdateMarkedPane(false, false, nullptr, false);
  }
}

// One recovery's walk of the folders, from the top one down: each folder made below its parent and
// its files written, then its subfolders in list order, each once (a listed folder can name an
// ancestor only in damaged scan data).
//
// Memory stays linear in the names: one path string, from which each level keeps only its length;
// and the descriptors of the levels are held by platform::OpenFolders, a bounded number of them
// open whatever the depth.
class CLinuxDrive::RecoveryRun {
 public:
  RecoveryRun(CLinuxDrive& drive, std::uint8_t type) : d_(drive), app_(App()), type_(type) {}

  // Recovers the folder INODE into PATH and, by the type, what lies below it; as RecoverFolder.
  int Run(std::uintptr_t treeItem, std::uint32_t inode, const std::string& path, std::uint32_t deleted);

 private:
  // A folder from the top one to the one being written.
  struct Open {
    std::uintptr_t treeItem;
    std::uint32_t inode;
    const std::string* key;  // the name the views know the folder by
    std::size_t pathLength;  // of the path string, up to and with this folder
    std::vector<ListedEntry*> children;
    std::size_t next = 0;
  };

  // The children of each folder, in list order.
  void ListChildren();
  // The children of FOLDER this recovery walks into.
  std::vector<ListedEntry*> ChildrenOf(std::uint32_t folder) const;
  // With file filters in force, a folder is made only when a file below it is written: the
  // folders that hold (at any depth) a file this recovery takes and the filters keep.
  void FindFoldersOfWrittenFiles();
  // Makes and enters the folder NAME below PARENT_FD (the folder ITEM, inode FOLDER, known to the
  // views as KEY) and writes its files; a folder that cannot be made is logged and left out.
  void Enter(std::uintptr_t item, std::uint32_t folder, int parentFd, const std::string& name, const std::string* key,
             std::uint32_t folderDeleted);
  void RecoverFiles(const std::vector<ListedEntry*>& children, std::uint32_t folderDeleted, int dirFd);
  // The files this recovery takes in FOLDER (deleted flag FOLDER_DELETED) and in the folders below
  // it that it has not entered: those a folder that cannot be made leaves unwritten.
  std::uint32_t FilesBelow(std::uint32_t folder, std::uint32_t folderDeleted) const;
  // The next subfolder of TOP to enter; null when there is none left (or Stop came).
  ListedEntry* NextFolder(Open& top);
  // Leaves the folder at the top of the stack, its subfolders done.
  void Leave();
  // The folder TOP was recovered whole: it is unmarked in the views.
  void UnmarkFolder(const Open& top);
  // The folder TOP, closed to keep the descriptors bounded, could not be opened again as the
  // folder it was (it moved while it was written): it is reported, and the rest of it left out.
  void FolderLost(Open& top);

  CLinuxDrive& d_;
  AppState& app_;
  const std::uint8_t type_;
  std::unordered_map<std::uint32_t, std::vector<ListedEntry*>> children_;
  std::unordered_set<std::uint32_t> foldersDone_;
  std::unordered_set<std::uint32_t> holdsWritten_;
  std::vector<Open> stack_;
  platform::OpenFolders folders_;  // a descriptor for each level of stack_
  std::string here_;               // the path of the folder at the top of the stack
  int last_ = 0;
};

int CLinuxDrive::RecoverFolder(std::uintptr_t treeItem, std::uint32_t inode, const std::string& path, std::uint8_t type,
                               std::uint32_t deleted) {
  InodeRunScope inodeRuns(inodeRun_);
  return RecoveryRun(*this, type).Run(treeItem, inode, path, deleted);
}

int CLinuxDrive::RecoveryRun::Run(std::uintptr_t treeItem, std::uint32_t inode, const std::string& path,
                                  std::uint32_t deleted) {
  static const std::string kRootKey = "Root";
  ListChildren();
  if (!d_.filters.empty()) FindFoldersOfWrittenFiles();
  // The top folder is the destination path itself; the views know it as "Root".
  Enter(treeItem, inode, AT_FDCWD, path, &kRootKey, deleted);
  while (!stack_.empty()) {
    if (ListedEntry* next = NextFolder(stack_.back())) {
      Enter(next->treeItem, next->inode, folders_.Deepest(), SafeRecoveredName(next->name, next->inode), &next->name,
            next->deleted);
    } else {
      Leave();
    }
  }
  return last_;
}

void CLinuxDrive::RecoveryRun::ListChildren() {
  if (d_.treeView == nullptr) return;
  for (auto& e : d_.treeView->Entries()) {
    if (e.inode == kRootInode && e.parentInode == kNoParent) continue;
    children_[e.parentInode].push_back(&e);
  }
}

std::vector<ListedEntry*> CLinuxDrive::RecoveryRun::ChildrenOf(std::uint32_t folder) const {
  std::vector<ListedEntry*> out;
  auto it = children_.find(folder);
  if (it == children_.end()) return out;
  for (ListedEntry* e : it->second) {
    if (InRecovery(*e, type_)) out.push_back(e);
  }
  return out;
}

void CLinuxDrive::RecoveryRun::FindFoldersOfWrittenFiles() {
  if (d_.treeView == nullptr) return;
  std::unordered_map<std::uint32_t, const ListedEntry*> folderOf;
  for (const auto& e : d_.treeView->Entries()) {
    if (e.IsFolder()) folderOf.emplace(e.inode, &e);
  }
  for (const auto& e : d_.treeView->Entries()) {
    if (type_ == kRecoverMarked && !e.IsFolder() && e.check == marks::Mark::Marked &&
        MatchFilterList(e.name, d_.filters, d_.filterMode) == 0) {
      ++d_.filteredOutFiles;
    }
    const auto in = folderOf.find(e.parentInode);
    if (e.IsFolder() || in == folderOf.end() || !d_.WritesFile(e, type_, in->second->deleted)) continue;
    for (auto f = in; f != folderOf.end() && holdsWritten_.insert(f->first).second;) {
      f = folderOf.find(f->second->parentInode);
    }
  }
}

void CLinuxDrive::RecoveryRun::Enter(std::uintptr_t item, std::uint32_t folder, int parentFd, const std::string& name,
                                     const std::string* key, std::uint32_t folderDeleted) {
  foldersDone_.insert(folder);
  std::vector<ListedEntry*> children = ChildrenOf(folder);
  std::string made = name;
  if (parentFd != AT_FDCWD && TakenByNonFolder(parentFd, name)) {
    // A file (or a link) holds the name: the answer to the clash serves the folder as it serves files.
    switch (d_.SettleNameClash(parentFd, here_, folder, made)) {
      case ClashAnswer::kSkip:
        d_.Log(nullptr, (here_ + "/" + name).c_str(), "Skipped", kIconNone);
        return;
      case ClashAnswer::kWriteOver:
        ::unlinkat(parentFd, made.c_str(), 0);  // when it stays, the folder cannot be made and says so
        break;
      case ClashAnswer::kRenamed:
        break;
    }
  }
  const int fd = platform::OpenFolderBelow(parentFd, made);
  const std::size_t parentLength = here_.size();
  if (parentFd != AT_FDCWD) here_ += '/';
  here_ += made;
  if (fd < 0) {
    // Nothing below this folder can be written: say which folder, count the files it would have
    // held, and go on with the next one.
    ++d_.unwrittenFolders;
    d_.unwrittenFiles += FilesBelow(folder, folderDeleted);
    d_.Log(nullptr, ("Disk write error, folder and its contents not recovered: " + here_).c_str(),
           "Error creating folder", kIconAborted);
    here_.resize(parentLength);
    last_ = 0;
    return;
  }
  RecoverFiles(children, folderDeleted, fd);
  if (type_ == kRecoverMarked) {
    if (d_.listView != nullptr) d_.listView->UpdateItemCheck(*key, folder, item, Uncheck::Partly);
    if (d_.treeView != nullptr) d_.treeView->UncheckEntry(item, Uncheck::Partly);
  }
  stack_.push_back({item, folder, key, here_.size(), std::move(children)});
  folders_.Push(fd);
}

void CLinuxDrive::RecoveryRun::RecoverFiles(const std::vector<ListedEntry*>& children, std::uint32_t folderDeleted,
                                            int dirFd) {
  for (ListedEntry* child : children) {
    if (app_.stopRequested) break;
    if (child->IsFolder()) continue;
    if (TakesFile(*child, type_, folderDeleted)) last_ = d_.RecoverFile(*child, type_, folderDeleted, dirFd, here_);
  }
}

std::uint32_t CLinuxDrive::RecoveryRun::FilesBelow(std::uint32_t folder, std::uint32_t folderDeleted) const {
  std::uint32_t files = 0;
  std::unordered_set<std::uint32_t> seen{folder};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{folder, folderDeleted}};  // inode, deleted flag
  while (!pending.empty()) {
    const auto [at, atDeleted] = pending.back();
    pending.pop_back();
    for (const ListedEntry* c : ChildrenOf(at)) {
      if (c->IsFolder()) {
        if (foldersDone_.count(c->inode) == 0 && seen.insert(c->inode).second)
          pending.emplace_back(c->inode, c->deleted);
      } else if (d_.WritesFile(*c, type_, atDeleted)) {
        ++files;
      }
    }
  }
  return files;
}

ListedEntry* CLinuxDrive::RecoveryRun::NextFolder(Open& top) {
  while (top.next < top.children.size() && !app_.stopRequested) {
    ListedEntry* c = top.children[top.next++];
    if (!d_.filters.empty() && c->IsFolder() && holdsWritten_.count(c->inode) == 0) continue;  // the filters empty it
    if (c->IsFolder() && foldersDone_.count(c->inode) == 0 &&
        (type_ == kRecoverMarked || type_ == kRecoverAll || type_ == kRecoverDeleted || type_ == kRecoverExisting)) {
      return c;
    }
  }
  return nullptr;
}

void CLinuxDrive::RecoveryRun::Leave() {
  const Open& top = stack_.back();
  // A folder that still holds marks (files the filters left out) stays partly checked.
  if (type_ == kRecoverMarked && !app_.stopRequested && !HoldsMarks(top.children)) UnmarkFolder(top);
  stack_.pop_back();
  const bool found = folders_.Pop();
  here_.resize(stack_.empty() ? 0 : stack_.back().pathLength);
  if (!found) FolderLost(stack_.back());
}

void CLinuxDrive::RecoveryRun::UnmarkFolder(const Open& top) {
  if (d_.treeView != nullptr) d_.treeView->UncheckEntry(top.treeItem, Uncheck::Fully);
  if (d_.listView != nullptr) d_.listView->UpdateItemCheck(*top.key, top.inode, top.treeItem, Uncheck::Fully);
  if (d_.frame != nullptr && d_.frame->markedFolders > 0) {
    --d_.frame->markedFolders;
    d_.frame->UpdateMarkedPane(false, false, nullptr, false);
  }
}

void CLinuxDrive::RecoveryRun::FolderLost(Open& top) {
  ++d_.unwrittenFolders;
  d_.Log(nullptr, ("Disk write error, folder and its contents not recovered: " + here_).c_str(),
         "Error creating folder", kIconAborted);
  for (; top.next < top.children.size(); ++top.next) {
    const ListedEntry* c = top.children[top.next];
    if (c->IsFolder() && foldersDone_.count(c->inode) == 0) d_.unwrittenFiles += FilesBelow(c->inode, c->deleted);
  }
}

}  // namespace ext2
