#include "platform/sector_reads.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "memory_device.h"

using platform::MemoryDevice;
using platform::SectorReads;

namespace {

constexpr std::uint32_t kSize = 512;

std::vector<std::uint8_t> Pattern(std::size_t sectors) {
  std::vector<std::uint8_t> bytes(sectors * kSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / kSize);
  return bytes;
}

// Reads the whole medium in requests of CHUNK sectors, as a recovery does, going on past each
// failed sector; the bytes that came are compared with the medium's by the caller.
std::vector<std::uint8_t> ReadAll(SectorReads& reads, MemoryDevice& dev, std::size_t sectors, std::size_t chunk,
                                  unsigned attempts) {
  std::vector<std::uint8_t> out(sectors * kSize, 0);
  for (std::size_t s = 0; s < sectors;) {
    const std::size_t n = std::min(chunk, sectors - s);
    const auto r = reads.Read(dev, s * kSize, out.data() + s * kSize, n * kSize, attempts);
    s += r.whole ? n : r.delivered / kSize + 1;
  }
  return out;
}

// Each failing sector costs its attempts once, also when it is read again and again; a scratch
// costs one read a sector past its first; whole (EIO) and drive-like short failures alike.
TEST(SectorReads, FailingReadsPerDamage) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bad;  // sector ranges
    bool shortReads;
    std::size_t chunk;
    std::size_t failingReads;
  } cases[] = {
      {"10 lone sectors, whole",
       {{5, 6}, {40, 41}, {77, 78}, {100, 101}, {130, 131}, {170, 171}, {200, 201}, {260, 261}, {300, 301}, {390, 391}},
       false,
       16,
       30},
      {"10 lone sectors, short",
       {{5, 6}, {40, 41}, {77, 78}, {100, 101}, {130, 131}, {170, 171}, {200, 201}, {260, 261}, {300, 301}, {390, 391}},
       true,
       16,
       30},
      {"two in one request", {{33, 34}, {37, 38}}, false, 16, 6},
      {"scratch of 200, whole", {{100, 300}}, false, 16, 202},
      {"scratch of 200, short", {{100, 300}}, true, 16, 202},
      {"scratch of 200, a sector at a time", {{100, 300}}, false, 1, 202},
  };
  for (const Case& c : cases) {
    MemoryDevice dev(Pattern(400));
    for (auto [b, e] : c.bad) {
      if (c.shortReads) {
        dev.Bad(b * kSize, e * kSize);
      } else {
        dev.Fail(b * kSize, e * kSize);
      }
    }
    SectorReads reads(kSize);
    const auto out = ReadAll(reads, dev, 400, c.chunk, 3);
    EXPECT_EQ(dev.FailedReads(), c.failingReads) << c.name;
    std::size_t bad = 0;
    for (auto [b, e] : c.bad) bad += e - b;
    EXPECT_EQ(reads.BadCount(), bad) << c.name;
    EXPECT_EQ(reads.BadAreas(), c.bad.size()) << c.name;
    // Every sector that is not bad came, byte for byte.
    for (std::size_t s = 0; s < 400; ++s) {
      if (reads.Bad(s)) continue;
      EXPECT_EQ(std::memcmp(out.data() + s * kSize, dev.Bytes().data() + s * kSize, kSize), 0) << c.name << " " << s;
    }
    // A second pass reads nothing of a bad sector.
    const std::size_t before = dev.FailedReads();
    ReadAll(reads, dev, 400, c.chunk, 3);
    EXPECT_EQ(dev.FailedReads(), before) << c.name;
  }
}

// A short read is an attempt's answer: its bytes stay, and the next attempt reads the sector where
// it stopped, not the request again.
TEST(SectorReads, ShortReadKeepsItsBytesAndRetriesOnlyTheFailedSector) {
  MemoryDevice dev(Pattern(16));
  dev.Bad(7 * kSize, 8 * kSize);
  SectorReads reads(kSize);
  std::vector<std::uint8_t> out(8 * kSize, 0);
  const auto r = reads.Read(dev, 0, out.data(), out.size(), 3);
  EXPECT_FALSE(r.whole);
  EXPECT_EQ(r.delivered, 7u * kSize);
  EXPECT_EQ(std::memcmp(out.data(), dev.Bytes().data(), 7 * kSize), 0);
  EXPECT_EQ(dev.ReadsOf(0, 7 * kSize), 1u);  // the good sectors once
  EXPECT_EQ(dev.Reads().size(), 3u);
  for (std::size_t i = 1; i < dev.Reads().size(); ++i) EXPECT_EQ(dev.Reads()[i], MemoryDevice::Read(7 * kSize, kSize));
  // A later read that reaches the sector ends there, without reading it.
  const auto again = reads.Read(dev, 4 * kSize, out.data(), 8 * kSize, 3);
  EXPECT_EQ(again.delivered, 3u * kSize);
  EXPECT_EQ(dev.ReadsOf(7 * kSize, 8 * kSize), 3u);
  // A sector that fails and then reads is not remembered.
  dev.Fail(12 * kSize, 13 * kSize, 2);
  EXPECT_TRUE(reads.Read(dev, 12 * kSize, out.data(), kSize, 3).whole);
  EXPECT_FALSE(reads.Bad(12));
  reads.Forget();
  EXPECT_FALSE(reads.Bad(7));
}

