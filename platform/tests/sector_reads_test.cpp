#include "platform/sector_reads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
