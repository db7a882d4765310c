// One recovered file being written below a destination folder. It stays there only once it is
// committed whole: on any other way out (a write that failed, Stop, a close that failed) it is
// closed and removed, so that a cut file never poses as the file.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates NAME below DIR_FD for writing (mode 0644, never through a link), as a new file only:
  // false, with errno EEXIST, when the name is taken. Nothing that is there is ever opened: not a
  // FIFO (its open would wait for a reader), not a device, not a file linked from elsewhere.
  bool CreateNew(int dirFd, const std::string& name);
  // The same after NAME is removed, when it is taken by anything but a folder: the name is
  // replaced, and what it named (a file that has other links, a link's target) stays untouched.
  // A folder of the name stays too: false, with errno EISDIR.
  bool Replace(int dirFd, const std::string& name);
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Writes N bytes at file offset AT; false when the file system takes fewer (full, a file-size limit).
  bool WriteAt(const std::uint8_t* data, std::size_t n, std::uint64_t at);
  // Sets the file's size (a hole at its end reads as zeros); false when that fails.
  bool Resize(std::uint64_t size);
  // Sets the access and modification times, in seconds from 1970.
  void SetTimes(std::int64_t accessTime, std::int64_t modificationTime);

  // Closes the file and keeps it. False when the close fails (its last writes may not have
  // reached the disk): then the file is removed, as one not written.
  bool Commit();
  // Closes the file and removes it; nothing when no file is open.
  void Discard();

 private:
  int fd_ = -1;
  int dirFd_ = -1;
  std::string name_;
};

}  // namespace platform
