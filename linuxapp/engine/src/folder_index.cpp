// The hash index of an indexed folder: names hashed as Linux hashes them, leaf ranges read from the
// index's root and nodes.
#include "ext2engine/folder_index.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "platform/byte_reader.h"

namespace ext2 {

namespace {

constexpr std::uint8_t kHashLegacy = 0;
constexpr std::uint8_t kHashHalfMd4 = 1;
constexpr std::uint8_t kHashTea = 2;

std::uint32_t Rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// A byte of a name, as a signed or an unsigned char.
std::int32_t CharOf(const std::string& name, std::size_t i, bool unsignedChars) {
  const auto byte = static_cast<std::uint8_t>(name[i]);
  return unsignedChars ? byte : static_cast<std::int8_t>(byte);
}

std::uint32_t LegacyHash(const std::string& name, bool unsignedChars) {
  std::uint32_t hash0 = 0x12a3fe2d, hash1 = 0x37abe8f9;
  for (std::size_t i = 0; i < name.size(); ++i) {
    std::uint32_t hash = hash1 + (hash0 ^ static_cast<std::uint32_t>(CharOf(name, i, unsignedChars) * 7152373));
    if ((hash & 0x80000000u) != 0) hash -= 0x7fffffff;
    hash1 = hash0;
    hash0 = hash;
  }
  return hash0 << 1;
}

// NUM words of NAME from byte FROM on, padded as Linux pads them.
void NameWords(const std::string& name, std::size_t from, std::uint32_t* out, int num, bool unsignedChars) {
  const std::size_t left = name.size() - from;
  std::uint32_t pad = static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(left) << 8);
  pad |= pad << 16;
  std::uint32_t val = pad;
  const std::size_t len = std::min<std::size_t>(left, static_cast<std::size_t>(num) * 4);
  for (std::size_t i = 0; i < len; ++i) {
    val = static_cast<std::uint32_t>(CharOf(name, from + i, unsignedChars)) + (val << 8);
    if (i % 4 == 3) {
      *out++ = val;
      val = pad;
      --num;
    }
  }
  if (--num >= 0) *out++ = val;
  while (--num >= 0) *out++ = pad;
}

void HalfMd4(std::array<std::uint32_t, 4>& buf, const std::uint32_t in[8]) {
  std::uint32_t a = buf[0], b = buf[1], c = buf[2], d = buf[3];
  const auto f = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); };
  const auto g = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) + ((x ^ y) & z); };
  const auto h = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
  constexpr std::uint32_t k2 = 013240474631u, k3 = 015666365641u;
  // Each round's steps: the input word and the shift, taken in turn by a, d, c and b.
  static constexpr int kR1[8][2] = {{0, 3}, {1, 7}, {2, 11}, {3, 19}, {4, 3}, {5, 7}, {6, 11}, {7, 19}};
  static constexpr int kR2[8][2] = {{1, 3}, {3, 5}, {5, 9}, {7, 13}, {0, 3}, {2, 5}, {4, 9}, {6, 13}};
  static constexpr int kR3[8][2] = {{3, 3}, {7, 9}, {2, 11}, {6, 15}, {1, 3}, {5, 9}, {0, 11}, {4, 15}};
  const auto round = [&](auto fn, const int(&steps)[8][2], std::uint32_t k) {
    for (int i = 0; i < 8; ++i) {
      const std::uint32_t x = in[steps[i][0]] + k;
      const int s = steps[i][1];
      switch (i % 4) {
        case 0:
          a = Rotl(a + fn(b, c, d) + x, s);
          break;
        case 1:
          d = Rotl(d + fn(a, b, c) + x, s);
          break;
        case 2:
          c = Rotl(c + fn(d, a, b) + x, s);
          break;
        default:
          b = Rotl(b + fn(c, d, a) + x, s);
          break;
      }
    }
  };
  round(f, kR1, 0);
  round(g, kR2, k2);
  round(h, kR3, k3);
  buf[0] += a;
  buf[1] += b;
  buf[2] += c;
  buf[3] += d;
}

void Tea(std::array<std::uint32_t, 4>& buf, const std::uint32_t in[4]) {
  std::uint32_t sum = 0, b0 = buf[0], b1 = buf[1];
  for (int n = 0; n < 16; ++n) {
    sum += 0x9E3779B9u;
    b0 += ((b1 << 4) + in[0]) ^ (b1 + sum) ^ ((b1 >> 5) + in[1]);
    b1 += ((b0 << 4) + in[2]) ^ (b0 + sum) ^ ((b0 >> 5) + in[3]);
  }
  buf[0] += b0;
  buf[1] += b1;
}

