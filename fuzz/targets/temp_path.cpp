// The scratch files of the targets that read a named file, and their removal.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "qv-fuzz-";

std::string ScratchFolder() {
  std::error_code error;
  const bool shm = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0;
  return shm ? "/dev/shm" : "/tmp";
}

// The process whose scratch NAME is ("qv-fuzz-<pid>-..."); -1 when it is none.
int OwnerOf(const std::string& name) {
  const std::string prefix = kPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::size_t dash = name.find('-', prefix.size());
  if (dash == std::string::npos || dash == prefix.size() || dash - prefix.size() > 9) return -1;
  int pid = 0;
  for (std::size_t i = prefix.size(); i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Every scratch path of the scratch folder whose process OWNED says true of.
template <typename Owned>
std::vector<std::string> ScratchWhere(Owned owned) {
  std::vector<std::string> out;
  std::error_code error;
  for (fs::directory_iterator it(ScratchFolder(), error), end; !error && it != end; it.increment(error)) {
    const int pid = OwnerOf(it->path().filename().string());
    if (pid > 0 && owned(pid)) out.push_back(it->path().string());
  }
  return out;
}

}  // namespace

std::string FuzzTempPath(const char* name) {
  return ScratchFolder() + "/" + kPrefix + std::to_string(::getpid()) + "-" + name;
}

ScratchOfInput::~ScratchOfInput() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::vector<std::string> ScratchOf(int pid) {
  return ScratchWhere([pid](int owner) { return owner == pid; });
}

void RemoveScratchOfEndedProcesses() {
  const auto ended = [](int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; };
  for (const std::string& path : ScratchWhere(ended)) {
    std::error_code error;
    fs::remove_all(path, error);
  }
}

}  // namespace fuzz
