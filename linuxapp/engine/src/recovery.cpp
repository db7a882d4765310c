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
#include "platform/output_tree.h"

namespace ext2 {

namespace {

// Descriptors a recovery keeps open for the folders it is in, whatever their depth.
constexpr std::size_t kOpenFolders = 16;

bool Exists(const std::string& directory, const std::string& name) {
  struct stat st {};
  return ::lstat((directory + "/" + name).c_str(), &st) == 0;
}

// Whether a recovery of TYPE takes the file CHILD of a folder whose deleted flag is FOLDER_DELETED.
bool TakesFile(const ListedEntry& child, std::uint8_t type, std::uint32_t folderDeleted) {
  switch (type) {
    case kRecoverAll: return true;
    case kRecoverDeleted: return child.deleted == 1 || folderDeleted == 1;
    case kRecoverMarked: return child.check == 1;
    case kRecoverExisting: return !(child.deleted != 0 && folderDeleted != 0);
    default: return false;
  }
}

// Whether a recovery of TYPE walks into CHILD at all: a marked recovery only into marked entries
// and partly marked folders.
bool InRecovery(const ListedEntry& child, std::uint8_t type) {
  return type != kRecoverMarked || child.check == 1 || child.check == 2;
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

// What one recovery keeps while it runs: the children of each folder in list order, and the
// folders already recovered (a listed folder can name an ancestor only in damaged scan data).
struct CLinuxDrive::RecoveryRun {
  std::unordered_map<std::uint32_t, std::vector<ListedEntry*>> children;
  std::unordered_set<std::uint32_t> foldersDone;
  int last = 0;
};

std::uint32_t CLinuxDrive::CountCheckedEntries() const {
  if (treeView == nullptr) return 0;
  std::uint32_t n = 0;
  for (const auto& e : treeView->Entries()) n += e.check == 1 ? 1 : 0;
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
      } else if (WritesFile(*c, type, folderDeleted)) {
        bytes += c->size;
      }
    }
  }
  return bytes;
}

bool CLinuxDrive::WritesFile(const ListedEntry& file, std::uint8_t type, std::uint32_t folderDeleted) const {
  return TakesFile(file, type, folderDeleted) && HasDataToWrite(file, folderDeleted) &&
         !(type == kRecoverExisting && file.deleted != 0);
}

std::vector<std::uint32_t> CLinuxDrive::GetclusterList(std::uint32_t inode) {
  InodeCopy record;
  if (!ReadInodeRecord(inode, record)) return {};
  return GetBlockList(record);
}

void CLinuxDrive::MarkHandled(ListedEntry& entry, std::uint8_t type) {
  if (type != kRecoverMarked) return;
  if (listView != nullptr) listView->UpdateItemCheck(entry.name, entry.inode, entry.treeItem, Uncheck::Fully);
  entry.check = 0;
  if (frame != nullptr) {
    frame->markedBytes -= std::min<std::uint64_t>(frame->markedBytes, entry.size);
    if (frame->markedFiles > 0) --frame->markedFiles;
    frame->UpdateMarkedPane(false, false, nullptr, false);
  }
}

void CLinuxDrive::RecoverFolderFiles(const std::vector<ListedEntry*>& children, std::uint8_t type,
                                     std::uint32_t folderDeleted, RecoveryRun& run, int dirFd,
                                     const std::string& dirPath) {
  AppState& app = App();
  for (ListedEntry* child : children) {
    if (app.stopRequested) break;
    if (child->IsFolder()) continue;
    if (TakesFile(*child, type, folderDeleted)) run.last = RecoverFile(*child, type, folderDeleted, dirFd, dirPath);
  }
}

