// Fuzz targets of the CD engine, over an in-memory disc.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cd_headless_host.h"
#include "cdengine/commands.h"
#include "cdengine/path_tables.h"
#include "cdengine/raw_scan.h"
#include "cdengine/recovery.h"
#include "fuzz_targets.h"
#include "memory_device.h"

namespace fuzz {

using namespace cd;
using namespace cd::headless;

namespace {

// The input as a disc.
void UseDevice(CdHeadlessHost& host, std::vector<std::uint8_t> bytes) {
  // The input is moved into an in-memory device that takes the reader's device slot, so each host
  // reads its own copy of the bytes.
  host.reader.device = std::make_unique<platform::MemoryDevice>(std::move(bytes), "fuzz disc");
  host.app.driveOpened = 1;
}

}  // namespace

int FuzzCdVolume(const std::uint8_t* data, std::size_t size) {
  CdHeadlessHost host;
  UseDevice(host, std::vector<std::uint8_t>(data, data + size));
  OpenDriveCommand(host.reader);
  // The entry list that the command built is freed before the host goes out of scope. Every CD
  // target here does this.
  host.reader.FreeEntryList();
  return 0;
}

int FuzzCdRawScans(const std::uint8_t* data, std::size_t size) {
  // Each form gets a fresh host and its own copy of the input, so nothing the first scan leaves
  // behind reaches the second.
  for (FallbackForm form : {FallbackForm::A, FallbackForm::B}) {
    CdHeadlessHost host;
    UseDevice(host, std::vector<std::uint8_t>(data, data + size));
    // No volume descriptor is read on this road, so the volume size is taken from the input length
    // in whole 2048-byte sectors. For example, 5000 bytes gives 2 sectors, and the last 904 bytes
    // lie past the volume.
    host.reader.volumeSpaceSize = static_cast<std::uint32_t>(size / 2048);
    RunRawScanFallback(host.reader, form);
    host.reader.FreeEntryList();
  }
  return 0;
}

int FuzzCdImage(const std::uint8_t* data, std::size_t size) {
  // The path is computed once per process and carries the pid, so parallel fuzzing processes never
  // share the file.
  static const std::string path = FuzzTempPath("image.cd");
  const ScratchOfInput scratch(path);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CdHeadlessHost host;
  // The image is read back by path, so the bytes go through Open Image's file road instead of the
  // memory device.
  OpenImageCommand(host.reader, path);
  host.reader.FreeEntryList();
  return 0;
}

int FuzzCdRecovery(const std::uint8_t* data, std::size_t size) {
  static const std::string scratch = FuzzTempPath("recovery");
  const ScratchOfInput gone(scratch);  // nothing is written outside it; it goes, so that inputs do not add up
  std::error_code error;
  // The error_code overloads never throw. Old output is cleared first, so one input's recovered
  // files can't change the next input's run.
  std::filesystem::remove_all(scratch, error);
  std::filesystem::create_directories(scratch, error);
  CdHeadlessHost host;
  UseDevice(host, std::vector<std::uint8_t>(data, data + size));
  OpenDriveCommand(host.reader);
  RecoverFiles(host.reader, scratch, kRecoverAll);
  host.reader.FreeEntryList();
  return 0;
}

}  // namespace fuzz
