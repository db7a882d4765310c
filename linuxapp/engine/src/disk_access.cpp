// Sector reads from physical disks through the platform layer, with the retry rule.
#include "ext2engine/disk_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/ports.h"
#include "platform/disk_list.h"
#include "platform/sector_reads.h"

namespace ext2 {

namespace {

// Holds the list of disk paths that disk numbers index into. A default source asks the platform
// for its list on first use. A source built from given paths keeps them and never rereads.
class PathDiskSource : public DiskSource {
 public:
  PathDiskSource() = default;
  // Starts already listed and fixed, so List never replaces the given paths and Reread always
  // reports no change.
  explicit PathDiskSource(std::vector<std::string> paths) : fixed_(true), listed_(true), paths_(std::move(paths)) {}
  // Takes the list first. An index past its end sets ENOENT, which ListPhysicalDisks reads as an
  // empty place rather than as a failing disk.
  std::unique_ptr<platform::SectorDevice> Open(unsigned index) override {
    List();
    if (index >= paths_.size()) {
      errno = ENOENT;
      return nullptr;
    }
    return platform::OpenSectorDevice(paths_[index]);
  }
  std::string PathOf(unsigned index) override {
    List();
    return index < paths_.size() ? paths_[index] : std::string();
  }
  // True only when an earlier list existed and the new one differs. The first reread of a source
  // that was never listed returns false even though it now lists. On true, the caller drops its
  // open devices and read roads, because indexes may now name other disks.
  bool Reread() override {
    if (fixed_) return false;
    std::vector<std::string> paths = platform::PhysicalDiskPaths();
    const bool changed = listed_ && paths != paths_;
    paths_ = std::move(paths);
    listed_ = true;
    return changed;
  }

 private:
  void List() {
    if (listed_) return;
    paths_ = platform::PhysicalDiskPaths();
    listed_ = true;
  }

  bool fixed_ = false;  // a list given by path: it stays as given
  bool listed_ = false;
  std::vector<std::string> paths_;
};

// Process-wide state keyed by disk number: the source, the devices kept open between reads, and
// each disk's read road.
struct DiskContext {
  std::shared_ptr<DiskSource> source;
  std::map<std::uint8_t, std::unique_ptr<platform::SectorDevice>> open;
  // Each disk's read road: the sectors that failed all their attempts in this session. Shared, so
  // that a read keeps its road when the window's turn between its attempts forgets them.
  std::map<std::uint8_t, std::shared_ptr<platform::SectorReads>> reads;
  // Called between attempts while a process runs, so the window can handle its messages during
  // slow failing reads.
  std::function<void()> pump;
};

// Built on first call. With no source set, it falls back to the platform lister.
DiskContext& Context() {
  static DiskContext context;
  if (!context.source) context.source = PlatformDiskSource();
  return context;
}

// Returns the cached device, or opens and caches one. A failed open caches nothing, so the next
// call tries again.
platform::SectorDevice* KeptDevice(std::uint8_t disk) {
  auto& context = Context();
  auto it = context.open.find(disk);
  if (it != context.open.end()) return it->second.get();
  auto dev = OpenDiskDevice(disk);
  if (!dev) return nullptr;
  return (context.open[disk] = std::move(dev)).get();
}

}  // namespace

std::shared_ptr<DiskSource> PlatformDiskSource() { return std::make_shared<PathDiskSource>(); }

std::shared_ptr<DiskSource> PathListDiskSource(std::vector<std::string> paths) {
  return std::make_shared<PathDiskSource>(std::move(paths));
}

// Devices and roads belong to the old source's indexes, so both are dropped before the swap. A
// null source restores the platform lister.
void SetDiskSource(std::shared_ptr<DiskSource> source) {
  auto& context = Context();
  context.open.clear();
  context.reads.clear();
  context.source = source ? std::move(source) : PlatformDiskSource();
}

void CloseDiskDevices() {
  Context().open.clear();
  Context().reads.clear();
}

// A read already under way keeps its own shared copy of the road and is not affected.
void ForgetFailedSectors() { Context().reads.clear(); }

void SetReadPump(std::function<void()> pump) { Context().pump = std::move(pump); }

// Probes every disk number from kFirstPhysicalDisk through 0xFF. Each device opened here is only a
// test and is closed at once.
bool ListPhysicalDisks(std::vector<DiskPlace>& places) {
  auto& context = Context();
  if (context.source->Reread()) {
    context.open.clear();
    context.reads.clear();
  }
  places.clear();
  constexpr unsigned kPlaces = 0x100 - kFirstPhysicalDisk;
  for (unsigned n = 0; n < kPlaces; ++n) {
    // Cleared so that a source failing without setting errno counts as no disk.
    errno = 0;
    if (OpenDiskDevice(static_cast<std::uint16_t>(kFirstPhysicalDisk + n))) {
      places.push_back({static_cast<std::uint8_t>(n), 0});
      continue;
    }
    // A source that gives no reason has no disk there.
    const int error = errno;
    if (error == 0 || error == ENOENT || error == ENXIO || error == ENODEV || error == ENOMEDIUM) continue;
    // A disk that exists but failed to open is still listed, with its error, so the reason can be
    // shown.
    places.push_back({static_cast<std::uint8_t>(n), error});
  }
  // Also true when only failed places were listed.
  return !places.empty();
}

// Keeps only the places that opened. The boolean result of the listing is not used.
bool CountPhysicalDisks(std::vector<std::uint8_t>& disks) {
  std::vector<DiskPlace> places;
  ListPhysicalDisks(places);
  disks.clear();
  for (const DiskPlace& p : places) {
    if (p.openError == 0) disks.push_back(p.index);
  }
  return !disks.empty();
}

std::string PhysicalDiskPath(std::uint8_t index) { return Context().source->PathOf(index); }

// Disk numbers start at kFirstPhysicalDisk. Lower numbers are refused with ENOENT, and higher ones
// index the source from zero.
std::unique_ptr<platform::SectorDevice> OpenDiskDevice(std::uint16_t n) {
  if (n < kFirstPhysicalDisk) {
    errno = ENOENT;  // drive letters do not exist here
    return nullptr;
  }
  return Context().source->Open(n - kFirstPhysicalDisk);
}

namespace {

// The kept device of DISK, opened anew for the attempt after one that failed.
class KeptDisk : public platform::SectorReads::Target {
 public:
  explicit KeptDisk(std::uint8_t disk) : disk_(disk) {}
  platform::SectorDevice* Device() override { return KeptDevice(disk_); }
  // Drops the kept device so that Device() on the next attempt opens it anew.
  void AttemptFailed() override { Context().open.erase(disk_); }

