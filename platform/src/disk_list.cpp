// Disk list from QUARVEL_DISKS or /sys/block.
#include "platform/disk_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {

// Splits on ':' and drops empty entries, so "a::b:" gives {"a", "b"} and "" gives nothing. The
// loop runs while start <= size, so the text after the last colon is still taken.
std::vector<std::string> SplitPathList(const std::string& list) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (start <= list.size()) {
    auto colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (colon > start) out.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return out;
}

// rfind(prefix, 0) == 0 is a starts-with test, so any name that begins with a listed prefix is
// left out, not only the numbered nodes. An empty name is left out too.
static bool IsWholeDiskName(const std::string& name) {
  static const char* const kSkipped[] = {"loop", "ram", "dm-", "sr", "zram", "md", "nbd"};
  for (const char* prefix : kSkipped) {
    if (name.rfind(prefix, 0) == 0) return false;
  }
  return !name.empty();
}

// A non-null ENV wins even when it is empty, and then gives no disks. The names are sorted so that
// the order does not depend on the order in which the folder is listed.
std::vector<std::string> PhysicalDiskPaths(const char* env, std::vector<std::string> sys_block_names) {
  if (env != nullptr) return SplitPathList(env);
  std::sort(sys_block_names.begin(), sys_block_names.end());
  std::vector<std::string> out;
  for (const auto& name : sys_block_names) {
    if (IsWholeDiskName(name)) out.push_back("/dev/" + name);
  }
  return out;
}

std::vector<std::string> PhysicalDiskPaths() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code form, a /sys/block that cannot be opened gives an empty name list instead
  // of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/block", ec)) {
    names.push_back(entry.path().filename().string());
  }
  return PhysicalDiskPaths(std::getenv("QUARVEL_DISKS"), std::move(names));
}

// The first line with blanks trimmed from both ends. It is empty for a file that is missing or
// empty, or whose first line holds only blanks.
static std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const auto blank = " \t\r\n";
  const auto first = line.find_first_not_of(blank);
  if (first == std::string::npos) return {};
  // last is found whenever first was, so the length is at least 1.
  return line.substr(first, line.find_last_not_of(blank) - first + 1);
}

DiskDescription DescribeDiskPath(const std::string& path, const std::string& sysfs_root) {
  namespace fs = std::filesystem;
  DiskDescription d;
  struct stat st {};
  // An image file is described by its file name alone; sysfs is not consulted for it.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    d.model = fs::path(path).filename().string();
    return d;
  }
  std::error_code ec;
  // canonical resolves a link such as a by-id name to the kernel node whose name sysfs uses. When
  // that fails, the path is used as given.
  fs::path device = fs::canonical(path, ec);
  if (ec) device = path;
  const fs::path block = fs::path(sysfs_root) / "block" / device.filename();
  d.model = FirstLine(block / "device" / "model");
  // The serial is the first non-empty one of these files, tried in this order, so device/serial is
  // preferred to a wwid.
  for (const char* name : {"device/serial", "serial", "wwid", "device/wwid"}) {
    d.serial = FirstLine(block / name);
    if (!d.serial.empty()) break;
  }
  return d;
}

DiskDescription DescribeDiskPath(const std::string& path) {
  const char* root = std::getenv("QUARVEL_SYSFS");
  // An unset or empty QUARVEL_SYSFS means "/sys".
  return DescribeDiskPath(path, root != nullptr && root[0] != '\0' ? root : "/sys");
}

}  // namespace platform
