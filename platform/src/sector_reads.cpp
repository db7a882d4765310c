// Sector reads with attempts, the failed sectors remembered, and scratches read once a sector.
#include "platform/sector_reads.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform {

namespace {

// Always hands out the same device and ignores failed attempts, so each attempt reads the device
// it was given.
class DeviceTarget : public SectorReads::Target {
 public:
  explicit DeviceTarget(SectorDevice& device) : device_(device) {}
  SectorDevice* Device() override { return &device_; }

 private:
  SectorDevice& device_;
};

// A size that cannot be had counts as not at the end, so the short read is then treated as a
// failed attempt.
bool AtMediumEnd(SectorDevice& device, std::uint64_t position) {
  std::uint64_t size = 0;
  return device.SizeBytes(size) && position >= size;
}

}  // namespace

SectorReads::Result SectorReads::Read(SectorDevice& device, std::uint64_t position, void* buffer, std::size_t n,
                                      unsigned attempts, bool once, const Pause& pause) {
  DeviceTarget target(device);
  return Read(target, position, buffer, n, attempts, once, pause);
}

SectorReads::Result SectorReads::Read(Target& target, std::uint64_t position, void* buffer, std::size_t n,
                                      unsigned attempts, bool once, const Pause& pause) {
  Result r;
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::uint64_t size = sectorSize_;
  // end is clamped so that position + n cannot wrap past UINT64_MAX. After clamping, whole comes
  // out false because fewer than n bytes can be delivered.
  const std::uint64_t end = position + std::min<std::uint64_t>(n, UINT64_MAX - position);
  for (;;) {
    const std::uint64_t at = position + r.delivered;
    if (at >= end) {
      r.whole = at - position == n;
      return r;
    }
    const std::uint64_t s = at / size;
    // A remembered bad sector ends the read at once. The bytes before it have already been
    // delivered.
    if (Bad(s)) return r;
    // The attempt reads up to the next sector known bad, or only its first sector where a failure
    // is pending on it or it follows a bad sector.
    std::uint64_t stop = end;
    const auto next = bad_.upper_bound(s);  // s is not bad: the next failed area begins past it
    // Example: with 512-byte sectors, s = 10 and a bad area starting at sector 14, stop becomes
    // 7168, so this attempt asks for sectors 10 through 13 only.
    if (next != bad_.end() && next->first * size < end) stop = std::min(stop, next->first * size);
    if (pending_.Covers(s) || (s > 0 && Bad(s - 1))) stop = std::min(stop, (s + 1) * size);
    SectorDevice* device = target.Device();
    if (device == nullptr) return r;
    const auto ask = static_cast<std::size_t>(stop - at);
    const long long got = device->ReadAt(at, out + r.delivered, ask);
    if (got >= static_cast<long long>(ask)) {
      // Rounding stop up counts a sector read when the request ends part way into it.
      ReadWell(s, (stop + size - 1) / size);
      r.delivered += ask;
      continue;
    }
    bool spent = false;
    // The bytes of a short read are kept. The sectors before the one where it stopped count as
    // read well, and that sector takes the failure, partly when the stop lies inside it.
    if (got > 0) {
      r.delivered += static_cast<std::size_t>(got);
      const std::uint64_t reached = at + static_cast<std::uint64_t>(got);
      ReadWell(s, reached / size);
      // A short read at the medium's end is not a failure, so no attempt is counted.
      if (AtMediumEnd(*device, reached)) {
        r.atEnd = true;
        return r;
      }
      spent = FailedAt(reached / size, attempts, reached % size != 0);
    } else if (got == 0) {
      if (AtMediumEnd(*device, at)) {
        r.atEnd = true;
        return r;
      }
      spent = FailedAt(s, attempts, at % size != 0);
    } else {
      // An error on a single-sector attempt counts against that sector. On a wider attempt the
      // whole range becomes pending, which makes the next pass read its first sector alone.
      target.AttemptFailed();
      const std::uint64_t last = (stop - 1) / size;
      if (last == s) {
        spent = FailedAt(s, attempts, at % size != 0);
      } else {
        FailedIn(s, last + 1);
      }
    }
    // The window's turn after every failing read, which may have taken seconds.
    if (pause && pause()) {
      r.stopped = true;
      return r;
    }
    // A sector with no attempts left, or ONCE, ends the read with what came before it.
    if (spent || once) return r;
  }
}

// Finds the area whose first sector is the greatest one at or below SECTOR, and checks that SECTOR
// lies before that area's end.
bool SectorReads::Bad(std::uint64_t sector) const {
  auto area = bad_.upper_bound(sector);
  return area != bad_.begin() && sector < (--area)->second;
}

void SectorReads::Forget() {
  bad_.clear();
  badSectors_ = 0;
  pending_ = {};
}

// Example: with areas 5..7 and 8..10 (ends excluded), marking 7 extends the first area to 8, which
// meets the next, so the two become 5..10.
void SectorReads::MarkBad(std::uint64_t s) {
  if (Bad(s)) return;
  ++badSectors_;
  const auto next = bad_.upper_bound(s);
  const bool joinsNext = next != bad_.end() && next->first == s + 1;
  if (next != bad_.begin()) {
    const auto before = std::prev(next);
    if (before->second == s) {
      before->second = joinsNext ? next->second : s + 1;
      if (joinsNext) bad_.erase(next);
      return;
    }
  }
  const std::uint64_t areaEnd = joinsNext ? next->second : s + 1;
  if (joinsNext) bad_.erase(next);
  bad_.emplace(s, areaEnd);
}

unsigned SectorReads::Allowance(std::uint64_t s, unsigned attempts) const {
  // The sector right after a bad one is taken as part of the same scratch and gets a single
  // attempt.
  if (s > 0 && Bad(s - 1)) return 1;
  return std::max(1u, attempts);
}

// When the pending range's first sector lay inside FIRST..END and was read, the failing sector
// lies further on, so the range now begins at END. Example: pending 10..14 and sector 10 read well
// leave pending 11..14. A range emptied this way is cleared.
void SectorReads::ReadWell(std::uint64_t first, std::uint64_t end) {
  if (pending_.tries == 0 || pending_.begin < first || pending_.begin >= end) return;
  pending_.begin = end;
  if (pending_.begin >= pending_.end) pending_ = {};
}

// Attempts carry over only from a pending failure that covers S. Example with ATTEMPTS 3: the
// first and second failures leave pending {s, s+1} with 1 and then 2 tries, and the third returns
// true and marks S bad unless some of its bytes came.
bool SectorReads::FailedAt(std::uint64_t s, unsigned attempts, bool partly) {
  const bool covered = pending_.Covers(s);
  const unsigned tries = covered ? pending_.tries + 1 : 1;
  partly = partly || (covered && pending_.partly);
  if (tries >= Allowance(s, attempts)) {
    if (!partly) MarkBad(s);
    pending_ = {};
    return true;
  }
  pending_ = {s, s + 1, tries, partly};
  return false;
}

void SectorReads::FailedIn(std::uint64_t first, std::uint64_t end) {
  // A range that starts inside the pending one carries its tries on, so a first sector read alone
  // after a wide failure counts that failure as one of its attempts.
  const unsigned tries = pending_.Covers(first) ? pending_.tries + 1 : 1;
  pending_ = {first, end, tries};
}

}  // namespace platform
