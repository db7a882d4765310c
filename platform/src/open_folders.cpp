// A bounded number of open folder descriptors along a recovery's path.
#include "platform/open_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Device and inode are recorded so that a folder closed here can be checked when Pop reopens it. A
// negative fd is recorded but not counted as open.
void OpenFolders::Push(int fd) {
  Level level{fd, false, 0, 0};
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    level.device = st.st_dev;
    level.inode = st.st_ino;
  }
  levels_.push_back(level);
  if (fd < 0) return;
  ++open_;
  // Once more than kHeldOpen are open, the oldest open levels are closed, starting at firstOpen_,
  // and marked closed so that Pop can reopen them.
  for (; open_ > kHeldOpen && firstOpen_ < levels_.size(); ++firstOpen_) {
    Level& old = levels_[firstOpen_];
    if (old.fd < 0) continue;
    ::close(old.fd);
    old.fd = -1;
    old.closed = true;
    --open_;
  }
}

bool OpenFolders::Pop() {
  if (levels_.empty()) return true;
  const int child = levels_.back().fd;
  levels_.pop_back();
  bool found = true;
  if (!levels_.empty() && levels_.back().closed) {
    Level& parent = levels_.back();
    parent.closed = false;
    // A closed parent is reopened as ".." of the child. It is kept only when its device and inode
    // match those recorded, so a folder that was moved meanwhile makes Pop return false.
    parent.fd = child >= 0 ? ::openat(child, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    struct stat st {};
    if (parent.fd >= 0 && (::fstat(parent.fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode)) {
      ::close(parent.fd);
      parent.fd = -1;
    }
    found = parent.fd >= 0;
    if (found) ++open_;
    // Every level below the parent was closed before it, so the parent is now the lowest open one.
    firstOpen_ = levels_.size() - 1;
  }
  if (child >= 0) {
    ::close(child);
    --open_;
  }
  if (firstOpen_ > levels_.size()) firstOpen_ = levels_.size();
  return found;
}

void OpenFolders::Clear() {
  for (const Level& level : levels_) {
    if (level.fd >= 0) ::close(level.fd);
  }
  levels_.clear();
  open_ = 0;
  firstOpen_ = 0;
}

}  // namespace platform