// One entry of an index block: the lowest hash of the block it names (0 for the first entry).
struct IndexEntry {
  std::uint32_t hash = 0;
  std::uint32_t block = 0;
};

// The entries from byte AT of an index block: a limit and a count where the first's hash would be.
std::vector<IndexEntry> Entries(const platform::ByteReader& bytes, std::size_t at) {
  const std::uint16_t count = bytes.Le16(at + 2);
  if (!bytes.Has(at, static_cast<std::size_t>(count) * 8)) return {};
  std::vector<IndexEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries[i].hash = i == 0 ? 0 : bytes.Le32(at + 8 * i);
    entries[i].block = bytes.Le32(at + 8 * i + 4) & 0x0FFFFFFFu;
  }
  return entries;
}

// The hashes entry I of ENTRIES covers, within LOW..HIGH (an entry's hash with its lowest bit set
// goes on with the hash of the entry before it).
std::pair<std::uint32_t, std::uint32_t> RangeOf(const std::vector<IndexEntry>& entries, std::size_t i,
                                                std::uint32_t low, std::uint32_t high) {
  return {i == 0 ? low : entries[i].hash & ~1u, i + 1 < entries.size() ? entries[i + 1].hash : high};
}

}  // namespace

std::optional<std::uint32_t> NameHash(const std::string& name, std::uint8_t version, const NameHashing& hashing) {
  std::array<std::uint32_t, 4> buf = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  if (std::any_of(std::begin(hashing.seed), std::end(hashing.seed), [](std::uint32_t w) { return w != 0; })) {
    std::copy(std::begin(hashing.seed), std::end(hashing.seed), buf.begin());
  }
  std::uint32_t hash = 0;
  std::uint32_t in[8] = {};
  switch (version) {
    case kHashLegacy:
      hash = LegacyHash(name, hashing.unsignedChars);
      break;
    case kHashHalfMd4:
      for (std::size_t at = 0; at < name.size() || at == 0; at += 32) {
        NameWords(name, at, in, 8, hashing.unsignedChars);
        HalfMd4(buf, in);
        if (name.empty()) break;
      }
      hash = buf[1];
      break;
    case kHashTea:
      for (std::size_t at = 0; at < name.size() || at == 0; at += 16) {
        NameWords(name, at, in, 4, hashing.unsignedChars);
        Tea(buf, in);
        if (name.empty()) break;
      }
      hash = buf[0];
      break;
    default:
      return std::nullopt;
  }
  hash &= ~1u;
  if (hash == 0xFFFFFFFEu) hash = 0xFFFFFFFCu;  // the end-of-index value is never a name's
  return hash;
}

std::optional<HashRange> LeafHashRange(
    std::uint32_t leaf, std::uint32_t blockSize,
    const std::function<bool(std::uint32_t, std::vector<std::uint8_t>&)>& readBlock) {
  constexpr std::size_t kRootInfo = 24;    // behind "." and ".." of 12 bytes each
  constexpr std::size_t kNodeEntries = 8;  // behind a record of no name that spans the node
  std::vector<std::uint8_t> block(blockSize);
  if (!readBlock(0, block)) return std::nullopt;
  const platform::ByteReader root(block);
  HashRange range;
  range.version = root.U8(kRootInfo + 4);
  const std::uint8_t levels = root.U8(kRootInfo + 7);
  if (range.version > kHashTea || levels > 1) return std::nullopt;
  const std::vector<IndexEntry> top = Entries(root, kRootInfo + root.U8(kRootInfo + 5));
  for (std::size_t i = 0; i < top.size(); ++i) {
    const auto [low, high] = RangeOf(top, i, 0, 0xFFFFFFFFu);
    if (levels == 0) {
      if (top[i].block != leaf) continue;
      range.low = low;
      range.high = high;
      return range;
    }
    std::vector<std::uint8_t> node(blockSize);
    if (!readBlock(top[i].block, node)) continue;
    const std::vector<IndexEntry> below = Entries(platform::ByteReader(node), kNodeEntries);
    for (std::size_t j = 0; j < below.size(); ++j) {
      if (below[j].block != leaf) continue;
      std::tie(range.low, range.high) = RangeOf(below, j, low, high);
      return range;
    }
  }
  return std::nullopt;
}

}  // namespace ext2
