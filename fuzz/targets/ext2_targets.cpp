// Fuzz targets of the ext2 engine.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/deleted_and_lost.h"
#include "ext2engine/drive_selection.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/logical_drives.h"
#include "ext2engine/recovery.h"
#include "ext2engine/scan_file.h"
#include "fuzz_targets.h"
#include "headless_host.h"
#include "test_disk.h"

namespace fuzz {

using namespace ext2;
using namespace ext2::headless;
using namespace ext2::testing;

namespace {
// Global app state is reset on every call, and the retry count is kept at 1. The installed device
// is returned, but the callers here ignore it.
std::shared_ptr<platform::MemoryDevice> Disk(const std::uint8_t* data, std::size_t size) {
  App().Reset();
  App().readRetryCount = 1;
  return InstallMemoryDisk(std::vector<std::uint8_t>(data, data + size));
}
}  // namespace

int FuzzPartitionWalk(const std::uint8_t* data, std::size_t size) {
  Disk(data, size);
  LogicalDriveList list;
  list.StartWalk();
  list.ScanPartitionTable(0x80, 0);
  return 0;
}

// Opens the whole input as one logical drive on HOST, as Select Logical Drive OK does.
bool OpenWholeDrive(const std::uint8_t* data, std::size_t size, HeadlessHost& host) {
  // Inputs shorter than 1536 bytes are refused before any disk is installed. A 1535-byte input
  // returns false.
  if (size < 1024 + 512) return false;
  Disk(data, size);
  LogicalDrives().Clear();
  // The single drive's sector count is the input length in whole 512-byte sectors. For example,
  // 4000 bytes gives 7 sectors, and the last 96 bytes lie outside the drive.
  LogicalDrives().Drives().push_back({0, 0, static_cast<std::uint32_t>(size / 512), 0x83, 0, 0});
  OpenLogicalDrive(host, 0x80, 0);
  // Success means only that opening left a current drive behind.
  return App().currentDrive != nullptr;
}

int FuzzExt2Tree(const std::uint8_t* data, std::size_t size) {
  HeadlessHost host;
  OpenWholeDrive(data, size, host);
  // The reset keeps one input's drive and entries from carrying over into the next input.
  App().Reset();
  return 0;
}

int FuzzDeletedAndLost(const std::uint8_t* data, std::size_t size) {
  HeadlessHost host;
  // The && short-circuits, so currentDrive is dereferenced only when opening produced one.
  if (OpenWholeDrive(data, size, host) && App().currentDrive->HasGeometry()) SearchDeletedAndLost(host);
  App().Reset();
  return 0;
}

int FuzzDriveSearch(const std::uint8_t* data, std::size_t size) {
  // The disk is reinstalled for each search type, so the second pass starts from the same bytes
  // and state as the first.
  for (int type : {1, 0}) {
    Disk(data, size);
    App().searchType = type;
    HeadlessHost host;
    SearchForLogicalDrives(host, 0);
    App().Reset();
  }
  LogicalDrives().Clear();
  return 0;
}

int FuzzScanFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = FuzzTempPath("scan.DAT");
  const ScratchOfInput scratch(path);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // An empty disk is installed, so the scan file alone carries the input. The call also resets app
  // state.
  Disk(data, 0);
  HeadlessHost host;
  OpenUsingScanInfo(host, path);
  App().Reset();
  LogicalDrives().Clear();
  return 0;
}

namespace {
// Every free-space query is answered with the largest 64-bit value, as a success.
bool PlentyOfSpace(const std::string&, std::uint64_t& bytes) {
  bytes = UINT64_MAX;
  return true;
}
}  // namespace

int FuzzRecovery(const std::uint8_t* data, std::size_t size) {
  static const std::string scan = FuzzTempPath("recovery.DAT");
  static const std::string dest = FuzzTempPath("recovery-out");
  if (size < 4) return 0;
  const ScratchOfInput scanScratch(scan), destScratch(dest);
  // The length is little-endian. Bytes 10 00 00 00 give n = 16. The top byte is cast to 32-bit
  // unsigned before shifting by 24, so a value above 0x7F never shifts into int's sign bit.
  const std::uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  // The scan length is clamped to what follows the header. With size 20 and n = 100, the scan gets
  // 16 bytes and the disk is empty.
  const std::size_t scanBytes = std::min<std::size_t>(n, size - 4);
  std::FILE* f = std::fopen(scan.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 4, 1, scanBytes, f);
  std::fclose(f);
  Disk(data + 4 + scanBytes, size - 4 - scanBytes);
  // The parity of the input size picks the read mode, so inputs exercise both values.
  App().readMode = static_cast<std::uint8_t>(size & 1);
  HeadlessHost host;
  OpenUsingScanInfo(host, scan);
  if (App().currentDrive != nullptr && !host.entries.empty()) {
    App().currentDrive->firstSector = 0;  // the image is the drive
    std::error_code ec;
    std::filesystem::remove_all(dest, ec);
    std::filesystem::create_directories(dest, ec);
    // The query is swapped in only around recovery and cleared after it, so no other target sees
    // it.
    SetFreeSpaceQuery(PlentyOfSpace);
    RecoverFiles(host, *App().currentDrive, kRecoverAll, dest);
    SetFreeSpaceQuery(nullptr);
  }
  App().Reset();
  LogicalDrives().Clear();
  return 0;
}

}  // namespace fuzz