 private:
  std::uint8_t disk_;
};

// Reads BYTES from sector LBA through the disk's road. It returns 1 only for a whole read, and
// DELIVERED receives the bytes that did arrive.
int ReadThroughRoad(std::uint8_t disk, std::uint32_t lbaLow, std::uint32_t lbaHigh, void* buffer, std::uint32_t bytes,
                    std::uint32_t* delivered, bool once) {
  if (delivered != nullptr) *delivered = 0;
  // For example, lbaHigh 1 and lbaLow 0 give sector 2^32.
  const std::uint64_t lba = (static_cast<std::uint64_t>(lbaHigh) << 32) | lbaLow;
  // Keeps lba * kSectorSize + bytes within 64 bits. Such a read returns 0 with nothing delivered.
  if (lba > (UINT64_MAX - bytes) / kSectorSize) return 0;  // no disk reaches there
  AppState& app = App();
  DiskContext& context = Context();
  // Stop given while this read fails ends its attempts; a Stop of an earlier process does not.
  const bool stoppedBefore = app.stopRequested != 0;
  // Runs between attempts. Returning true ends the attempts.
  const auto pause = [&] {
    if (app.processRunning != 0 && context.pump) context.pump();
    return !stoppedBefore && app.stopRequested != 0;
  };
  KeptDisk target(disk);
  // Indexing creates the entry on first use. The local copy below outlives a clear of the map made
  // by the pump.
  std::shared_ptr<platform::SectorReads>& kept = context.reads[disk];
  if (!kept) kept = std::make_shared<platform::SectorReads>(kSectorSize);
  const std::shared_ptr<platform::SectorReads> reads = kept;
  // A retry count of 0 still makes one attempt.
  const unsigned attempts = app.readRetryCount == 0 ? 1 : app.readRetryCount;
  const platform::SectorReads::Result r = reads->Read(target, lba * kSectorSize, buffer, bytes, attempts, once, pause);
  if (delivered != nullptr) *delivered = static_cast<std::uint32_t>(r.delivered);
  return r.whole ? 1 : 0;
}

}  // namespace

int ReadSectorsNT(std::uint8_t disk, std::uint32_t lbaLow, std::uint32_t lbaHigh, void* buffer, std::uint32_t bytes,
                  std::uint32_t* delivered) {
  return ReadThroughRoad(disk, lbaLow, lbaHigh, buffer, bytes, delivered, true);
}

int ReadDiskSectors(std::uint8_t disk, std::uint32_t lbaLow, std::uint32_t lbaHigh, void* buffer, std::uint32_t bytes,
                    std::uint32_t* delivered) {
  return ReadThroughRoad(disk, lbaLow, lbaHigh, buffer, bytes, delivered, false);
}

namespace {

// The disk's size in bytes; a disk that cannot be opened is reported on PROMPTS.
bool DiskSizeBytes(std::uint16_t disk, std::uint64_t& size, Prompts* prompts) {
  // The message carries the errno left by the failed open.
  auto dev = OpenDiskDevice(disk);
  if (!dev) {
    if (prompts != nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "Error Code %lu on Disk %u in GetDiskParameters",
                    static_cast<unsigned long>(errno), static_cast<unsigned>(disk));
      prompts->MessageBox(text, "Quarvel Velnora Linux", MessageButtons::Ok);
    }
    return false;
  }
  return dev->SizeBytes(size);
}

}  // namespace

// Reports a fixed 255-head, 63-sector geometry. The cylinders are the size over 16065 sectors,
// truncated to 16 bits, so a disk of 16065 * 70000 sectors reports 70000 - 65536 = 4464.
int GetDiskParameters(std::uint16_t disk, std::uint16_t* cylinders, std::uint8_t* tracksPerCylinder,
                      std::uint8_t* sectorsPerTrack, Prompts* prompts) {
  std::uint64_t size = 0;
  if (!DiskSizeBytes(disk, size, prompts)) return 0;
  *cylinders = static_cast<std::uint16_t>(size / kSectorSize / (255 * 63));
  *tracksPerCylinder = 255;
  *sectorsPerTrack = 63;
  return 1;
}

// The count is 0 whenever the size is unknown.
int GetDiskSectorCount64(std::uint8_t disk, std::uint64_t* count, Prompts* prompts) {
  *count = 0;
  std::uint64_t size = 0;
  if (!DiskSizeBytes(disk, size, prompts)) return 0;
  // From the full size, not from the 16-bit cylinder count of the geometry.
  *count = size / kSectorSize;
  return 1;
}

// Counts above 32 bits are clamped to 0xFFFFFFFF, and 1 is still returned.
int GetDiskSectorCount(std::uint8_t disk, std::uint32_t* count, Prompts* prompts) {
  std::uint64_t total = 0;
  const int known = GetDiskSectorCount64(disk, &total, prompts);
  *count = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
  return known;
}

}  // namespace ext2