// A read of several sectors that fails without a byte counts as one attempt of the first sector
// that then fails, also for a caller that tried once and reads the sectors one by one after.
TEST(SectorReads, OnceThenSectorBySectorCostsTheRetryCount) {
  MemoryDevice dev(Pattern(32));
  dev.Fail(21 * kSize, 22 * kSize);
  SectorReads reads(kSize);
  std::vector<std::uint8_t> out(16 * kSize, 0);
  EXPECT_FALSE(reads.Read(dev, 16 * kSize, out.data(), out.size(), 3, true).whole);
  EXPECT_EQ(dev.FailedReads(), 1u);
  for (std::size_t s = 16; s < 32; ++s) reads.Read(dev, s * kSize, out.data() + (s - 16) * kSize, kSize, 3);
  EXPECT_EQ(dev.FailedReads(), 3u);
  EXPECT_TRUE(reads.Bad(21));
  EXPECT_EQ(reads.BadCount(), 1u);
}

// The pause between attempts ends a failing read at once (Stop); what was stopped is not bad.
TEST(SectorReads, PauseBetweenAttemptsEndsTheRead) {
  MemoryDevice dev(Pattern(8));
  dev.Fail(2 * kSize, 3 * kSize);
  SectorReads reads(kSize);
  std::vector<std::uint8_t> out(kSize);
  int pauses = 0;
  auto r = reads.Read(dev, 2 * kSize, out.data(), kSize, 5, false, [&] { return ++pauses == 2; });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(dev.FailedReads(), 2u);
  EXPECT_FALSE(reads.Bad(2));
  r = reads.Read(dev, 2 * kSize, out.data(), kSize, 5, false, [&] { return false; });
  EXPECT_EQ(dev.FailedReads(), 5u);  // the two stopped attempts count: five in all
  EXPECT_TRUE(reads.Bad(2));
}

// A large sparse medium whose sectors fail at once from FAILING on, as a drive that dropped off
// its bus, and at the lone sectors LONE before that. It fails whole (EIO) or as a drive does (a
// read that reaches into a failing sector delivers what lies before it); each failing sector's
// reads are counted.
class FailingTailDevice : public platform::SectorDevice {
 public:
  FailingTailDevice(std::uint64_t sectors, std::uint64_t failing, std::vector<std::uint64_t> lone, bool driveLike)
      : sectors_(sectors), failing_(failing), lone_(std::move(lone)), driveLike_(driveLike), reads_(sectors, 0) {}

  long long ReadAt(std::uint64_t position, void* buffer, std::size_t n) override {
    const std::uint64_t first = position / kSize, end = std::min(sectors_, (position + n + kSize - 1) / kSize);
    std::uint64_t bad = end;
    for (std::uint64_t s : lone_) {
      if (s >= first && s < end) bad = std::min(bad, s);
    }
    if (failing_ < end) bad = std::min(bad, std::max(first, failing_));
    if (bad == end) {
      std::memset(buffer, 0, n);
      return static_cast<long long>(n);
    }
    ++failedReads;
    if (reads_[bad] < 255) ++reads_[bad];
    if (driveLike_ && bad > first) {
      std::memset(buffer, 0, (bad - first) * kSize);
      return static_cast<long long>((bad - first) * kSize);
    }
    errno = EIO;
    return -1;
  }
  bool SizeBytes(std::uint64_t& size) const override {
    size = sectors_ * kSize;
    return true;
  }
  const std::string& Path() const override { return path_; }

  // The failing reads that began at sector S.
  unsigned ReadsOf(std::uint64_t s) const { return reads_[s]; }
  std::size_t failedReads = 0;

 private:
  std::uint64_t sectors_, failing_;
  std::vector<std::uint64_t> lone_;
  bool driveLike_;
  std::vector<std::uint8_t> reads_;
  std::string path_ = "failing tail";
};

