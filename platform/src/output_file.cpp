// A recovered file that is removed unless it is committed whole.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform {

bool OutputFile::CreateNew(int dirFd, const std::string& name) {
  Discard();
  fd_ = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  dirFd_ = dirFd;
  name_ = name;
  return true;
}

bool OutputFile::Replace(int dirFd, const std::string& name) {
  Discard();
  // Removing the name, not emptying the file, is what keeps a hard link's other names whole. Should
  // something take the name again before the create, the create fails rather than opening it.
  // (Linux refuses to unlink a folder with EISDIR.)
  if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  return CreateNew(dirFd, name);
}

bool OutputFile::WriteAt(const std::uint8_t* data, std::size_t n, std::uint64_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd_, data, n, static_cast<off_t>(at));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;
    data += w;
    at += static_cast<std::uint64_t>(w);
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool OutputFile::Resize(std::uint64_t size) { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

void OutputFile::SetTimes(std::int64_t accessTime, std::int64_t modificationTime) {
  const struct timespec times[2] = {{static_cast<time_t>(accessTime), 0}, {static_cast<time_t>(modificationTime), 0}};
  ::futimens(fd_, times);
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed) ::unlinkat(dirFd_, name_.c_str(), 0);
  return closed;
}

void OutputFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlinkat(dirFd_, name_.c_str(), 0);
}

}  // namespace platform
