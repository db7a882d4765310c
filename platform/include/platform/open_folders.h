// The folders a recovery is writing into, from its top folder down to the deepest. However deep
// the tree, only the last kHeldOpen of them are held open; a folder closed on the way down is
// opened again through ".." of the folder below it when the recovery returns to it, and is
// checked to be the folder it was (never one moved there meanwhile).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace platform {

class OpenFolders {
 public:
  // Descriptors held open at most, whatever the depth.
  static constexpr std::size_t kHeldOpen = 16;

  OpenFolders() = default;
  ~OpenFolders() { Clear(); }
  OpenFolders(const OpenFolders&) = delete;
  OpenFolders& operator=(const OpenFolders&) = delete;

  // Takes FD, a folder open for reading (closed by this object from now on), as the deepest
  // level; -1 for a folder that was not made. The oldest open level past kHeldOpen is closed.
  void Push(int fd);
  // The deepest level's descriptor; -1 when that folder was not made or is lost, or when there is
  // no level.
  int Deepest() const { return levels_.empty() ? -1 : levels_.back().fd; }
  // Leaves the deepest level. The one above it is opened again when it was closed: false when that
  // fails or finds another folder there, and then it is lost (Deepest() is -1 until it is left).
  bool Pop();
  // Leaves every level.
  void Clear();
  std::size_t Depth() const { return levels_.size(); }

 private:
  struct Level {
    int fd;        // -1 while closed, or when not made or lost
    bool closed;   // made, and closed to keep the bound: opened again on the way up
    dev_t device;  // which folder it is, to know it again
    ino_t inode;
  };

  std::vector<Level> levels_;
  std::size_t open_ = 0;       // levels holding a descriptor
  std::size_t firstOpen_ = 0;  // no level below this one holds a descriptor
};

}  // namespace platform