// A medium whose second half fails keeps one failed area for it, however many sectors it holds, and
// one for each lone bad sector before it; every failing sector is read no more often than the rules
// say (a lone one 3 times, the first of the tail 3 times, each further one once), and never again.
TEST(SectorReads, AFailingHalfIsOneAreaWhateverItsSize) {
  constexpr std::uint64_t kSectors = std::uint64_t{1} << 20;  // 512 MiB
  constexpr std::uint64_t kFailing = kSectors / 2;
  std::vector<std::uint64_t> lone;
  for (std::uint64_t s = 1000; s < kFailing; s += 4099) lone.push_back(s);
  for (bool driveLike : {false, true}) {
    FailingTailDevice dev(kSectors, kFailing, lone, driveLike);
    SectorReads reads(kSize);
    std::vector<std::uint8_t> buffer(64 * kSize);
    const auto pass = [&] {
      for (std::uint64_t s = 0; s < kSectors;) {
        const std::uint64_t n = std::min<std::uint64_t>(64, kSectors - s);
        const auto r = reads.Read(dev, s * kSize, buffer.data(), n * kSize, 3);
        s += r.whole ? n : r.delivered / kSize + 1;
      }
    };
    pass();
    EXPECT_EQ(reads.BadCount(), kFailing + lone.size()) << driveLike;
    EXPECT_EQ(reads.BadAreas(), 1 + lone.size()) << driveLike;
    // What the areas hold, at a generous 64 bytes each: a few hundred KB against the tens of MB a
    // record for each failed sector would take.
    EXPECT_LT(reads.BadAreas() * 64, std::size_t{1} << 20) << driveLike;
    for (std::uint64_t s : lone) EXPECT_EQ(dev.ReadsOf(s), 3u) << driveLike << " " << s;
    EXPECT_EQ(dev.ReadsOf(kFailing), 3u) << driveLike;
    std::uint64_t overRead = 0;
    for (std::uint64_t s = kFailing + 1; s < kSectors; ++s) overRead += dev.ReadsOf(s) != 1;
    EXPECT_EQ(overRead, 0u) << driveLike;
    EXPECT_EQ(dev.failedReads, 3 * lone.size() + 3 + (kSectors - kFailing - 1)) << driveLike;
    EXPECT_TRUE(reads.Bad(kSectors - 1));
    EXPECT_FALSE(reads.Bad(kFailing - 1));
    const std::size_t before = dev.failedReads;
    pass();
    EXPECT_EQ(dev.failedReads, before) << driveLike;
  }
}

// Failed sectors that border each other make one area whatever the order they failed in; sectors
// around an area are not in it.
TEST(SectorReads, NeighbouringFailuresJoinOneArea) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> order;  // sectors read alone, in this order
    std::size_t areas;
  } cases[] = {
      {"forwards", {10, 11, 12, 13}, 1},
      {"backwards", {13, 12, 11, 10}, 1},
      {"the middle last", {10, 13, 12, 11}, 1},
      {"a gap", {10, 11, 13}, 2},
  };
  for (const Case& c : cases) {
    MemoryDevice dev(Pattern(32));
    dev.Fail(10 * kSize, 14 * kSize);
    SectorReads reads(kSize);
    std::vector<std::uint8_t> out(kSize);
    for (std::uint64_t s : c.order) reads.Read(dev, s * kSize, out.data(), kSize, 3);
    EXPECT_EQ(reads.BadAreas(), c.areas) << c.name;
    EXPECT_EQ(reads.BadCount(), c.order.size()) << c.name;
    for (std::uint64_t s : c.order) EXPECT_TRUE(reads.Bad(s)) << c.name << " " << s;
    EXPECT_FALSE(reads.Bad(9)) << c.name;
    EXPECT_FALSE(reads.Bad(14)) << c.name;
    // Read across, each area ends the read where it begins.
    std::vector<std::uint8_t> all(32 * kSize);
    EXPECT_EQ(reads.Read(dev, 0, all.data(), all.size(), 3).delivered, 10u * kSize) << c.name;
  }
}

// Past the medium's end no attempt can help: one read, and nothing is remembered.
TEST(SectorReads, ShortAtTheEndIsOneRead) {
  MemoryDevice dev(Pattern(4));
  SectorReads reads(kSize);
  std::vector<std::uint8_t> out(4 * kSize);
  const auto r = reads.Read(dev, 2 * kSize, out.data(), out.size(), 3);
  EXPECT_TRUE(r.atEnd);
  EXPECT_EQ(r.delivered, 2u * kSize);
  EXPECT_EQ(dev.Reads().size(), 1u);
  EXPECT_EQ(reads.BadCount(), 0u);
}

}  // namespace