int CLinuxDrive::RecoverFolder(std::uintptr_t treeItem, std::uint32_t inode, const std::string& path,
                               std::uint8_t type, std::uint32_t deleted) {
  AppState& app = App();
  RecoveryRun run;
  InodeRunScope inodeRuns(inodeRun_);
  if (treeView != nullptr) {
    for (auto& e : treeView->Entries()) {
      if (e.inode == kRootInode && e.parentInode == kNoParent) continue;
      run.children[e.parentInode].push_back(&e);
    }
  }
  auto childrenOf = [&](std::uint32_t folder) {
    std::vector<ListedEntry*> out;
    auto it = run.children.find(folder);
    if (it == run.children.end()) return out;
    for (ListedEntry* e : it->second) {
      if (InRecovery(*e, type)) out.push_back(e);
    }
    return out;
  };

  // The folders from the top one to the one being written. Memory stays linear in the names: one
  // path string, from which each level keeps only its length; and only the deepest kOpenFolders
  // levels keep a descriptor. A level whose descriptor was closed is opened again through ".." of
  // its subfolder when the walk comes back to it, checked to be the same folder.
  struct Open {
    std::uintptr_t treeItem;
    std::uint32_t inode;
    const std::string* key;  // the name the views know the folder by
    std::size_t pathLength;  // of the path string, up to and with this folder
    int fd;                  // -1 while closed
    dev_t device;
    ino_t folderInode;
    std::vector<ListedEntry*> children;
    std::size_t next = 0;
  };
  static const std::string kRootKey = "Root";
  // With file filters in force, a folder is made only when a file below it is written: the
  // folders that hold (at any depth) a file this recovery takes and the filters keep.
  std::unordered_set<std::uint32_t> holdsWritten;
  if (!filters.empty() && treeView != nullptr) {
    std::unordered_map<std::uint32_t, const ListedEntry*> folderOf;
    for (const auto& e : treeView->Entries()) {
      if (e.IsFolder()) folderOf.emplace(e.inode, &e);
    }
    for (const auto& e : treeView->Entries()) {
      if (type == kRecoverMarked && !e.IsFolder() && e.check == 1 && MatchFilterList(e.name, filters, filterMode) == 0) {
        ++filteredOutFiles;
      }
      const auto in = folderOf.find(e.parentInode);
      if (e.IsFolder() || in == folderOf.end() || !WritesFile(e, type, in->second->deleted)) continue;
      for (auto f = in; f != folderOf.end() && holdsWritten.insert(f->first).second;) {
        f = folderOf.find(f->second->parentInode);
      }
    }
  }

  std::vector<Open> stack;
  std::string here;       // the path of the folder at the top of the stack
  std::size_t firstOpen = 0;  // levels from here to the top hold a descriptor
  auto enter = [&](std::uintptr_t item, std::uint32_t folder, int parentFd, const std::string& name,
                   const std::string* key, std::uint32_t folderDeleted) {
    run.foldersDone.insert(folder);
    std::vector<ListedEntry*> children = childrenOf(folder);
    const int fd = platform::OpenFolderBelow(parentFd, name);
    const std::size_t parentLength = here.size();
    if (parentFd != AT_FDCWD) here += '/';
    here += name;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      // Nothing below this folder can be written: say which folder, and go on with the next one.
      ++unwrittenFolders;
      Log(nullptr, ("Disk write error, folder and its contents not recovered: " + here).c_str(),
          "Error creating folder", kIconAborted);
      here.resize(parentLength);
      run.last = 0;
      return;
    }
    RecoverFolderFiles(children, type, folderDeleted, run, fd, here);
    if (type == kRecoverMarked) {
      if (listView != nullptr) listView->UpdateItemCheck(*key, folder, item, Uncheck::Partly);
      if (treeView != nullptr) treeView->UncheckEntry(item, Uncheck::Partly);
    }
    stack.push_back({item, folder, key, here.size(), fd, st.st_dev, st.st_ino, std::move(children)});
    if (stack.size() - firstOpen > kOpenFolders) {
      ::close(stack[firstOpen].fd);
      stack[firstOpen].fd = -1;
      ++firstOpen;
    }
  };

  // The top folder is the destination path itself; the views know it as "Root".
  enter(treeItem, inode, AT_FDCWD, path, &kRootKey, deleted);
  while (!stack.empty()) {
    Open& top = stack.back();
    ListedEntry* next = nullptr;
    while (top.next < top.children.size() && !app.stopRequested) {
      ListedEntry* c = top.children[top.next++];
      if (!filters.empty() && c->IsFolder() && holdsWritten.count(c->inode) == 0) continue;  // the filters empty it
      if (c->IsFolder() && run.foldersDone.count(c->inode) == 0 &&
          (type == kRecoverMarked || type == kRecoverAll || type == kRecoverDeleted || type == kRecoverExisting)) {
        next = c;
        break;
      }
    }
    if (next != nullptr) {
      enter(next->treeItem, next->inode, top.fd, SafeRecoveredName(next->name, next->inode), &next->name,
            next->deleted);
      continue;
    }
    // A folder that still holds marks (files the filters left out) stays partly checked.
    auto keepsMarks = [&top] {
      return std::any_of(top.children.begin(), top.children.end(),
                         [](const ListedEntry* c) { return c->check == 1 || c->check == 2; });
    };
    if (type == kRecoverMarked && !app.stopRequested && !keepsMarks()) {
      if (treeView != nullptr) treeView->UncheckEntry(top.treeItem, Uncheck::Fully);
      if (listView != nullptr) listView->UpdateItemCheck(*top.key, top.inode, top.treeItem, Uncheck::Fully);
      if (frame != nullptr && frame->markedFolders > 0) {
        --frame->markedFolders;
        frame->UpdateMarkedPane(false, false, nullptr, false);
      }
    }
    const int childFd = top.fd;
    stack.pop_back();
    if (!stack.empty() && stack.back().fd < 0) {
      Open& parent = stack.back();
      parent.fd = ::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st {};
      if (parent.fd >= 0 && (::fstat(parent.fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.folderInode)) {
        ::close(parent.fd);
        parent.fd = -1;
      }
      if (parent.fd < 0) {
        // The folder moved while it was written: what is left of it is not written elsewhere.
        ++unwrittenFolders;
        Log(nullptr, ("Disk write error, folder and its contents not recovered: " + here.substr(0, parent.pathLength)).c_str(),
            "Error creating folder", kIconAborted);
        parent.next = parent.children.size();
      }
      firstOpen = stack.size() - 1;
    }
    ::close(childFd);
    here.resize(stack.empty() ? 0 : stack.back().pathLength);
  }
  return run.last;
}

}  // namespace ext2
